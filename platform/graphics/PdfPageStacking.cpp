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
#include <memory>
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

// The forms the page paints itself draw inline, with no group of their own.
void ungroupPageForms(QPDFPageObjectHelper& page) {
    for (auto& [name, form] : page.getFormXObjects())
        form.getDict().removeKey("/Group");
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
    // The same pages give the same file, not one told apart by the time it was written.
    writer.setDeterministicID(true);
    writer.write();
    return bytes;
}

// Reads `pdf` into `document`; throws when it has no page.
void read(QPDF& document, const QByteArray& pdf) {
    document.setSuppressWarnings(true);
    document.processMemoryFile("drawing", pdf.constData(), size_t(pdf.size()));
    if (QPDFPageDocumentHelper(document).getAllPages().empty())
        throw std::runtime_error("the document has no page");
}

// `make()`'s bytes, or qpdf's reason there are none.
template <class Make>
Result<QByteArray> reported(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        return Failure{QString::fromStdString(failure.what())};
    }
}

} // namespace

Result<QByteArray> stackedPages(const QByteArray& pdf) {
    return reported([&] {
        QPDF document;
        read(document, pdf);
        if (QPDFPageDocumentHelper(document).getAllPages().size() == 1)
            return pdf;
        stackPages(document);
        return written(document);
    });
}

Result<QByteArray> stackedRecordedPages(const std::vector<QByteArray>& pdfs) {
    return reported([&] {
        if (pdfs.empty())
            throw std::runtime_error("the document has no page");
        // The later documents' pages are copied into the first, which reads from them until
        // it is written.
        std::vector<std::unique_ptr<QPDF>> documents;
        for (const QByteArray& pdf : pdfs) {
            documents.push_back(std::make_unique<QPDF>());
            read(*documents.back(), pdf);
        }
        QPDFPageDocumentHelper first(*documents.front());
        for (size_t i = 1; i < documents.size(); ++i)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*documents[i]).getAllPages())
                first.addPage(page, false);
        std::vector<QPDFPageObjectHelper> pages = first.getAllPages();
        for (QPDFPageObjectHelper& page : pages)
            ungroupPageForms(page);
        if (pages.size() > 1)
            stackPages(*documents.front());
        return written(*documents.front());
    });
}

} // namespace pf
