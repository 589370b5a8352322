#pragma once

#include "platform/ByteSource.h"

#include <cstddef>
#include <limits>
#include <string>

// Splits the bytes of a list file into lines: a line ends at CR LF or at a lone CR, a lone LF
// stays inside the line, the last line may lack an end, and an end at the very end of the
// data makes no extra empty line. Reads the source in large pieces and never holds more than
// one piece and the current line.
class ListLineReader {
public:
    enum class Status { Line, End, Error };

    explicit ListLineReader(ByteSource& source);

    // Reads the next line, without its end, into line. Only its first keep bytes are kept;
    // the rest of the line is read past. End once every line has been read; Error when the
    // source fails (the line being read is then lost).
    Status next(std::string& line, std::size_t keep = std::numeric_limits<std::size_t>::max());

    // Reads the next line the same way and appends it whole to out. On Error, part of the
    // lost line may have been appended.
    Status appendNext(std::string& out);

    // The first bytes (at most count) of the next line, without reading past them, so that
    // a file can be judged by its start without reading all of a first line that never ends.
    Status peek(std::string& head, std::size_t count);

private:
    Status read(std::string& out, std::size_t keep);
    // Appends the next piece of the source to the buffer: the bytes added, 0 at the end,
    // -1 on a read error.
    std::int64_t fill();
    std::size_t nextCr() const;

    ByteSource& m_source;
    std::string m_buffer;
    std::size_t m_pos = 0;
    bool m_failed = false;
    bool m_atEnd = false;
};
