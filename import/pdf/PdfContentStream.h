// PdfContentStream: the decoded content of a page, form or pattern cell with its resources.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class PdfPageScan;

// A value over objects of one qpdf document, which must outlive it. Its bytes were decoded
// within the page's content budget (PdfPageScan): a stream cut at the budget keeps what came
// before the cut, and the page is reported as too complex; a stream that cannot be decoded to
// its end keeps what came before the damage, and the page is reported as damaged.
class PdfContentStream {
public:
    // How deep forms and pattern cells may draw one another.
    static constexpr int MaxDepth = 16;

    // The content of a page: its streams joined in order (a line break between two, as PDF
    // reads them), and its resources, inherited from the page tree where it has none.
    static PdfContentStream forPage(QPDFObjectHandle page, PdfPageScan& pageScan);
    // The content of a form XObject or a tiling pattern's cell, drawn from a stream of depth
    // `outerDepth`, with the resources given (a null handle for none) and no parent to fall
    // back on.
    static PdfContentStream forStream(QPDFObjectHandle stream, QPDFObjectHandle resources,
                                      int outerDepth, PdfPageScan& pageScan);
    // The content of a form XObject or a tiling pattern's cell drawn from `outer`, as
    // forStream() gives it; nothing, with a message in the page's errors, when the stream is
    // open already on the way to it (it draws itself) or would lie deeper than MaxDepth. Its
    // bytes are not decoded then.
    static std::optional<PdfContentStream> nested(QPDFObjectHandle stream,
                                                  QPDFObjectHandle resources,
                                                  const PdfContentStream& outer,
                                                  PdfPageScan& pageScan);
    // Content given as bytes (tests and fuzzing), with the resources given.
    static PdfContentStream fromBytes(std::string bytes, QPDFObjectHandle resources);

    const std::string& bytes() const { return _bytes; }
    // 0 for a page; one more for each form or cell it is drawn in.
    int depth() const { return _depth; }
    QPDFObjectHandle resources() const { return _resources; }
    // The resource of `category` ("Font", "XObject", "ExtGState", "ColorSpace", "Pattern", ...)
    // named `name` (without the slash); a null handle when there is none.
    QPDFObjectHandle resource(std::string_view category, std::string_view name) const;

private:
    std::string _bytes;
    QPDFObjectHandle _resources = QPDFObjectHandle::newNull();
    int _depth = 0;
    std::vector<QPDFObjGen> _openStreams; // the forms and cells this content is drawn in
};

} // namespace pw
