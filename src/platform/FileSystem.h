#pragma once

#include "platform/ByteSource.h"

#include <memory>
#include <string>

// The files the list routines read and replace, named by paths in program text.
//
// A file is replaced atomically: the new content goes to a temporary file in the same folder
// and then takes the old file's place, so a failed save never harms the old file.
class FileSystem {
public:
    // How a symbolic link at the path is taken. A file the user names (import, export) is
    // read and written through its link; the program's own store never is, since whoever
    // may write its folder could point it at any file the program's user may write.
    enum class Links { Follow, Refuse };

    virtual ~FileSystem() = default;

    // True when the path names something that exists and is no folder (a link is followed).
    virtual bool isFile(const std::u16string& path) const = 0;
    // Opens a regular file for reading, and nothing else: a pipe or a device could block for
    // ever. Null when it cannot be opened; with Refuse, a link at the path cannot be.
    virtual std::unique_ptr<ByteSource> openRegular(const std::u16string& path, Links links) = 0;
    // Replaces the file with the bytes; true when the new file is in place. A folder is never
    // replaced; a read-only old file is, and the new file keeps the old one's permissions,
    // made writable by its owner. Follow: a link at the path stays and its target is
    // replaced; Refuse: the link itself is replaced.
    virtual bool replace(const std::u16string& path, const std::string& bytes, Links links) = 0;
    // Renames whatever is at path (no folder) to newPath, replacing what was there: the bytes
    // and the mode stay exactly as they were and a link is moved, never read or written
    // through. Needs neither read access nor room for a second copy.
    virtual bool moveAside(const std::u16string& path, const std::u16string& newPath) = 0;

    // The path made absolute against the working folder and otherwise as the system reads it:
    // no link is resolved; on Linux no "." or ".." is taken out either (Windows takes them
    // out of every path itself).
    virtual std::u16string absolutePath(const std::u16string& path) const = 0;
    // True when both name the same file: the same absolute path, or, both existing, the same
    // path once every link is resolved.
    virtual bool sameFile(const std::u16string& a, const std::u16string& b) const = 0;
};
