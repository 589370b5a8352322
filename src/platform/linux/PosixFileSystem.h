#pragma once

#include "platform/FileSystem.h"
#include "platform/linux/PosixFileSteps.h"

// The file system of Linux through POSIX calls; paths are UTF-8 on disk.
class PosixFileSystem : public FileSystem {
public:
    PosixFileSystem();
    // With the steps a test wants to fail; they must outlive this object.
    explicit PosixFileSystem(PosixFileSteps& steps);

    bool isFile(const std::u16string& path) const override;
    std::unique_ptr<ByteSource> openRegular(const std::u16string& path, Links links) override;
    bool replace(const std::u16string& path, const std::string& bytes, Links links) override;
    bool moveAside(const std::u16string& path, const std::u16string& newPath) override;
    std::u16string absolutePath(const std::u16string& path) const override;
    bool sameFile(const std::u16string& a, const std::u16string& b) const override;

private:
    bool writeBeside(const std::string& target, const std::string& bytes);

    PosixFileSteps m_ownSteps;
    PosixFileSteps& m_steps;
};
