// Resources of the page being scanned, loaded by name into its store, and the painting steps.
#include "import/PdfResourceLoaders.h"

#include "import/KVPDFDatabase.h"
#include "import/KVPDFParser.h"
#include "import/PdfColorSpaceObject.h"

#include <cmath>

namespace pw {

namespace {

bool isDeviceFamily(const std::string& name) {
    return name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK";
}

// A form's /Matrix maps its space into the space it is drawn in; the identity when absent or
// not six finite numbers.
pf::AffineTransform formMatrix(QPDFObjectHandle form) {
    QPDFObjectHandle matrix = form.getDict().getKey("/Matrix");
    if (!matrix.isArray() || matrix.getArrayNItems() != 6)
        return {};
    double m[6];
    for (int i = 0; i < 6; ++i)
        if (!matrix.getArrayItem(i).getValueAsNumber(m[i]) || !std::isfinite(m[i]))
            return {};
    return pf::AffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

} // namespace

// Fonts, parameter sets and images are not read yet: their loaders store nothing, so `Tf`, `gs`
// and an image's `Do` find no entry.
void loadFontResource(PdfScanner&, const std::string&, KVPDFDatabase&) {}

void loadExtGStateResource(PdfScanner&, const std::string&, KVPDFDatabase&) {}

void loadImageXObject(const std::string&, QPDFObjectHandle, KVPDFDatabase&) {}

void loadColorSpaceResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    const QString key = QString::fromUtf8(name);
    if (name == "Pattern" || store.isColorspaceNamedLoaded(key))
        return;
    QPDFObjectHandle object = scanner.contentStream().resource("ColorSpace", name);
    if (object.isNull() && isDeviceFamily(name))
        object = QPDFObjectHandle::newName("/" + name);
    store.appendColorSpace(
        colorSpaceFromObject(object, store).value_or(PdfColorSpace::deviceGray()), key);
}

std::unique_ptr<KVPDFDatabase> scanFormXObject(PdfScanner& scanner, const std::string&,
                                               QPDFObjectHandle form, KVPDFDatabase& store) {
    const PdfContentStream content =
        PdfContentStream::forStream(form, form.getDict().getKey("/Resources"),
                                    scanner.contentStream().depth(), *store.pageScan());
    auto formStore = std::make_unique<KVPDFDatabase>(store.pageScan());
    formStore->graphicState().setCurrentMatrix(formMatrix(form));
    if (!KVPDFParser::createScannerAndScan(content, *formStore))
        return nullptr;
    return formStore;
}

// Tiling cells are not painted yet: a path filled with a pattern the page has is filled plainly
// in the current fill colour; with a pattern it lacks, nothing is painted and the path stays.
void fillWithPattern(PdfScanner& scanner, KVPDFDatabase& store) {
    if (store.isPatternColorspace() &&
        scanner.contentStream()
            .resource("Pattern", store.patternColorspaceName().toStdString())
            .isNull())
        return;
    store.appendFill();
}

void fillThenStroke(PdfScanner& scanner, KVPDFDatabase& store) {
    const pf::PlatformPath path = store.graphicState().bp();
    fillWithPattern(scanner, store);
    store.graphicState().setBp(path);
    store.appendStroke();
}

} // namespace pw
