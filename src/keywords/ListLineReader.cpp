/*
 * Splits bytes from a ByteSource into CR-ended lines through a buffer that holds the unread tail
 * plus the next piece of up to 64 KiB, with m_pos marking where the next line starts. next,
 * appendNext and peek each search from m_pos for a CR and call fill when none is buffered. Once
 * fill has seen a read failure or the end, every later call gives the same answer.
 */
#include "keywords/ListLineReader.h"

#include <algorithm>

namespace {
constexpr std::int64_t kPieceSize = 64 * 1024;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
} // namespace

ListLineReader::ListLineReader(ByteSource& source) : m_source(source) {}

std::int64_t ListLineReader::fill() {
    if (m_failed)
        return -1;
    if (m_atEnd)
        return 0;
    // Dropping the bytes already read keeps the buffer to the current line plus one piece.
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + kPieceSize);
    const std::int64_t got = m_source.read(m_buffer.data() + old, kPieceSize);
    // On a failed read no bytes are kept; otherwise only the bytes actually read remain.
    m_buffer.resize(old + static_cast<std::size_t>(std::clamp<std::int64_t>(got, 0, kPieceSize)));
    if (got < 0) {
        m_failed = true;
        return -1;
    }
    if (got == 0)
        m_atEnd = true;
    return got;
}

std::size_t ListLineReader::nextCr() const {
    const std::size_t cr = m_buffer.find(kCr, m_pos);
    // With no CR buffered, the buffer's end stands as the stop, so the caller takes every buffered
    // byte and then fills.
    return cr == std::string::npos ? m_buffer.size() : cr;
}

ListLineReader::Status ListLineReader::next(std::string& line, std::size_t keep) {
    line.clear(); // keeps the allocation for the next line
    return read(line, keep);
}

ListLineReader::Status ListLineReader::appendNext(std::string& out) {
    return read(out, std::numeric_limits<std::size_t>::max());
}

ListLineReader::Status ListLineReader::read(std::string& out, std::size_t keep) {
    std::size_t kept = 0;
    bool consumed = false; // any byte of this line, its end included
    for (;;) {
        const std::size_t stop = nextCr();
        const bool foundCr = stop < m_buffer.size();
        // keep - kept is the room left: with keep 3 and a 10-byte line, 3 bytes are appended and 7
        // are skipped.
        const std::size_t take = std::min(keep - kept, stop - m_pos);
        if (take > 0) {
            out.append(m_buffer, m_pos, take);
            kept += take;
        }
        // consumed tells an empty last line from the end of data: "ab" with no end gives Line "ab"
        // then End; a lone "\r" gives one empty Line then End.
        consumed = consumed || stop > m_pos || foundCr;
        m_pos = stop;
        if (foundCr) {
            ++m_pos;
            // An LF right after the CR belongs to the line end, even across pieces.
            if (m_pos == m_buffer.size() && fill() < 0)
                return Status::Line; // the error shows at the next call
            if (m_pos < m_buffer.size() && m_buffer[m_pos] == kLf)
                ++m_pos;
            return Status::Line;
        }
        const std::int64_t got = fill();
        if (got < 0)
            return Status::Error;
        if (got == 0)
            return consumed ? Status::Line : Status::End;
    }
}

ListLineReader::Status ListLineReader::peek(std::string& head, std::size_t count) {
    head.clear();
    for (;;) {
        const std::size_t stop = nextCr();
        const bool foundCr = stop < m_buffer.size();
        const std::size_t available = stop - m_pos;
        // The answer is known once a CR marks the line's end, count bytes are buffered, or the
        // source is exhausted.
        if (foundCr || available >= count || m_atEnd) {
            // Nothing left at the end means no next line; a line that is just a CR gives Line with
            // an empty head.
            if (!foundCr && available == 0 && m_atEnd)
                return Status::End;
            head.assign(m_buffer, m_pos, std::min(available, count));
            return Status::Line;
        }
        if (fill() < 0)
            return Status::Error;
    }
}
