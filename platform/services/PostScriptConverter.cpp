// The ghostscript child process behind PostScriptConverter, started by the process runner.
#include "platform/services/PostScriptConverter.h"

#include "platform/graphics/PdfDocument.h"
#include "platform/services/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace pf {

namespace {

// How much of ghostscript's output an error message quotes.
constexpr qsizetype MessageBytes = 400;

// The 400 bytes are counted over run.output followed by run.messages, so run.messages is quoted
// only in the room that run.output leaves.
QString quoted(const ProcessResult& run) {
    return QString::fromLocal8Bit((run.output + run.messages).left(MessageBytes)).trimmed();
}

} // namespace

bool PostScriptConverter::looksLikeEps(const QByteArray& data) {
    // The binary form starts with its own header instead of the "%!PS-Adobe-" text, so it has to
    // be recognised before the text test below turns it away.
    if (data.startsWith(QByteArray::fromHex("c5d0d3c6")))
        return true;
    if (!data.startsWith("%!PS-Adobe-"))
        return false;
    // Only the first line counts, and at most 256 bytes of it: "%!PS-Adobe-3.0 EPSF-3.0" has its
    // line feed at index 23, so 23 bytes are searched. Data without a line feed gives -1, and its
    // first 256 bytes are searched instead.
    const qsizetype lineEnd = data.indexOf('\n');
    const QByteArray firstLine = data.left(lineEnd < 0 ? 256 : std::min<qsizetype>(lineEnd, 256));
    return firstLine.contains("EPSF");
}

Result<QByteArray> PostScriptConverter::convertToPdf(const QByteArray& eps, int timeoutMs,
                                                     int64_t memoryBytes, int cpuSeconds) {
    // Removed with all it holds when this function returns, by whichever path. The PDF must
    // therefore be read into memory before the return; a path into the folder would be of no use
    // to the caller.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Failure{QStringLiteral("No temporary folder for the EPS conversion")};
    const QString input = folder.filePath(QStringLiteral("input.eps"));
    const QString output = folder.filePath(QStringLiteral("output.pdf"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(eps) != eps.size())
        return Failure{QStringLiteral("Cannot write the EPS data for conversion")};
    // QFile buffers what is written. Closing it flushes the rest to disk, so that ghostscript,
    // which opens the file by name, finds all of it.
    file.close();
    // SAFER still lets a program read and write the temporary folder ghostscript is given: an
    // empty folder of this conversion's own, removed with it, gives it nothing to read and
    // keeps what it writes from outliving it.
    const QString privateTemporary = folder.filePath(QStringLiteral("tmp"));
    if (!QDir().mkdir(privateTemporary))
        return Failure{QStringLiteral("No temporary folder for the EPS conversion")};
    // Starts empty rather than as a copy of this program's environment; the three names set below
    // are all it holds, each pointing at the private folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TMPDIR"), privateTemporary);
    environment.insert(QStringLiteral("TEMP"), privateTemporary);
    environment.insert(QStringLiteral("TMP"), privateTemporary);

    ProcessLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.memoryBytes = memoryBytes;
    limits.cpuSeconds = cpuSeconds;
    // The PDF and the program's own files: a write past the bound ends ghostscript.
    limits.fileBytes = MaxPdfBytes + 1;
    limits.maxOutputBytes = MessageBytes; // chatter: the start is kept, the rest dropped
    limits.outputOverflowStops = false;
    // BATCH and NOPAUSE keep ghostscript from waiting for input after a page or at the end, which
    // would last until the time limit. ghostscript works through its arguments in order, so the
    // options come before the input file.
    const ProcessResult gs = ProcessRunner::run(
        QStringLiteral("gs"),
        {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=pdfwrite"),
         QStringLiteral("-dEPSCrop"), QStringLiteral("-sOutputFile=") + output, input},
        {}, limits, environment);
    // How the process ended is settled first; the exit code is looked at only for the statuses
    // that break out of the switch.
    switch (gs.status) {
    case ProcessResult::Status::NotStarted:
        return Failure{QStringLiteral("ghostscript (gs) cannot be started")};
    case ProcessResult::Status::TimedOut:
        // Whole seconds: the default of 30000 reads as 30 s.
        return Failure{
            QStringLiteral("The EPS conversion took longer than %1 s").arg(timeoutMs / 1000)};
    case ProcessResult::Status::Killed:
        // The system sends SIGXCPU when the processor time limit is used up and SIGXFSZ on a write
        // past the file size limit, so these two signals can be told as a plain reason.
        if (gs.signal == SIGXCPU)
            return Failure{QStringLiteral("The EPS data is too complex: its conversion was stopped "
                                          "after %1 s of work")
                               .arg(cpuSeconds)};
        if (gs.signal == SIGXFSZ)
            return Failure{QStringLiteral("The PDF made of the EPS data is larger than %1 MB")
                               .arg(MaxPdfBytes >> 20)};
        // The signal number is filled in first and the quoted text last, so a percent sign
        // followed by a digit in ghostscript's output is not taken for a place marker.
        return Failure{QStringLiteral("ghostscript was stopped (signal %1): %2")
                           .arg(gs.signal)
                           .arg(quoted(gs))};
    case ProcessResult::Status::Cancelled:
        return Failure{QStringLiteral("The EPS conversion was cancelled")};
    case ProcessResult::Status::OverBudget:
        return Failure{QStringLiteral("The EPS data was not converted: the pictures read together "
                                      "with it used up the work they share")};
    // Too much chatter is no failure, as the limits above only drop the excess; the exit code
    // decides, as for a normal end.
    case ProcessResult::Status::OutputTooLarge:
    case ProcessResult::Status::Finished:
        break;
    }
    if (gs.exitCode != 0)
        return Failure{
            QStringLiteral("ghostscript could not convert the EPS data: %1").arg(quoted(gs))};
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("ghostscript produced no PDF")};
    // The file limit is one byte above MaxPdfBytes, so a file of 268,435,457 bytes can still be
    // written whole and is caught here, before it is read into memory.
    if (result.size() > MaxPdfBytes)
        return Failure{QStringLiteral("The PDF made of the EPS data is larger than %1 MB")
                           .arg(MaxPdfBytes >> 20)};
    const QByteArray pdf = result.readAll();
    // An exit code of 0 does not prove that a PDF was written, so the content is tested as well.
    if (!PdfDocument::looksLikePdf(pdf))
        return Failure{QStringLiteral("ghostscript produced no PDF")};
    return pdf;
}

} // namespace pf
