// Running plotwright-import and answering as it.
#include "import/conversion/PdfImportProcess.h"

#include "import/pdf/KVPDFParser.h"
#include "import/pdf/ViewLibraryDrawing.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace pw {

namespace {

// Runs the import program as a child process and reads back its answer, and also holds the child's
// side that produces those answers. A request goes out as an argument list with the file's bytes
// as data; the child's output is first judged by how the run ended, then decoded into a reply or
// an image, or handed back as PDF bytes. On the child's side, `answer` tries the commands in turn
// and sends the bytes of the one that fits. The two sides share argument lists and byte layouts
// rather than state, so a change to one needs the same change to the other.
std::optional<QByteArray>
runChild(const QStringList& arguments, const QByteArray& data, const pf::ProcessLimits& limits,
         QString* message,
         const QProcessEnvironment& environment = PdfImportProcess::environment()) {
    return PdfImportProcess::outputOf(pf::ProcessRunner::run(PdfImportProcess::programPath(),
                                                             arguments, data, limits, environment),
                                      limits, message);
}

// The SVG's PDF only carries the drawing to the page scan: cairo leaves its content streams
// uncompressed under this variable, which spares deflating them in one run of the program and
// inflating them in the next (a fifth of a gradient illustration's conversion). Pictures stay
// compressed.
QProcessEnvironment svgPdfEnvironment() {
    QProcessEnvironment environment = PdfImportProcess::environment();
    environment.insert(QStringLiteral("CAIRO_DEBUG_PDF"), QStringLiteral("1"));
    return environment;
}

// Joins the two steps that can fail, the run and the decoding; whichever fails has already set
// `message`, so nothing is added here.
std::optional<PdfImportReply>
run(const QStringList& arguments, const QByteArray& data, const pf::ProcessLimits& limits,
    QString* message, PdfImportReply::RecordForm form = PdfImportReply::RecordForm::Decoded) {
    // Not const, so that the buffer can be moved into the decoder: a page's reply may be large.
    std::optional<QByteArray> output = runChild(arguments, data, limits, message);
    return output ? PdfImportProcess::replyOf(std::move(*output), message, form) : std::nullopt;
}

// The whole text must be a decimal number that fits: "12" and "0" pass, while "", "-1" and "12x"
// give nothing.
std::optional<unsigned> unsignedArgument(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    return ok ? std::optional<unsigned>(value) : std::nullopt;
}

// Qt reads "inf" and "nan" as numbers, so a successful conversion is not enough and the value must
// also be finite. Zero and negative values pass.
std::optional<float> floatArgument(const QString& text) {
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

// The reply to `describe` or `parse`; the parser of a scan is handed to `scan`, whose holder
// chooses when to let go of what it built.
std::optional<PdfImportReply> scannedReply(const QStringList& arguments, const QByteArray& data,
                                           const PdfPageScan::Budgets& budgets,
                                           PdfImportReply::RecordForm form,
                                           std::unique_ptr<KVPDFParser>& scan) {
    PdfImportReply reply;
    // Facts need no page scan, so `scan` stays null for this command.
    if (arguments.size() == 1 && arguments[0] == QLatin1String("describe")) {
        reply.facts = PdfFileFacts::read(data);
        return reply;
    }
    // Nothing here means that the command was not understood. A page that fails to parse still
    // gives a reply, with `parsed` and `errors` telling what happened.
    if (arguments.size() != 4 || arguments[0] != QLatin1String("parse"))
        return std::nullopt;
    const std::optional<unsigned> index = unsignedArgument(arguments[1]);
    const std::optional<float> width = floatArgument(arguments[2]);
    const std::optional<float> height = floatArgument(arguments[3]);
    if (!index || !width || !height)
        return std::nullopt;
    // The caller's holder owns the parser, so it outlives this function; whatever it refers to
    // must do so too, or be taken back before the return.
    scan = std::make_unique<KVPDFParser>(data, KVPDFParser::Isolation::InProcess, budgets);
    KVPDFParser& parser = *scan;
    parser.setSizeHints({*width, *height});
    // In coded form each record the parser hands to the sink is appended to the coder during the
    // scan. The sink has to be in place before `parsePage`, or the page's records would not reach
    // the coder.
    if (form == PdfImportReply::RecordForm::Coded) {
        // The coder is made inside `reply` first, because the sink keeps a reference to it.
        PdfImportReply::RecordCoder& coder = reply.recordCoder.emplace();
        parser.database().setRecordSink(
            [&coder](const PdfOperationRecord& record) { coder.append(record); });
    }
    reply.parsed = parser.parsePage(*index);
    reply.errors = parser.errors();
    // The sink refers to the coder inside the local `reply`, which moves away on return while the
    // parser lives on in `scan`. Left set, it would hold a dangling reference.
    parser.database().setRecordSink({});
    // Moved, not copied: the records of a large page are most of what the program holds.
    reply.operations = parser.database().takeOperations();
    return reply;
}

} // namespace

// Looks in a fixed order: the configured path, the application's own directory, then the path set
// at build time or, without one, the bare program name.
QString PdfImportProcess::programPath() {
    // An empty variable counts as unset. A set one is taken as it stands, without testing that the
    // file exists, so a wrong path shows up when the program is started.
    const QString configured = qEnvironmentVariable("PLOTWRIGHT_IMPORT_PROGRAM");
    if (!configured.isEmpty())
        return configured;
    // Qt knows the application's directory only once an application object exists; without one the
    // directory would be empty and the path tested would lie at the file system's root.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/plotwright-import";
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef PW_IMPORT_PROGRAM_BUILD_PATH
    return QStringLiteral(PW_IMPORT_PROGRAM_BUILD_PATH);
#else
    return QStringLiteral("plotwright-import"); // looked up in PATH
#endif
}

// Begins empty instead of from the parent's environment, so a variable the child needs, a search
// path or a locale for instance, has to be inserted here.
QProcessEnvironment PdfImportProcess::environment() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // gnutls is readied only for the files that need it (QpdfCryptography.h).
    environment.insert(QStringLiteral("GNUTLS_NO_IMPLICIT_INIT"), QStringLiteral("1"));
    return environment;
}

// Judges a run in two stages: how the process ended, then, if it finished by itself, its exit
// code. Output is passed on only when both are good, so partial output of a stopped run is
// dropped.
std::optional<QByteArray> PdfImportProcess::outputOf(const pf::ProcessResult& result,
                                                     const pf::ProcessLimits& limits,
                                                     QString* message) {
    // Callers may pass no `message`; returning through this lambda keeps that check in one place.
    const auto failed = [message](const QString& reason) -> std::optional<QByteArray> {
        if (message)
            *message = reason;
        return std::nullopt;
    };
    const QString program = programPath();
    // Logged whatever the status, so that warnings from a run that succeeds are kept as well.
    if (!result.messages.isEmpty())
        pf::logDebug(
            QStringLiteral("plotwright-import: %1").arg(QString::fromUtf8(result.messages)));
    // There is no default case: a status added without its own case would fall through to the exit
    // code checks as if the run had finished.
    switch (result.status) {
    case pf::ProcessResult::Status::NotStarted:
        pf::logMessage(
            QStringLiteral("Cannot start %1: %2").arg(program, QString::fromUtf8(result.messages)));
        return failed(pf::localizedString("The PDF import program could not be started."));
    case pf::ProcessResult::Status::TimedOut:
        // Divided as a double so that fractions survive: 2500 ms reads as 2.5 seconds, 90000 ms as
        // 90.
        return failed(pf::localizedString("Reading the file took longer than %1 seconds: the "
                                          "import was stopped.")
                          .arg(limits.timeoutMs / 1000.0));
    case pf::ProcessResult::Status::OutputTooLarge:
        return failed(pf::localizedString("The page is too large to import."));
    case pf::ProcessResult::Status::Killed:
        return failed(pf::localizedString("The PDF import failed while reading the file."));
    case pf::ProcessResult::Status::Cancelled:
        return failed(pf::localizedString("The import was cancelled."));
    case pf::ProcessResult::Status::OverBudget:
        return failed(pf::localizedString("The import was stopped: the files read together "
                                          "with it used up the work they share."));
    case pf::ProcessResult::Status::Finished:
        break;
    }
    // Running out of memory has its own exit code, so the user learns that the limit was met and
    // not merely that reading failed.
    if (result.exitCode == ExitOutOfMemory)
        return failed(pf::localizedString("Reading the file needed more memory than allowed: the "
                                          "import was stopped."));
    if (result.exitCode != ExitReplied)
        return failed(pf::localizedString("The PDF import failed while reading the file."));
    return result.output;
}

// The decoder's own error goes to the log with the program's path, while the user gets the same
// general sentence as for a failed run.
std::optional<PdfImportReply> PdfImportProcess::replyOf(QByteArray output, QString* message,
                                                        PdfImportReply::RecordForm form) {
    pf::Result<PdfImportReply> reply = PdfImportReply::decoded(std::move(output), form);
    if (!reply) {
        pf::logMessage(
            QStringLiteral("Unreadable reply of %1: %2").arg(programPath(), reply.error()));
        if (message)
            *message = pf::localizedString("The PDF import failed while reading the file.");
        return std::nullopt;
    }
    return std::move(reply).value();
}

// Writes a text line "width height", then the rows from the top, four bytes a pixel with no gaps.
// A 2 x 3 image becomes "2 3", a newline and 24 bytes: 28 in all. `pageImageOf` reads exactly
// this.
QByteArray PdfImportProcess::pageImageBytes(const QImage& image) {
    // The header does not name the pixel format, so both ends must agree on this one.
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes = QByteArray::number(pixels.width()) + ' ' +
                       QByteArray::number(pixels.height()) + '\n';
    // Widened before multiplying, so that the byte counts are not worked out in int.
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    bytes.reserve(bytes.size() + rowBytes * pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    return bytes;
}

// Reverses `pageImageBytes`, checking the header and the length before it allocates or copies
// anything. For the 2 x 3 image the newline is at 3, and 28 - 3 - 1 = 24 matches 2 x 3 x 4. One
// byte more or less is refused.
std::optional<QImage> PdfImportProcess::pageImageOf(const QByteArray& pixels, QString* message) {
    const auto failed = [message]() -> std::optional<QImage> {
        if (message)
            *message = pf::localizedString("The page cannot be shown.");
        return std::nullopt;
    };
    const qsizetype lineEnd = pixels.indexOf('\n');
    // Two sizes and a space fit easily in 16 characters; a longer first line is no header and is
    // not split.
    if (lineEnd < 0 || lineEnd > 16)
        return failed();
    const QList<QByteArray> size = pixels.left(lineEnd).split(' ');
    bool wideOk = false, highOk = false;
    // With any other number of parts the flags stay false, and the check below refuses the header
    // without indexing past the list.
    const int wide = size.size() == 2 ? size[0].toInt(&wideOk) : 0;
    const int high = size.size() == 2 ? size[1].toInt(&highOk) : 0;
    // The child's image is held to the size asked for, so a reply cannot inflate here.
    if (!wideOk || !highOk || wide < 1 || high < 1 || wide > MaxPageImagePixels ||
        high > MaxPageImagePixels || pixels.size() - lineEnd - 1 != qsizetype(wide) * high * 4)
        return failed();
    QImage image(wide, high, QImage::Format_ARGB32_Premultiplied);
    // Qt gives a null image when it cannot allocate the pixels.
    if (image.isNull())
        return failed();
    const char* row = pixels.constData() + lineEnd + 1;
    // The source advances by the packed row length, while the target row comes from `scanLine`, so
    // the image's own row stride does not matter.
    for (int y = 0; y < high; ++y, row += qsizetype(wide) * 4)
        std::memcpy(image.scanLine(y), row, size_t(wide) * 4);
    return image;
}

std::optional<PdfImportReply> PdfImportProcess::describe(const QByteArray& data,
                                                         const pf::ProcessLimits& limits,
                                                         QString* message) {
    return run({QStringLiteral("describe")}, data, limits, message);
}

std::optional<PdfImportReply> PdfImportProcess::parse(const QByteArray& data, unsigned index,
                                                      pf::Size sizeHint,
                                                      const pf::ProcessLimits& limits,
                                                      QString* message,
                                                      PdfImportReply::RecordForm form) {
    return run(parseCommand(index, sizeHint), data, limits, message, form);
}

// The order and number of words are what `scannedReply` expects: index 2 with a hint of 612 x
// 792.5 gives parse, 2, 612, 792.5.
QStringList PdfImportProcess::parseCommand(unsigned index, pf::Size sizeHint) {
    // Shortest round-trip digits: the child sees exactly the parent's float.
    const auto text = [](float value) { return QString::number(value, 'g', 9); };
    return {QStringLiteral("parse"), QString::number(index), text(sizeHint.width),
            text(sizeHint.height)};
}

std::optional<QImage> PdfImportProcess::pageImage(const QByteArray& data, unsigned index,
                                                  int pixels, const pf::ProcessLimits& limits,
                                                  QString* message) {
    // Zero or a negative size becomes 1. The child clamps to the same range, since it reads the
    // number from its arguments.
    pixels = std::clamp(pixels, 1, MaxPageImagePixels);
    const std::optional<QByteArray> image = runChild(
        {QStringLiteral("page-image"), QString::number(index), QString::number(pixels)}, data,
        limits, message);
    // When the child could draw no image its output is empty; that has no header line, so it ends
    // here as a page that cannot be shown.
    return image ? pageImageOf(*image, message) : std::nullopt;
}

std::optional<QByteArray> PdfImportProcess::svgPdf(const QByteArray& svg, const QString& baseFile,
                                                   int size, const pf::ProcessLimits& limits,
                                                   QString* message) {
    QStringList arguments{QStringLiteral("svg-pdf"), QString::number(size)};
    // Left out when empty: the child takes two or three words and reads a missing third as no base
    // file.
    if (!baseFile.isEmpty())
        arguments << baseFile;
    const std::optional<QByteArray> pdf =
        runChild(arguments, svg, limits, message, svgPdfEnvironment());
    // The child answers a drawing that failed with no bytes, not with a failed run, so an empty
    // result is turned into an error here.
    if (pdf && pdf->isEmpty()) {
        if (message)
            *message = pf::localizedString("The SVG file could not be read or drawn.");
        return std::nullopt;
    }
    return pdf;
}

// The result tells whether the command was understood, not whether the drawing worked: a failed
// drawing returns true with `pdf` empty.
bool PdfImportProcess::svgPdfReply(const QStringList& arguments, const QByteArray& data,
                                   QByteArray* pdf) {
    if (arguments.size() < 2 || arguments.size() > 3 || arguments[0] != QLatin1String("svg-pdf"))
        return false;
    const std::optional<unsigned> size = unsignedArgument(arguments[1]);
    // The upper bound keeps the later cast to int in range: 2147483647 passes, 2147483648 does
    // not.
    if (!size || *size == 0 || *size > unsigned(INT_MAX))
        return false;
    const QString baseFile = arguments.size() == 3 ? arguments[2] : QString();
    *pdf = svgPdfDrawing(data, baseFile, int(*size)).value_or(QByteArray());
    return true;
}

bool PdfImportProcess::pageImageReply(const QStringList& arguments, const QByteArray& data,
                                      QByteArray* bytes) {
    if (arguments.size() != 3 || arguments[0] != QLatin1String("page-image"))
        return false;
    const std::optional<unsigned> index = unsignedArgument(arguments[1]);
    const std::optional<unsigned> pixels = unsignedArgument(arguments[2]);
    // Only the index needs this bound, as the pixel count is clamped before its cast.
    if (!index || !pixels || *index > unsigned(INT_MAX))
        return false;
    const QImage image = viewLibraryDrawing().pageImage(
        data, int(*index), int(std::clamp<unsigned>(*pixels, 1, MaxPageImagePixels)));
    *bytes = image.isNull() ? QByteArray() : pageImageBytes(image);
    return true;
}

// Nothing means that no command matched; otherwise the value is what `send` returned, so callers
// can tell a bad command from a failed send.
std::optional<bool> PdfImportProcess::answer(const QStringList& arguments, const QByteArray& data,
                                             const Send& send) {
    QByteArray bytes;
    // A command that does not match leaves `bytes` untouched, so the next one can be tried with
    // the same buffer. These answers go out raw, without the reply encoding.
    if (pageImageReply(arguments, data, &bytes) || svgPdfReply(arguments, data, &bytes))
        return send({bytes});
    std::unique_ptr<KVPDFParser> scan; // let go once the answer is sent
    std::optional<PdfImportReply> described =
        scannedReply(arguments, data, {}, PdfImportReply::RecordForm::Coded, scan);
    return described ? std::optional<bool>(send(std::move(*described).encodedPieces()))
                     : std::nullopt;
}

// Differs from `answer` for `describe` alone: a file of several pages also gets the drawing
// library prepared, before the reply is sent.
std::optional<bool> PdfImportProcess::sessionAnswer(const QStringList& arguments,
                                                    const QByteArray& data, const Send& send) {
    if (arguments != QStringList{QStringLiteral("describe")})
        return answer(arguments, data, send);
    // The arguments are known to be exactly `describe`, for which `reply` gives a value, so it is
    // dereferenced unchecked.
    std::optional<PdfImportReply> described = reply(arguments, data);
    if (described->facts.pageCount > 1)
        prepareViewLibraryDrawing();
    return send(std::move(*described).encodedPieces());
}

std::optional<PdfImportReply> PdfImportProcess::reply(const QStringList& arguments,
                                                      const QByteArray& data,
                                                      const PdfPageScan::Budgets& budgets,
                                                      PdfImportReply::RecordForm form) {
    // The parser is destroyed on return, so unlike `answer` this keeps nothing of the scan beyond
    // the reply itself.
    std::unique_ptr<KVPDFParser> scan;
    return scannedReply(arguments, data, budgets, form, scan);
}

} // namespace pw
