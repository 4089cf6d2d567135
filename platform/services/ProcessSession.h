// ProcessSession: a limited child process that answers several requests in one run.
#pragma once

#include "platform/services/ProcessRunner.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace pf {

namespace child {
struct Started;
}

// The child is started on the first exchange under the limits given here (its address space
// holds for the whole run); each exchange writes a request to its standard input and reads one
// reply from its standard output, framed by framed(). The time limit and the output limit
// count per exchange, so the user may take their time between two requests. An exchange waits
// as ProcessRunner::run does: under the calling thread's waiter, whose Cancel stops the child.
//
// Any exchange that does not end with a whole reply (the child failed, exited, was stopped or
// wrote something else) ends the child: that exchange and every later one give its result. The
// child ends with the session at the latest. One thread at a time.
class ProcessSession {
public:
    ProcessSession(QString program, QStringList arguments, const ProcessLimits& limits,
                   QProcessEnvironment environment = {});
    ~ProcessSession();
    ProcessSession(const ProcessSession&) = delete;
    ProcessSession& operator=(const ProcessSession&) = delete;

    // Starts the child now rather than at the first exchange, so that it gets ready while the
    // caller does other work; a child that cannot be started fails the first exchange.
    void start();

    // Finished with exit code 0 and the reply in `output` when the child answered; otherwise
    // how the child ended, as ProcessRunner::run tells it.
    ProcessResult exchange(const QByteArray& request);

    // Kills the child without waiting for it to end, for a caller that has no more requests
    // and other work to do meanwhile; it is reaped with the session. Every later exchange
    // fails as Killed.
    void stop();

    // A reply as the child writes it: its length in decimal digits, a line feed, its bytes.
    static QByteArray framed(const QByteArray& reply);
    // What comes before a reply of `length` bytes.
    static QByteArray frameHead(qsizetype length);
    // Digits of a frame's length at most: more is not a frame.
    static constexpr int MaxLengthDigits = 18;

private:
    ProcessResult exchangeHere(const QByteArray& request, const std::atomic<bool>* cancel);
    bool startHere(QByteArray* messages);
    void end(ProcessResult& result);

    QString _program;
    QStringList _arguments;
    ProcessLimits _limits;
    QProcessEnvironment _environment;
    std::unique_ptr<child::Started> _child; // null before the first exchange and once ended
    QByteArray _received;                   // what the child wrote past the last reply
    std::optional<ProcessResult> _ended;    // how the child ended, once it has
};

} // namespace pf
