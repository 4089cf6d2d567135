// Colour-space objects of PDF pages: device families and ICC profiles.
#include "import/pdfresources/PdfColorSpaceObject.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdf/PdfStreamData.h"
#include "platform/services/Localization.h"

#include <algorithm>

namespace pw {

namespace {

std::optional<PdfColorSpace> deviceSpaceNamed(const std::string& name) {
    if (name == "/DeviceGray")
        return PdfColorSpace::deviceGray();
    if (name == "/DeviceRGB")
        return PdfColorSpace::deviceRGB();
    if (name == "/DeviceCMYK")
        return PdfColorSpace::deviceCMYK();
    return std::nullopt;
}

std::optional<PdfColorSpace> deviceSpaceOfComponents(QPDFObjectHandle count) {
    if (!count.isInteger())
        return std::nullopt;
    switch (count.getIntValue()) {
    case 1:
        return PdfColorSpace::deviceGray();
    case 3:
        return PdfColorSpace::deviceRGB();
    case 4:
        return PdfColorSpace::deviceCMYK();
    default:
        return std::nullopt;
    }
}

// A space used a thousand times is read a thousand times: the page's resource budget bounds
// the inflating, and a profile past it stands in by its component count.
std::optional<PdfColorSpace> iccBasedSpace(QPDFObjectHandle stream, PdfPageScan& pageScan) {
    if (!stream.isStream())
        return std::nullopt;
    const int64_t budget = std::min(MaxIccProfileBytes, pageScan.resourceBytesLeft());
    const PdfStreamData profile = PdfStreamData::decoded(stream, std::max<int64_t>(budget, 0));
    pageScan.spendResourceBytes(int64_t(profile.bytes.size()));
    if (pageScan.resourceBytesLeft() <= 0)
        pageScan.stopRecording();
    if (profile.isComplete())
        if (std::optional<PdfColorSpace> space = PdfColorSpace::iccBased(
                QByteArray(profile.bytes.data(), static_cast<qsizetype>(profile.bytes.size()))))
            return space;
    return deviceSpaceOfComponents(stream.getDict().getKey("/N"));
}

void reportUnsupported(const std::string& name, KVPDFDatabase& store) {
    store.addError(pf::localizedString("Unsupported colorspace %1")
                       .arg(QString::fromUtf8(name.substr(name.empty() ? 0 : 1))));
}

} // namespace

std::optional<PdfColorSpace> colorSpaceFromObject(QPDFObjectHandle object, KVPDFDatabase& store) {
    if (object.isName()) {
        const std::string name = object.getName();
        if (std::optional<PdfColorSpace> device = deviceSpaceNamed(name))
            return device;
        reportUnsupported(name, store);
        return std::nullopt;
    }
    if (!object.isArray() || object.getArrayNItems() < 1 || !object.getArrayItem(0).isName())
        return std::nullopt;
    const std::string family = object.getArrayItem(0).getName();
    if (family == "/ICCBased")
        return iccBasedSpace(object.getArrayItem(1), *store.pageScan());
    reportUnsupported(family, store);
    return std::nullopt;
}

} // namespace pw
