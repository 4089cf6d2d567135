// libFuzzer target: the function of an axial or radial shading, read and evaluated. After the
// first byte, the input is one or more objects parted by lines "endobj", each as
// PdfObjectText.h reads it; they become indirect objects numbered from 3 in their order, so that
// a stitching function may name sampled streams made before it. The last is the function; the
// first byte picks the shading's type, colour space and domain. Reading must end without a
// crash, a hang or an out-of-bounds read, and so must evaluating what was read anywhere.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfShading.h"
#include "import/pdfresources/PdfShadingFunction.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/PdfObjectText.h"

#include <qpdf/QPDF.hh>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr const char* shadings[] = {
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] >>",
    "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 0 100] /Domain [1 0] >>",
    "<< /ShadingType 3 /ColorSpace /DeviceCMYK /Coords [50 50 0 60 50 40] /Domain [-2 5] >>",
    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 10 50 50 40] /Domain [0 0] >>",
};

// Inputs a caller may hand the function beside those the shading takes.
constexpr double anywhere[] = {-1e300, -1, 0, 0.25, 0.5, 1, 1e300,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};

void readAndEvaluate(QPDF& pdf, const std::string& shading, const std::string& objects) {
    QPDFObjectHandle function;
    for (size_t from = 0; from <= objects.size();) {
        const size_t end = std::min(objects.find("\nendobj\n", from), objects.size());
        function = pdf.makeIndirectObject(pwfuzz::madeObject(pdf, objects.substr(from, end - from)));
        from = end + 8;
    }
    QPDFObjectHandle dictionary = QPDFObjectHandle::parse(&pdf, shading);
    dictionary.replaceKey("/Function", function);
    KVPDFDatabase store;
    (void)pw::gradientFromShading(dictionary, store);
    if (const std::optional<pw::PdfShadingFunction> read = pw::PdfShadingFunction::read(function)) {
        for (double t : anywhere) {
            (void)read->at(t, false);
            (void)read->at(t, true);
        }
        (void)read->breaks(-1e300, 1e300);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    try {
        QPDF pdf;
        pdf.emptyPDF();
        pdf.setSuppressWarnings(true);
        readAndEvaluate(pdf, shadings[data[0] % std::size(shadings)],
                        std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const std::exception&) {
        // text qpdf cannot make into an object
    }
    return 0;
}
