#include "platform/linux/PosixFileSystem.h"

#include "common/Text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string native(const std::u16string& path) {
    return Text::toUtf8(path);
}

// The path with every link resolved; empty when it does not exist.
std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

// An open file read until its end; closed when this goes.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : m_fd(fd) {}
    ~FdSource() override { ::close(m_fd); }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    std::int64_t read(char* buffer, std::int64_t size) override {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, static_cast<std::size_t>(size));
            if (n < 0 && errno == EINTR)
                continue;
            return n;
        }
    }

private:
    int m_fd;
};

// The file a save replaces: the path itself, or with Follow the file its link names (the
// link's own target when that does not exist).
std::string replaceTarget(const std::string& path, FileSystem::Links links) {
    struct stat st {};
    if (links == FileSystem::Links::Refuse || ::lstat(path.c_str(), &st) != 0 ||
        !S_ISLNK(st.st_mode))
        return path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0)
        return path;
    link.resize(static_cast<std::size_t>(n));
    if (link.front() == '/')
        return link;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
}

// The mode of the new file: the old regular file's, made writable by its owner; for a new
// file what creating it would give under the umask.
mode_t newFileMode(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return (st.st_mode & 07777) | S_IWUSR;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

PosixFileSystem::PosixFileSystem() : m_steps(m_ownSteps) {}

PosixFileSystem::PosixFileSystem(PosixFileSteps& steps) : m_steps(steps) {}

bool PosixFileSystem::isFile(const std::u16string& path) const {
    struct stat st {};
    return ::stat(native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::unique_ptr<ByteSource> PosixFileSystem::openRegular(const std::u16string& path, Links links) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(native(path).c_str(), flags);
    if (fd < 0)
        return nullptr;
    // The check is made on the opened file, so the name cannot be swapped between the check
    // and the read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FdSource>(fd);
}

bool PosixFileSystem::replace(const std::u16string& path, const std::string& bytes, Links links) {
    const std::string name = native(path);
    struct stat st {};
    // With Refuse the name itself counts, so a link to a folder is replaced like any link.
    const int found =
        links == Links::Refuse ? ::lstat(name.c_str(), &st) : ::stat(name.c_str(), &st);
    if (found == 0 && S_ISDIR(st.st_mode))
        return false;
    return writeBeside(replaceTarget(name, links), bytes);
}

bool PosixFileSystem::writeBeside(const std::string& target, const std::string& bytes) {
    std::string temporary = target + ".XXXXXX";
    // mkostemp creates a new file of its own and never opens an existing name or a link.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, newFileMode(target)) == 0 && m_steps.write(fd, bytes) &&
                    m_steps.commit(fd, temporary, target);
    ::close(fd);
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool PosixFileSystem::moveAside(const std::u16string& path, const std::u16string& newPath) {
    const std::string from = native(path);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return std::rename(from.c_str(), native(newPath).c_str()) == 0;
}

std::u16string PosixFileSystem::absolutePath(const std::u16string& path) const {
    if (path.starts_with(u'/'))
        return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    std::u16string out = Text::fromUtf8(cwd);
    std::free(cwd);
    if (!out.ends_with(u'/'))
        out += u'/';
    return out + path;
}

bool PosixFileSystem::sameFile(const std::u16string& a, const std::u16string& b) const {
    if (absolutePath(a) == absolutePath(b))
        return true;
    const std::string ra = resolved(native(a));
    return !ra.empty() && ra == resolved(native(b));
}
