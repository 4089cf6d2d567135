// A child process kept running between requests, each reply read as one frame.
#include "platform/services/ProcessSession.h"

#include "platform/services/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include <poll.h>

namespace pf {

namespace {

enum class Frame { Incomplete, Complete, Malformed, TooLarge };

// Takes the first whole frame off the front of `received` into *reply.
Frame takeFrame(QByteArray& received, int64_t maxBytes, QByteArray* reply) {
    const qsizetype lineEnd = received.indexOf('\n');
    // Before the line feed has come, all bytes so far must be digits of the length. Wrong output
    // is thus refused early: 19 bytes without a line feed are already Malformed.
    const qsizetype digits = lineEnd < 0 ? received.size() : lineEnd;
    if (digits > ProcessSession::MaxLengthDigits)
        return Frame::Malformed;
    int64_t length = 0;
    for (qsizetype i = 0; i < digits; ++i) {
        const char c = received[i];
        if (c < '0' || c > '9')
            return Frame::Malformed;
        // Cannot overflow: at most 18 digits reach this line, and eighteen nines still fit in an
        // int64_t.
        length = length * 10 + (c - '0');
    }
    if (lineEnd < 0)
        return Frame::Incomplete;
    // A bare line feed has no length and is no frame, whereas "0" and a line feed is a valid empty
    // reply.
    if (lineEnd == 0)
        return Frame::Malformed;
    // Decided from the head alone, before the reserve below, so an announced length over the limit
    // never makes us allocate for it.
    if (length > maxBytes)
        return Frame::TooLarge;
    // For "5", a line feed and "hello", lineEnd is 1 and the frame takes 1 + 1 + 5 = 7 bytes.
    const qsizetype frameBytes = lineEnd + 1 + qsizetype(length);
    if (received.size() < frameBytes) {
        // Room for the whole frame at once: a large reply grown read by read leaves its
        // outgrown buffers behind and ends with more room than it needs.
        received.reserve(frameBytes);
        return Frame::Incomplete;
    }
    if (received.size() == frameBytes) { // the usual case: no copy of a large reply
        *reply = std::move(received);
        reply->remove(0, lineEnd + 1);
        // The buffer has been moved away, so `received` is set to a known empty state for the next
        // read.
        received = QByteArray();
    } else {
        *reply = received.mid(lineEnd + 1, qsizetype(length));
        // Bytes after the frame stay in front for the next call.
        received.remove(0, frameBytes);
    }
    return Frame::Complete;
}

} // namespace

ProcessSession::ProcessSession(QString program, QStringList arguments, const ProcessLimits& limits,
                               QProcessEnvironment environment)
    : _program(std::move(program)), _arguments(std::move(arguments)), _limits(limits),
      _environment(std::move(environment)) {}

ProcessSession::~ProcessSession() {
    if (!_child)
        return;
    // Also reached after stop(), which kills the child but keeps _child so that it is reaped here.
    // After end() there is no child left and nothing to do.
    int status = 0;
    child::endGroupAndReap(_child->pid, status);
}

QByteArray ProcessSession::framed(const QByteArray& reply) {
    return frameHead(reply.size()) + reply;
}

QByteArray ProcessSession::frameHead(qsizetype length) {
    return QByteArray::number(length) + '\n';
}

ProcessResult ProcessSession::exchange(const QByteArray& request) {
    ProcessResult result;
    // Waits as a run does and shares the scope's cancel flag, but draws nothing from the scope's
    // shared processor time.
    ProcessRunner::runWaiting(
        [&](const std::atomic<bool>* cancel) { result = exchangeHere(request, cancel); });
    return result;
}

ProcessResult ProcessSession::exchangeHere(const QByteArray& request,
                                           const std::atomic<bool>* cancel) {
    // Once the session has ended, every exchange returns the recorded result and no new child is
    // started.
    if (_ended)
        return *_ended;
    ProcessResult result;
    if (cancel && cancel->load()) { // cancelled before it began: no child is started for it
        result.status = ProcessResult::Status::Cancelled;
        // end() needs a child to reap; without one, recording the result is enough to end the
        // session.
        if (_child)
            end(result);
        else
            _ended = result;
        return result;
    }
    // Each exchange gets a fresh deadline, which includes starting the child when this is the
    // first one.
    const child::Clock::time_point deadline =
        child::Clock::now() + std::chrono::milliseconds(_limits.timeoutMs);
    if (!startHere(&result.messages))
        return result;
    qsizetype written = 0;
    for (;;) {
        // Looks at the bytes already held before waiting for more. A last reply followed by the
        // closing of the output is therefore still delivered, ahead of the check for a closed pipe
        // below.
        switch (takeFrame(_received, _limits.maxOutputBytes, &result.output)) {
        case Frame::Complete:
            // The child is left running for the next exchange; the exit code 0 stands for a whole
            // reply, not for an exit.
            result.status = ProcessResult::Status::Finished;
            result.exitCode = 0;
            return result;
        case Frame::Malformed: // not our child's speech: it is stopped as a failed one
            result.status = ProcessResult::Status::Killed;
            result.signal = SIGKILL;
            end(result);
            return result;
        case Frame::TooLarge:
            result.status = ProcessResult::Status::OutputTooLarge;
            end(result);
            return result;
        case Frame::Incomplete:
            break;
        }
        if (!_child->output.isOpen()) { // the child is leaving without a reply
            // Finished is provisional here: end() fills in the real exit status, so the caller
            // learns how the child left.
            result.status = child::waitForExit(_child->pid, deadline)
                                ? ProcessResult::Status::Finished
                                : ProcessResult::Status::TimedOut;
            end(result);
            return result;
        }
        if (cancel && cancel->load())
            result.status = ProcessResult::Status::Cancelled;
        int timeout = child::millisecondsUntil(deadline);
        if (timeout <= 0)
            result.status = ProcessResult::Status::TimedOut;
        // NotStarted is the initial value and means here that nothing has stopped the exchange
        // yet. If the flag and the deadline both apply, TimedOut replaces Cancelled.
        if (result.status != ProcessResult::Status::NotStarted) {
            end(result);
            return result;
        }
        if (cancel)
            timeout = std::min(timeout, child::CancelCheckMs);
        std::vector<pollfd> fds{{_child->output.get(), POLLIN, 0}};
        // The input is polled only while some of the request is unsent; an idle writable pipe
        // would make poll() return at once, again and again.
        if (written < request.size())
            fds.push_back({_child->input.get(), POLLOUT, 0});
        if (_child->errors.isOpen())
            fds.push_back({_child->errors.get(), POLLIN, 0});
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            result.status = ProcessResult::Status::Killed;
            end(result);
            return result;
        }
        for (const pollfd& fd : fds) {
            if (fd.revents == 0)
                continue;
            if (fd.fd == _child->input.get()) {
                if (!child::writeSome(fd.fd, request, written))
                    written = request.size(); // it stopped reading: its reply or exit tells why
            } else if (fd.fd == _child->output.get()) {
                // Room for the largest reply with the longest head, 18 digits and a line feed, and
                // one byte more: a limit of 100 gives 120.
                const int64_t keep = _limits.maxOutputBytes + MaxLengthDigits + 2;
                if (!child::readAvailable(fd.fd, _received, keep))
                    _child->output.close();
            } else if (!child::readAvailable(fd.fd, result.messages, ProcessRunner::MessageBytes)) {
                // Closing the standard error does not end the exchange; only the output decides
                // that.
                _child->errors.close();
            }
        }
    }
}

void ProcessSession::stop() {
    if (!_child || _ended)
        return;
    // _child is kept, because its pid is still needed to reap the killed process, while _ended
    // makes later exchanges return Killed.
    child::killGroup(_child->pid);
    ProcessResult result;
    result.status = ProcessResult::Status::Killed;
    result.signal = SIGKILL;
    _ended = result;
}

void ProcessSession::start() {
    if (!_ended)
        startHere(nullptr);
}

// False, with the session ended as NotStarted, when the child cannot be started.
bool ProcessSession::startHere(QByteArray* messages) {
    if (_child)
        return true;
    auto started = std::make_unique<child::Started>();
    ProcessResult result;
    if (!child::start(_program, _arguments, _limits, _environment, *started, &result.messages)) {
        if (messages)
            *messages = result.messages;
        _ended = result;
        return false;
    }
    // Stored only after a successful start, so a non-null _child always stands for a process that
    // has yet to be reaped.
    _child = std::move(started);
    return true;
}

// Ends the child with its group; a Finished result takes its exit status.
void ProcessSession::end(ProcessResult& result) {
    int status = 0;
    // Must come before the reset below, which drops the pid. Leftover bytes go too, since no later
    // exchange will read them.
    child::endGroupAndReap(_child->pid, status);
    if (result.status == ProcessResult::Status::Finished)
        child::takeExitStatus(status, result);
    _child.reset();
    _received.clear();
    _ended = result;
    // The stored copy serves all later exchanges and carries no output; the caller's own result is
    // left as it is.
    _ended->output.clear();
}

} // namespace pf
