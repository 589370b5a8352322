/*
 * Gives a string's bytes from a moving position, at most the requested count per read.
 */
#include "platform/fake/MemorySource.h"

#include <algorithm>
#include <cstring>

MemorySource::MemorySource(std::string bytes, End end) : m_bytes(std::move(bytes)), m_end(end) {}

std::int64_t MemorySource::read(char* buffer, std::int64_t size) {
    // Once every byte is given, each later read returns -1 with Fails or 0 with Ends.
    if (m_pos >= m_bytes.size())
        return m_end == End::Fails ? -1 : 0;
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<std::int64_t>(n);
}
