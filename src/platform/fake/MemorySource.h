#pragma once

#include "platform/ByteSource.h"

#include <string>

// Bytes from memory, given in pieces as a file gives them; at their end it reports the end,
// or fails as a disk with a bad sector does.
class MemorySource : public ByteSource {
public:
    enum class End { Ends, Fails };

    explicit MemorySource(std::string bytes, End end = End::Ends);

    std::int64_t read(char* buffer, std::int64_t size) override;
    // How many bytes have been read so far.
    std::size_t position() const { return m_pos; }

private:
    std::string m_bytes;
    End m_end;
    std::size_t m_pos = 0;
};
