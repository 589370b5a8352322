#pragma once

#include "platform/FileSystem.h"

// The file system of Windows through the W functions; paths are UTF-16 as the program holds
// them. A replacement is written to a new file beside the old one and put in its place with
// ReplaceFileW, which keeps the old file's security and attributes, made writable (the
// read-only attribute is cleared, as on Linux the owner's write bit is set); a new file takes
// its place with MoveFileExW. Links are the system's symbolic links (reparse points).
//
// absolutePath is GetFullPathNameW's: unlike on Linux, "." and ".." are taken out, since
// Windows itself takes them out of every path before it opens it. sameFile compares the
// files' volume and index where both exist, and paths without regard to case otherwise.
class Win32FileSystem final : public FileSystem {
public:
    bool isFile(const std::u16string& path) const override;
    std::unique_ptr<ByteSource> openRegular(const std::u16string& path, Links links) override;
    bool replace(const std::u16string& path, const std::string& bytes, Links links) override;
    bool moveAside(const std::u16string& path, const std::u16string& newPath) override;
    std::u16string absolutePath(const std::u16string& path) const override;
    bool sameFile(const std::u16string& a, const std::u16string& b) const override;

private:
    // Writes the bytes to a new file in the target's folder and puts it in the target's
    // place; nothing of the target changes on failure.
    static bool writeBeside(const std::u16string& target, const std::string& bytes);
};
