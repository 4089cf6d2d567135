// The questions of one import asked of one run of the import program.
#include "import/conversion/PdfImportSession.h"

#include "import/conversion/PdfImportProcess.h"

#include <algorithm>

namespace pw {

// Describing, parsing and drawing a page each send one command line through ask() to the same
// child and decode the bytes that come back. The file's data precede the first command only, so
// they must be set before any question is asked.
PdfImportSession::PdfImportSession(QByteArray data, const pf::ProcessLimits& limits)
    : _data(std::move(data)), _limits(limits),
      _process(PdfImportProcess::programPath(), {QStringLiteral("session")}, limits,
               PdfImportProcess::environment()) {}

std::optional<QByteArray> PdfImportSession::ask(const QStringList& command, QString* message) {
    QByteArray request;
    // The child reads one data frame and then only command lines, so a second frame would be taken
    // for commands. The flag also turns later setData() calls into no-ops.
    if (!_dataSent) { // the data go with the first question
        request = pf::ProcessSession::framed(_data);
        _dataSent = true;
    }
    // The child splits the line at spaces, so no argument may contain one: page 2 at 300 pixels
    // goes as "page-image 2 300".
    request += command.join(QLatin1Char(' ')).toUtf8() + '\n';
    return PdfImportProcess::outputOf(_process.exchange(request), _limits, message);
}

std::optional<PdfImportReply> PdfImportSession::describe(QString* message) {
    std::optional<QByteArray> output = ask({QStringLiteral("describe")}, message);
    return output ? PdfImportProcess::replyOf(std::move(*output), message) : std::nullopt;
}

std::optional<PdfImportReply> PdfImportSession::parse(unsigned index, pf::Size sizeHint,
                                                      QString* message,
                                                      PdfImportReply::RecordForm form) {
    std::optional<QByteArray> output = ask(PdfImportProcess::parseCommand(index, sizeHint), message);
    // The form shapes only the decoding here; the child gets the same command either way.
    return output ? PdfImportProcess::replyOf(std::move(*output), message, form) : std::nullopt;
}

std::optional<QImage> PdfImportSession::pageImage(unsigned index, int pixels, QString* message) {
    // Zero or a negative size becomes 1.
    pixels = std::clamp(pixels, 1, PdfImportProcess::MaxPageImagePixels);
    const std::optional<QByteArray> image = ask(
        {QStringLiteral("page-image"), QString::number(index), QString::number(pixels)}, message);
    return image ? PdfImportProcess::pageImageOf(*image, message) : std::nullopt;
}

} // namespace pw
