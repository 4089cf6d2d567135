// ChildProcess: what ProcessRunner and ProcessSession share: starting a limited child with its
// pipes, reading them, and ending it with its process group.
#pragma once

#include "platform/services/ProcessRunner.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>

#include <sys/types.h>

namespace pf::child {

using Clock = std::chrono::steady_clock;

constexpr size_t ChunkBytes = 64 * 1024;
// How often a cancellable run looks at its flag.
constexpr int CancelCheckMs = 50;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return _fd; }
    bool isOpen() const { return _fd >= 0; }
    void reset(int fd) {
        close();
        _fd = fd;
    }
    void close();
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd = -1;
};

// A started child: its id and the parent's ends of its standard streams, non-blocking.
struct Started {
    pid_t pid = -1;
    Descriptor input; // a socket, so that a write to a child gone gives EPIPE, not SIGPIPE
    Descriptor output;
    Descriptor errors;
};

// Starts `program` in a process group of its own, under the limits' address space, with no
// core files and killed with its parent. False, with the reason in *messages, when it could
// not be started.
bool start(const QString& program, const QStringList& arguments, const ProcessLimits& limits,
           const QProcessEnvironment& environment, Started& child, QByteArray* messages);

int millisecondsUntil(Clock::time_point deadline);
// Reads what is there, keeping `into` at most `keep` bytes long; false at the end of the
// stream (or an error).
bool readAvailable(int fd, QByteArray& into, int64_t keep);
// Writes what the socket takes of data[written...]; false when the child stopped reading.
bool writeSome(int fd, const QByteArray& data, qsizetype& written);
// Waits until the child has ended or the deadline passed; false when it still runs. The child
// is left unreaped, so its id (and its group's) cannot be taken by another process yet.
bool waitForExit(pid_t pid, Clock::time_point deadline);
// Kills the child's group (also what the child left running in it), without waiting.
void killGroup(pid_t pid);
// Kills the child's group and reaps the child; the processor time it spent in
// *processorTime when given.
void endGroupAndReap(pid_t pid, int& status, std::chrono::milliseconds* processorTime = nullptr);
// A Finished result gets the exit code of `status`, or becomes Killed with its signal.
void takeExitStatus(int status, ProcessResult& result);

} // namespace pf::child
