// The ghostscript child process behind PostScriptConverter.
#include "platform/services/PostScriptConverter.h"

#include "platform/graphics/PdfDocument.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace pf {

namespace {

// How much of ghostscript's output an error message quotes.
constexpr qsizetype MessageBytes = 400;

// Waits for `gs` to end, reading its output as it comes and keeping only the start: a program
// printing in a loop must not fill memory while the time runs. Nothing when time ran out.
std::optional<QByteArray> messagesUntilFinished(QProcess& gs, int timeoutMs) {
    QByteArray messages;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool ready =
            gs.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        messages += gs.readAll().left(MessageBytes - messages.size());
        if (!ready && gs.state() == QProcess::NotRunning)
            return messages;
        if (deadline.hasExpired())
            return std::nullopt;
    }
}

} // namespace

bool PostScriptConverter::looksLikeEps(const QByteArray& data) {
    if (data.startsWith(QByteArray::fromHex("c5d0d3c6")))
        return true;
    if (!data.startsWith("%!PS-Adobe-"))
        return false;
    const qsizetype lineEnd = data.indexOf('\n');
    const QByteArray firstLine = data.left(lineEnd < 0 ? 256 : std::min<qsizetype>(lineEnd, 256));
    return firstLine.contains("EPSF");
}

std::optional<QByteArray> PostScriptConverter::convertToPdf(const QByteArray& eps, QString* error,
                                                            int timeoutMs) {
    const auto failed = [error](const QString& message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QTemporaryDir folder;
    if (!folder.isValid())
        return failed(QStringLiteral("No temporary folder for the EPS conversion"));
    const QString input = folder.filePath(QStringLiteral("input.eps"));
    const QString output = folder.filePath(QStringLiteral("output.pdf"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(eps) != eps.size())
        return failed(QStringLiteral("Cannot write the EPS data for conversion"));
    file.close();

    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
              QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=pdfwrite"),
              QStringLiteral("-dEPSCrop"), QStringLiteral("-sOutputFile=") + output, input});
    if (!gs.waitForStarted())
        return failed(QStringLiteral("ghostscript (gs) cannot be started"));
    const std::optional<QByteArray> messages = messagesUntilFinished(gs, timeoutMs);
    if (!messages) {
        gs.kill();
        gs.waitForFinished();
        return failed(
            QStringLiteral("The EPS conversion took longer than %1 s").arg(timeoutMs / 1000));
    }
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return failed(QStringLiteral("ghostscript could not convert the EPS data: %1")
                          .arg(QString::fromLocal8Bit(*messages).trimmed()));
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("ghostscript produced no PDF"));
    if (result.size() > MaxPdfBytes)
        return failed(QStringLiteral("The PDF made of the EPS data is larger than %1 MB")
                          .arg(MaxPdfBytes >> 20));
    const QByteArray pdf = result.readAll();
    if (!PdfDocument::looksLikePdf(pdf))
        return failed(QStringLiteral("ghostscript produced no PDF"));
    return pdf;
}

} // namespace pf
