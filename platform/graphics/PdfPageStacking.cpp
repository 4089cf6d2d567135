// Stacking a PDF's pages with qpdf: every page's content becomes a form XObject, the first page
// draws them all in order.
#include "platform/graphics/PdfPageStacking.h"

#include "platform/graphics/PdfPictureEncoding.h"
#include "platform/graphics/PdfPictureStandIns.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QIODevice>

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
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

QPDFObjectHandle predictorParameters(int colours, int columns) {
    QPDFObjectHandle parameters = QPDFObjectHandle::newDictionary();
    parameters.replaceKey("/Predictor", QPDFObjectHandle::newInteger(12));
    parameters.replaceKey("/Colors", QPDFObjectHandle::newInteger(colours));
    parameters.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(columns));
    return parameters;
}

// The bytes of `rows` as the document reads them, in place: `rows` must outlive its writing.
std::shared_ptr<Buffer> bufferOver(const QByteArray& rows) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(rows.constData()));
    return std::make_shared<Buffer>(data, size_t(rows.size()));
}

void fillImage(QPDFObjectHandle image, std::string_view colourSpace, int width, int height,
               const QByteArray& rows, int colours) {
    QPDFObjectHandle entries = image.getDict();
    entries.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    entries.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    entries.replaceKey("/ColorSpace", QPDFObjectHandle::newName(std::string(colourSpace)));
    entries.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    entries.removeKey("/Decode");
    image.replaceStreamData(bufferOver(rows), QPDFObjectHandle::newName("/FlateDecode"),
                            predictorParameters(colours, width));
}

// The stand-in's stream becomes the picture, with a soft mask unless it is opaque.
void fillStandIn(QPDF& pdf, QPDFObjectHandle standIn, std::pair<int, int> size,
                 const PdfPictureStreams& streams) {
    const auto [width, height] = size;
    fillImage(standIn, "/DeviceRGB", width, height, streams.colour, 3);
    if (streams.alpha.isEmpty())
        return;
    QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf);
    QPDFObjectHandle entries = mask.getDict();
    entries.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    entries.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    if (standIn.getDict().hasKey("/Interpolate"))
        entries.replaceKey("/Interpolate", standIn.getDict().getKey("/Interpolate"));
    fillImage(mask, "/DeviceGray", width, height, streams.alpha, 1);
    standIn.getDict().replaceKey("/SMask", mask);
}

// A second stand-in of a picture already filled into `filled` shows the same streams.
void fillLike(QPDFObjectHandle standIn, QPDFObjectHandle filled) {
    QPDFObjectHandle entries = standIn.getDict();
    QPDFObjectHandle source = filled.getDict();
    for (const char* key : {"/Width", "/Height", "/ColorSpace", "/BitsPerComponent", "/SMask"}) {
        if (source.hasKey(key))
            entries.replaceKey(key, source.getKey(key));
        else
            entries.removeKey(key);
    }
    entries.removeKey("/Decode");
    standIn.replaceStreamData(filled.getRawStreamData(), source.getKey("/Filter"),
                              source.getKey("/DecodeParms"));
}

struct StandIn {
    QPDFObjectHandle stream;
    size_t picture;
};

std::vector<StandIn> standInsOf(QPDF& pdf, const PdfPictureStandIns& pictures) {
    std::vector<StandIn> found;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode"))
            continue;
        const std::shared_ptr<Buffer> bytes = object.getRawStreamData();
        if (const std::optional<size_t> picture = pictures.pictureOf(
                reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()))
            found.push_back({object, *picture});
    }
    return found;
}

// The stand-ins are filled in the document's order, each with its picture's streams, made on
// the encoders while the page was drawn and written (PdfPictureJobs). The document reads them
// in place from `streams`, which must outlive its writing: copying them in would fault in as
// much fresh memory again on this thread. Returns about how many bytes the document has grown
// by.
qsizetype fillStandIns(QPDF& pdf, PdfPictureStandIns& standIns,
                       std::vector<PdfPictureStreams>& streams) {
    PdfPictureJobs& pictures = standIns.pictures();
    std::unordered_map<size_t, QPDFObjectHandle> filled;
    qsizetype filledBytes = 0;
    for (const StandIn& standIn : standInsOf(pdf, standIns)) {
        if (const auto first = filled.find(standIn.picture); first != filled.end()) {
            fillLike(standIn.stream, first->second);
            continue;
        }
        const PdfPictureStreams& filling =
            streams.emplace_back(pictures.takeStreams(standIn.picture));
        fillStandIn(pdf, standIn.stream, pictures.sizeOf(standIn.picture), filling);
        filledBytes += filling.colour.size() + filling.alpha.size();
        filled.emplace(standIn.picture, standIn.stream);
    }
    return filledBytes;
}

// qpdf's writer, handing the file over to `output` in pieces of a few kilobytes.
void write(QPDF& pdf, Pipeline& output) {
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    // The parts' streams are already compressed: copied, never decoded and encoded again.
    writer.setDecodeLevel(qpdf_dl_none);
    // The same pages give the same file, not one told apart by the time it was written.
    writer.setDeterministicID(true);
    writer.write();
}

// Room for about `expectedSize` bytes is made ahead: a file of many megabytes grown by qpdf's
// pieces is copied and faulted in again at each growth. qpdf writes what it read a few per cent
// larger than cairo did (measured: 4 % of a drawing's 1.7 MB), and each picture's entries
// besides its streams: a sixteenth more covers it.
QByteArray written(QPDF& pdf, qsizetype expectedSize) {
    QByteArray bytes;
    bytes.reserve(expectedSize + expectedSize / 16);
    Pl_Function output("stacked page", nullptr, [&bytes](const unsigned char* data, size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    });
    write(pdf, output);
    return bytes;
}

// Throws with the device's reason when it takes fewer than `size` bytes.
void writeInto(QIODevice& device, const char* data, size_t size) {
    if (device.write(data, qint64(size)) != qint64(size))
        throw std::runtime_error(device.errorString().toStdString());
}

// qpdf's pieces are gathered before they go to a device: a few bytes each, every one a call
// through the device's buffer, they cost more than the writing itself (measured on a page of
// 17.8 MB, BM_PageOfSmallPicturesExportedToAFile: 140 ms of processor piece by piece, 108 ms
// in runs). This many bytes go at a time.
constexpr qsizetype DeviceRun = qsizetype(1) << 20;

// Written into `device` in runs as qpdf makes it: no copy of the whole file is held.
void writeInto(QIODevice& device, QPDF& pdf) {
    QByteArray run;
    run.reserve(DeviceRun);
    Pl_Function output("stacked page", nullptr, [&](const unsigned char* data, size_t size) {
        if (run.size() + qsizetype(size) > DeviceRun) {
            writeInto(device, run.constData(), size_t(run.size()));
            run.resize(0);
        }
        run.append(reinterpret_cast<const char*>(data), qsizetype(size));
    });
    write(pdf, output);
    writeInto(device, run.constData(), size_t(run.size()));
}

// Reads `pdf` into `document`; throws when it has no page.
void read(QPDF& document, const QByteArray& pdf) {
    document.setSuppressWarnings(true);
    document.processMemoryFile("drawing", pdf.constData(), size_t(pdf.size()));
    if (QPDFPageDocumentHelper(document).getAllPages().empty())
        throw std::runtime_error("the document has no page");
}

// `make()`'s result, or qpdf's reason there is none.
template <class Make>
Result<std::invoke_result_t<Make>> reported(Make make) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Make>>) {
            make();
            return {};
        } else {
            return make();
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        return Failure{QString::fromStdString(failure.what())};
    }
}

// Reads `pdf` into `document`, fills its stand-ins and stacks its pages. False when that left
// the document as it was read (one page, no picture): `pdf` itself is then the result. Adds
// about how many bytes the pictures grew the document by to `filledBytes`; the document reads
// the pictures' streams from `streams` until it is written.
bool stackedInto(QPDF& document, const QByteArray& pdf, PdfPictureStandIns* pictures,
                 std::vector<PdfPictureStreams>& streams, qsizetype& filledBytes) {
    read(document, pdf);
    const bool filled = pictures && !pictures->isEmpty();
    if (filled)
        filledBytes += fillStandIns(document, *pictures, streams);
    if (QPDFPageDocumentHelper(document).getAllPages().size() > 1)
        stackPages(document);
    else if (!filled)
        return false;
    return true;
}

} // namespace

Result<QByteArray> stackedPages(const QByteArray& pdf) {
    return stackedPages(pdf, nullptr);
}

Result<QByteArray> stackedPages(const QByteArray& pdf, PdfPictureStandIns* pictures) {
    return reported([&] {
        std::vector<PdfPictureStreams> pictureStreams; // read by the document until it is written
        QPDF document;
        qsizetype filledBytes = 0;
        if (!stackedInto(document, pdf, pictures, pictureStreams, filledBytes))
            return pdf;
        return written(document, pdf.size() + filledBytes);
    });
}

Result<void> writeStackedPages(QIODevice& device, const QByteArray& pdf,
                               PdfPictureStandIns* pictures) {
    return reported([&] {
        std::vector<PdfPictureStreams> pictureStreams; // read by the document until it is written
        QPDF document;
        qsizetype filledBytes = 0;
        if (stackedInto(document, pdf, pictures, pictureStreams, filledBytes))
            writeInto(device, document);
        else
            writeInto(device, pdf.constData(), size_t(pdf.size()));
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
        qsizetype sizes = 0;
        for (const QByteArray& pdf : pdfs)
            sizes += pdf.size();
        return written(*documents.front(), sizes);
    });
}

} // namespace pf
