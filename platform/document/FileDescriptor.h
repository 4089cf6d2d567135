// An open POSIX file descriptor, closed when its owner goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace pf {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return _fd; }
    bool isValid() const { return _fd >= 0; }
    // Closes now and answers close()'s result: a written file's last error may show only here.
    int close() { return ::close(std::exchange(_fd, -1)); }

private:
    void reset() {
        if (_fd >= 0)
            ::close(std::exchange(_fd, -1));
    }

    int _fd = -1;
};

} // namespace pf
