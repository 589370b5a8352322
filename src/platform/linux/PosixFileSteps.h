#pragma once

#include <string>

// The steps by which a file's new content takes the old one's place: written to a temporary
// file in the same folder, then put over the old file in one rename. The real steps are
// these; a test overrides one to fail where a full disk or an interrupted save would.
// Paths are the file system's own bytes.
class PosixFileSteps {
public:
    virtual ~PosixFileSteps() = default;

    // Writes the bytes to the open temporary file; false when not all of them were written.
    virtual bool write(int fd, const std::string& bytes);
    // Puts the written temporary file, open as fd, in the target's place; false leaves the
    // target as it was (the caller then removes the temporary file).
    virtual bool commit(int fd, const std::string& temporary, const std::string& target);
};
