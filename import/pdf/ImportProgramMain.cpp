// plotwright-import: reads a PDF (or SVG) file from its standard input for the PDF import of Plotwright
// and writes the reply to its command on its standard output.
#include "import/conversion/PdfImportProcess.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <new>

#include <unistd.h>

namespace {

QByteArray standardInput() {
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count > 0)
            data.append(buffer, count);
        else if (count == 0 || errno != EINTR)
            return data;
    }
}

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

} // namespace

int main(int argc, char** argv) {
    try {
        // Text is measured with Qt's fonts, which need a GUI application but no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        const QByteArray data = standardInput();
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        QByteArray png;
        if (pw::PdfImportProcess::pageImageReply(arguments, data, &png))
            return writeAll(png) ? pw::PdfImportProcess::ExitReplied : 1;
        if (const std::optional<int> exitCode =
                pw::PdfImportProcess::picturePdfReply(arguments, data, writeAll))
            return *exitCode;
        QByteArray pdf;
        if (pw::PdfImportProcess::svgPdfReply(arguments, data, &pdf))
            return writeAll(pdf) ? pw::PdfImportProcess::ExitReplied : 1;
        const std::optional<pw::PdfImportReply> reply =
            pw::PdfImportProcess::reply(arguments, data);
        if (!reply) {
            std::fputs("usage: plotwright-import describe | parse <index> <width> <height>"
                       " | page-image <index> <pixels> < file.pdf\n"
                       "       plotwright-import svg-pdf <size> [<file>] < file.svg\n"
                       "       plotwright-import picture-pdf < file.pdf\n",
                       stderr);
            return pw::PdfImportProcess::ExitUsage;
        }
        return writeAll(reply->encoded()) ? pw::PdfImportProcess::ExitReplied : 1;
    } catch (const std::bad_alloc&) {
        return pw::PdfImportProcess::ExitOutOfMemory;
    }
}
