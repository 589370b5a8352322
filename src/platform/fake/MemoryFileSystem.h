#pragma once

#include "platform/FileSystem.h"

#include <map>
#include <set>
#include <string>

// Files in memory, named by absolute paths: regular files and folders, no links (the link
// rules are the real file system's, tested there). A test may make writes to a path fail,
// as a full disk or a read-only folder would.
class MemoryFileSystem : public FileSystem {
public:
    bool isFile(const std::u16string& path) const override;
    std::unique_ptr<ByteSource> openRegular(const std::u16string& path, Links links) override;
    bool replace(const std::u16string& path, const std::string& bytes, Links links) override;
    bool moveAside(const std::u16string& path, const std::u16string& newPath) override;
    std::u16string absolutePath(const std::u16string& path) const override { return path; }
    bool sameFile(const std::u16string& a, const std::u16string& b) const override {
        return a == b;
    }

    void put(const std::u16string& path, std::string bytes) { m_files[path] = std::move(bytes); }
    void putFolder(const std::u16string& path) { m_folders.insert(path); }
    // The file's bytes; none when there is no such file.
    const std::string* bytes(const std::u16string& path) const;
    void failWrites(const std::u16string& path) { m_failing.insert(path); }
    int writes() const { return m_writes; }

private:
    std::map<std::u16string, std::string> m_files;
    std::set<std::u16string> m_folders;
    std::set<std::u16string> m_failing;
    int m_writes = 0;
};
