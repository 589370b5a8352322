/*
 * Keeps each file's bytes in a map keyed by path. Sets of folder paths and failing paths make
 * writes refuse, and only successful replace calls count as writes.
 */
#include "platform/fake/MemoryFileSystem.h"

#include "platform/fake/MemorySource.h"

bool MemoryFileSystem::isFile(const std::u16string& path) const {
    return m_files.contains(path);
}

std::unique_ptr<ByteSource> MemoryFileSystem::openRegular(const std::u16string& path, Links) {
    const auto it = m_files.find(path);
    if (it == m_files.end())
        return nullptr;
    return std::make_unique<MemorySource>(it->second);
}

bool MemoryFileSystem::replace(const std::u16string& path, const std::string& bytes, Links) {
    // A folder or failing path refuses the write and leaves both the counter and the stored bytes
    // unchanged.
    if (m_folders.contains(path) || m_failing.contains(path))
        return false;
    ++m_writes;
    m_files[path] = bytes;
    return true;
}

bool MemoryFileSystem::moveAside(const std::u16string& path, const std::u16string& newPath) {
    const auto it = m_files.find(path);
    // Failure is checked only on the destination, and an existing file at newPath is overwritten.
    if (it == m_files.end() || m_failing.contains(newPath))
        return false;
    m_files[newPath] = std::move(it->second);
    // The entry is erased by path rather than through it, which stays correct even if inserting
    // newPath moved entries.
    m_files.erase(path);
    return true;
}

// The pointer refers into the map, so it is only good until the map next changes.
const std::string* MemoryFileSystem::bytes(const std::u16string& path) const {
    const auto it = m_files.find(path);
    return it == m_files.end() ? nullptr : &it->second;
}
