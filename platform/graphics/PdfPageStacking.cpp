// Stacking a PDF's pages with qpdf: every page's content becomes a form XObject, the first page
// draws them all in order.
#include "platform/graphics/PdfPageStacking.h"

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <new>
#include <stdexcept>
#include <vector>

namespace pf {

namespace {

// The page's content as a form of the page's box and resources. A single content stream is
// turned into the form in place, so that its data is copied as it is, still compressed. The
// form is no transparency group: its marks composite with what lies beneath, as inline ones do.
QPDFObjectHandle formOfPage(QPDFPageObjectHelper& page) {
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (!contents.isStream()) {
        QPDFObjectHandle form = page.getFormXObjectForPage(false);
        form.getDict().removeKey("/Group");
        return form;
    }
    QPDFObjectHandle dictionary = contents.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionary.replaceKey("/BBox", page.getMediaBox(true));
    dictionary.replaceKey("/Resources", page.getAttribute("/Resources", true));
    return contents;
}

void stackPages(QPDF& pdf) {
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
    std::string drawing;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string name = "/Part" + std::to_string(i);
        forms.replaceKey(name, formOfPage(pages[i]));
        drawing += "q " + name + " Do Q\n";
    }
    QPDFObjectHandle first = pages.front().getObjectHandle();
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", forms);
    first.replaceKey("/Resources", resources);
    first.replaceKey("/Contents", pdf.newStream(drawing));
    for (size_t i = 1; i < pages.size(); ++i)
        document.removePage(pages[i]);
}

QByteArray written(QPDF& pdf) {
    QByteArray bytes;
    Pl_Function output("stacked page", nullptr, [&bytes](const unsigned char* data, size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    });
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    // The parts' streams are already compressed: copied, never decoded and encoded again.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    return bytes;
}

} // namespace

Result<QByteArray> stackedPages(const QByteArray& pdf) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("drawing", pdf.constData(), size_t(pdf.size()));
        const int pageCount = int(QPDFPageDocumentHelper(document).getAllPages().size());
        if (pageCount == 0)
            throw std::runtime_error("the document has no page");
        if (pageCount == 1)
            return pdf;
        stackPages(document);
        return written(document);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        return Failure{QString::fromStdString(failure.what())};
    }
}

} // namespace pf
