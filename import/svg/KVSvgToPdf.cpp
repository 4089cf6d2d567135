// SVG files handed to the import program for their PDF page.
#include "import/svg/KVSvgToPdf.h"

#include "import/pdf/KVPDFParser.h"
#include "import/conversion/PdfImportProcess.h"
#include "platform/document/PackageReader.h"
#include "platform/services/Localization.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The limits are set up on the first call and handed out by reference, so what setProcessLimits
// assigns holds for every later conversion in this process.
pf::ProcessLimits& processLimits() {
    static pf::ProcessLimits limits = KVSvgToPdf::defaultProcessLimits();
    return limits;
}

QString tooLarge() {
    // The shift turns bytes into the megabytes of the message: 48 << 20 becomes 48 again.
    return pf::localizedString("The SVG file is larger than the %1 MB that can be imported.")
        .arg(KVSvgToPdf::MaxSvgBytes >> 20);
}

bool isExecutableProgram(const QString& program) {
    // QFileInfo would look for a bare name in the current directory, so a name that is not
    // absolute is searched for in PATH instead.
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

pf::ProcessLimits KVSvgToPdf::defaultProcessLimits() {
    return KVPDFParser::defaultProcessLimits();
}

void KVSvgToPdf::setProcessLimits(const pf::ProcessLimits& limits) {
    processLimits() = limits;
}

std::optional<QByteArray> KVSvgToPdf::convertSVGFiletoPDF(const QString& path, int maxWindowSize,
                                                          QString* message) {
    return convertSVGURLtoPDF(QUrl::fromLocalFile(path), maxWindowSize, message);
}

std::optional<QByteArray> KVSvgToPdf::convertSVGURLtoPDF(const QUrl& url, int maxWindowSize,
                                                         QString* message) {
    if (!url.isLocalFile()) {
        if (message)
            *message = pf::localizedString("Only SVG files on this computer can be imported.");
        return std::nullopt;
    }
    // The folder is made absolute and canonical: librsvg takes references from it and below.
    const QFileInfo file(url.toLocalFile());
    const pf::Result<QByteArray> svg = pf::readChosenFile(file.absoluteFilePath(), MaxSvgBytes);
    if (!svg) {
        // The size is looked up only after the read has failed, to choose the message; any other
        // failure keeps the reader's own reason.
        if (message)
            *message = file.exists() && file.size() > MaxSvgBytes ? tooLarge() : svg.error();
        return std::nullopt;
    }
    // Only the folder is resolved, not the file: a symbolic link keeps its own name, and
    // references are taken from beside the link rather than its target.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return convert(svg.value(), folder + '/' + file.fileName(), maxWindowSize, message);
}

std::optional<QByteArray> KVSvgToPdf::convertSVGDataToPDF(const QByteArray& svg, int maxWindowSize,
                                                          QString* message) {
    return convert(svg, QString(), maxWindowSize, message);
}

std::optional<QByteArray> KVSvgToPdf::convert(const QByteArray& svg, const QString& baseFile,
                                              int maxWindowSize, QString* message) {
    // Data passed in directly has not been through readChosenFile, so the limit is tested here
    // too; exactly MaxSvgBytes still passes.
    if (svg.size() > MaxSvgBytes) {
        if (message)
            *message = tooLarge();
        return std::nullopt;
    }
    if (svg.isEmpty()) {
        if (message)
            *message = pf::localizedString("The file is empty.");
        return std::nullopt;
    }
    // renderInThisProcess refuses a size of 0 or less, so such a value becomes 1400 here.
    const int size = maxWindowSize > 0 ? maxWindowSize : DefaultMaxWindowSize;
    return pw::PdfImportProcess::svgPdf(svg, baseFile, size, processLimits(), message);
}

// Fixed when the program is built; whether the library can be opened shows only when rsvg() first
// loads it.
bool KVSvgToPdf::librsvgRendersDocuments() {
    return PW_LIBRSVG_RENDERS_DOCUMENTS;
}

bool KVSvgToPdf::isWebkitSupportingSVG() {
    return librsvgRendersDocuments() && isExecutableProgram(pw::PdfImportProcess::programPath());
}
