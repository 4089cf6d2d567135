// plotwright-import: reads a PDF (or SVG) file from its standard input for the PDF import of
// Plotwright and writes the reply to its command on its standard output, or serves a session of
// commands.
#include "import/conversion/PdfImportProcess.h"
#include "import/pdf/QpdfCryptography.h"
#include "platform/services/ProcessSession.h"
#include "platform/services/WorkerThreads.h"

#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Standard input read in blocks: all of it, a number of bytes, or a line.
class StandardInput {
public:
    QByteArray all() {
        while (fill()) {
        }
        return take(_buffered.size());
    }
    // Nothing when the input ends first. A file's data are read into room made for them at
    // once, and no further than their end: they are neither grown read by read nor copied out
    // of the buffer.
    std::optional<QByteArray> bytes(qsizetype count) {
        constexpr qsizetype MostRoomAhead = qsizetype{256} << 20;
        _buffered.reserve(std::min(count, MostRoomAhead));
        while (_buffered.size() < count)
            if (!fill(count - _buffered.size()))
                return std::nullopt;
        return take(count);
    }
    // Whether a read would find bytes at once (or the input's end) rather than wait.
    bool ready() {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        return !_buffered.isEmpty() || poll(&input, 1, 0) != 0;
    }
    // A line without its line feed; nothing at the end of the input or past `maxBytes`.
    std::optional<QByteArray> line(qsizetype maxBytes) {
        qsizetype end;
        while ((end = _buffered.indexOf('\n')) < 0)
            if (_buffered.size() > maxBytes || !fill())
                return std::nullopt;
        if (end > maxBytes)
            return std::nullopt;
        QByteArray text = take(end + 1);
        text.chop(1);
        return text;
    }

private:
    // Reads at most `most` bytes more.
    bool fill(qsizetype most = BlockBytes) {
        char buffer[BlockBytes];
        for (;;) {
            const ssize_t count =
                read(STDIN_FILENO, buffer, size_t(std::min<qsizetype>(most, BlockBytes)));
            if (count > 0) {
                _buffered.append(buffer, count);
                return true;
            }
            if (count == 0 || errno != EINTR)
                return false;
        }
    }
    QByteArray take(qsizetype count) {
        if (count == _buffered.size())
            return std::exchange(_buffered, QByteArray());
        QByteArray taken = _buffered.left(count);
        _buffered.remove(0, count);
        return taken;
    }

    static constexpr qsizetype BlockBytes = qsizetype{1} << 16;
    QByteArray _buffered;
};

bool writeAll(const QByteArray& data) {
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t count = write(STDOUT_FILENO, data.constData() + written,
                                    static_cast<size_t>(data.size() - written));
        if (count < 0 && errno != EINTR)
            return false;
        written += std::max<ssize_t>(count, 0);
    }
    return true;
}

bool writePieces(const QByteArrayList& pieces) {
    return std::all_of(pieces.begin(), pieces.end(), writeAll);
}

// Describing, drawing and parsing pages read the data only: what they read of an encrypted file
// readies qpdf's cryptography itself.
bool readsPagesOnly(const QStringList& arguments) {
    static const QStringList reading{QStringLiteral("describe"), QStringLiteral("parse"),
                                     QStringLiteral("page-image")};
    return !arguments.isEmpty() && reading.contains(arguments.first());
}

// The data as a frame, then commands until the input ends. The file's facts need no GUI
// application: it is made while the parent still makes the data (an SVG's or EPS file's PDF),
// else once the facts are written, while the parent reads them.
int serveSession(StandardInput& input, const std::function<void()>& startApplication) {
    using pw::PdfImportProcess;
    // The fonts of a page's text are found through fontconfig, whose configuration takes a
    // while to read: it is read while the data arrive and the parent asks its first questions.
    const pf::WorkerResult<FcBool> fonts = pf::WorkerThreads::background().run(FcInit);
    if (!input.ready())
        startApplication();
    const std::optional<QByteArray> length = input.line(pf::ProcessSession::MaxLengthDigits);
    bool ok = false;
    const qsizetype bytes = length ? length->toLongLong(&ok) : -1;
    if (!ok || bytes < 0)
        return PdfImportProcess::ExitUsage;
    const std::optional<QByteArray> data = input.bytes(bytes);
    if (!data)
        return PdfImportProcess::ExitUsage;
    while (const std::optional<QByteArray> command =
               input.line(PdfImportProcess::MaxCommandBytes)) {
        const QStringList arguments =
            QString::fromUtf8(*command).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (arguments != QStringList{QStringLiteral("describe")})
            startApplication();
        if (!readsPagesOnly(arguments))
            pw::prepareQpdfCryptography();
        const std::optional<bool> sent =
            PdfImportProcess::sessionAnswer(arguments, *data, [](const QByteArrayList& answer) {
                // The frame's head apart from the answer, which is not copied.
                qsizetype length = 0;
                for (const QByteArray& piece : answer)
                    length += piece.size();
                return writeAll(pf::ProcessSession::frameHead(length)) && writePieces(answer);
            });
        if (!sent)
            return PdfImportProcess::ExitUsage;
        if (!*sent)
            return 1;
        startApplication();
    }
    return PdfImportProcess::ExitReplied;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // Text is measured with Qt's fonts, which need a GUI application but no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        std::optional<QGuiApplication> application;
        const auto startApplication = [&] {
            if (!application)
                application.emplace(argc, argv);
        };
        StandardInput input;
        // Every command but a session's page reading may write a PDF.
        if (argc == 2 && std::strcmp(argv[1], "session") == 0)
            return serveSession(input, startApplication);
        pw::prepareQpdfCryptography();
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // An SVG's conversion draws with librsvg alone.
        if (arguments.value(0) != QLatin1String("svg-pdf"))
            startApplication();
        const QByteArray data = input.all();
        if (const std::optional<int> exitCode =
                pw::PdfImportProcess::picturePdfReply(arguments, data, writeAll))
            return *exitCode;
        const std::optional<bool> sent =
            pw::PdfImportProcess::answer(arguments, data, writePieces);
        if (!sent) {
            std::fputs("usage: plotwright-import describe | parse <index> <width> <height>"
                       " | page-image <index> <pixels> < file.pdf\n"
                       "       plotwright-import svg-pdf <size> [<file>] < file.svg\n"
                       "       plotwright-import picture-pdf < file.pdf\n"
                       "       plotwright-import session < data frame, commands\n",
                       stderr);
            return pw::PdfImportProcess::ExitUsage;
        }
        return *sent ? pw::PdfImportProcess::ExitReplied : 1;
    } catch (const std::bad_alloc&) {
        return pw::PdfImportProcess::ExitOutOfMemory;
    }
}
