// The parent's end of the picture copy of plotwright-import.
#include "import/conversion/PdfImportProcess.h"

#include "platform/graphics/PdfDocument.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <cmath>
#include <csignal>

namespace pw {

namespace {

// The size the reply's first line gives; nothing when the line is missing or not a finite
// positive size the PDF view library would draw.
std::optional<pf::Size> sizeOfReply(const QByteArray& output, qsizetype* lineEnd) {
    *lineEnd = output.indexOf('\n');
    // The cap refuses output whose first line break comes far in, which is no size line: two
    // floats of nine significant digits stay well under it, as "595.276001 841.890015" with its 21
    // characters.
    if (*lineEnd < 0 || *lineEnd > 64)
        return std::nullopt;
    const QList<QByteArray> numbers = output.left(*lineEnd).split(' ');
    if (numbers.size() != 2)
        return std::nullopt;
    bool wide = false, high = false;
    const float width = numbers[0].toFloat(&wide);
    const float height = numbers[1].toFloat(&high);
    // Qt parses "nan" and "inf" as floats without failing, so the range decides: each comparison
    // is false for NaN, and infinity is not below the upper bound.
    if (!wide || !high || !(width > 0 && height > 0 && width < 1e7f && height < 1e7f))
        return std::nullopt;
    return pf::Size(width, height);
}

// Shared by the two ways a drawing runs out of work: the processor-time signal and the child's own
// exit code.
QString tooComplex() {
    return pf::localizedString("The page is too complex to be drawn.");
}

// Why a run gave no copy, for the user.
QString problemOfRun(const pf::ProcessResult& run, const pf::ProcessLimits& limits) {
    switch (run.status) {
    case pf::ProcessResult::Status::NotStarted:
        pf::logMessage(QStringLiteral("Cannot start %1: %2")
                           .arg(PdfImportProcess::programPath(), QString::fromUtf8(run.messages)));
        return pf::localizedString("The PDF import program could not be started.");
    case pf::ProcessResult::Status::TimedOut:
        return pf::localizedString("Drawing the page took longer than %1 seconds: it was stopped.")
            .arg(limits.timeoutMs / 1000.0);
    case pf::ProcessResult::Status::OutputTooLarge:
        return pf::localizedString("The page is too large to be drawn.");
    case pf::ProcessResult::Status::Cancelled:
        return pf::localizedString("Drawing the page was cancelled.");
    case pf::ProcessResult::Status::OverBudget:
        return pf::localizedString("The page was not drawn: the pictures read together with it "
                                   "used up the work they share.");
    case pf::ProcessResult::Status::Killed:
        // The processor-time bound is the drawing's work budget, as the scan's are the parse's.
        if (run.signal == SIGXCPU)
            return tooComplex();
        break;
    // Exit codes without a message of their own reach the general text below, as does a run that
    // exited well but whose output after the size line is not a PDF.
    case pf::ProcessResult::Status::Finished:
        if (run.exitCode == PdfImportProcess::ExitTooComplex)
            return tooComplex();
        if (run.exitCode == PdfImportProcess::ExitOutOfMemory)
            return pf::localizedString("Drawing the page needed more memory than allowed.");
        break;
    }
    return pf::localizedString("The page could not be drawn.");
}

} // namespace

FlattenedPdfPicture PdfImportProcess::picturePdf(const QByteArray& data,
                                                 const pf::ProcessLimits& limits) {
    QProcessEnvironment environment;
    // Qt's offscreen platform needs no display server, so the child can start where there is none.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const pf::ProcessResult run =
        pf::ProcessRunner::run(programPath(), {PictureCommand}, data, limits, environment);
    if (!run.messages.isEmpty())
        pf::logDebug(QStringLiteral("plotwright-import: %1").arg(QString::fromUtf8(run.messages)));
    FlattenedPdfPicture picture;
    picture.cancelled = run.status == pf::ProcessResult::Status::Cancelled;
    picture.overBudget = run.status == pf::ProcessResult::Status::OverBudget;
    qsizetype lineEnd = -1;
    // Read before the run's status is looked at: the child writes the size line ahead of the
    // drawing, so a run stopped halfway still tells the page's size.
    picture.pageSize = sizeOfReply(run.output, &lineEnd);
    if (!picture.pageSize) {
        // The child exits with success and writes nothing when it finds no page to draw, so
        // success without a size means unreadable data; otherwise the run's own failure is the
        // reason.
        picture.problem = run.succeeded() ? pf::localizedString("The PDF data cannot be read.")
                                          : problemOfRun(run, limits);
        return picture;
    }
    // For "612 792\n%PDF-" the line break is at 7 and the PDF starts at 8.
    const QByteArray pdf = run.output.mid(lineEnd + 1);
    // Output cut off by a limit can still begin like a PDF, so both conditions must hold before
    // the bytes are taken; otherwise `pdf` stays unset and `problem` says why.
    if (run.succeeded() && pf::PdfDocument::looksLikePdf(pdf))
        picture.pdf = pdf;
    else
        picture.problem = problemOfRun(run, limits);
    return picture;
}

} // namespace pw
