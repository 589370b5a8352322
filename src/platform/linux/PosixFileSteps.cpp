#include "platform/linux/PosixFileSteps.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

bool PosixFileSteps::write(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PosixFileSteps::commit(int fd, const std::string& temporary, const std::string& target) {
    // The sync is checked here: a write error of data still on its way to the disk would
    // otherwise go unseen, and a cut file would take the old one's place.
    if (::fsync(fd) != 0)
        return false;
    // rename replaces the name itself: a link found there is replaced, never its target.
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}
