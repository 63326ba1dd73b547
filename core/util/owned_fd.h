// A file descriptor that closes with its owner: moved, never copied.
#pragma once

#include <unistd.h>

#include <utility>

namespace lanternmoth {

class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : _fd(fd) {}
    ~OwnedFd() { reset(); }
    // The source is left at -1, so its destructor does not close the descriptor a second time.
    OwnedFd(OwnedFd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other._fd, -1));
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    // Only lent: the caller must not close it or use it after this owner is gone.
    int get() const { return _fd; }

private:
    void reset(int fd = -1) {
        // 0 is a valid descriptor, so only negatives mean empty.
        if (_fd >= 0)
            ::close(_fd);
        _fd = fd;
    }

    int _fd;
};

}  // namespace lanternmoth
