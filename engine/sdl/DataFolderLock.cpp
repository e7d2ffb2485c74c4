#include "engine/sdl/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::sdl {

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Outcome DataFolderLock::Take(const std::filesystem::path& folder, std::string* why) {
    Release();
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a link opener started from the game must not keep the folder locked.
    // Reading is enough for a lock, and works on a lock file another user left behind.
    int fd = -1;
    do {
        fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int e = errno;
        if (why) *why = "cannot open " + file.string() + ": " + std::strerror(e);
        return Outcome::Failed;
    }
    // flock, not fcntl locks: it belongs to this open file, so two holders in one process
    // exclude each other too, and closing another descriptor of the file does not drop it.
    int rc = -1;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) {
            if (why) *why = file.string() + " is held by another copy of the program";
            return Outcome::HeldElsewhere;
        }
        if (why) *why = "cannot lock " + file.string() + ": " + std::strerror(e);
        return Outcome::Failed;
    }
    fd_ = fd;
    if (why) why->clear();
    return Outcome::Taken;
}

void DataFolderLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of this open file drops its lock.
    close(fd_);
    fd_ = -1;
}

}  // namespace engine::sdl
