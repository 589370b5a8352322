#pragma once

#include <cstdint>

// Bytes read in pieces from an open file, or from memory in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer: the number read, 0 at the end, -1 on an error.
    virtual std::int64_t read(char* buffer, std::int64_t size) = 0;
};
