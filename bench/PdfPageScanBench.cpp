// Reading a dense PDF page: the scan in this process, the reply that carries its records out of
// the import process, and a whole page read through the import process.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfContentStream.h"
#include "import/conversion/PdfImportReply.h"

#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace {

// A chart-like page: `count` small filled rectangles in changing colours under one clip.
std::string densePage(int count) {
    // The matrix turns the y axis over, so y counts down from the top of a page 792 high. No q or
    // Q follows, so matrix and clip hold for every rectangle.
    std::string content = "1 0 0 -1 0 792 cm 10 10 590 770 re W n ";
    // Rectangles go row by row, 590 to a row, with the red value repeating every seven: i = 1200
    // gives x 20, y 2 and a red of 3/7.
    for (int i = 0; i < count; ++i)
        content += std::to_string(i % 7 / 7.0) + " 0.5 0.2 rg " + std::to_string(i % 590) + " " +
                   std::to_string(i / 590 % 770) + " 2 2 re f ";
    return content;
}

// Returns the caller's own store, so whatever is taken by reference from the result lasts no
// longer than that store.
KVPDFDatabase& scanned(KVPDFDatabase& store, const std::string& content) {
    store.graphicState().setSizeHints({612, 792});
    KVPDFParser::createScannerAndScan(
        pw::PdfContentStream::fromBytes(content, QPDFObjectHandle::newNull()), store);
    return store;
}

void BM_ScanDensePage(benchmark::State& state) {
    const std::string content = densePage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new store for each pass keeps one scan's records from adding to the next; its making
        // and destruction are timed too.
        KVPDFDatabase store;
        benchmark::DoNotOptimize(scanned(store, content).operations().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(content.size()));
}
BENCHMARK(BM_ScanDensePage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReplyRoundTrip(benchmark::State& state) {
    KVPDFDatabase store;
    pw::PdfImportReply reply;
    // The scan runs once, before the loop, so only encoding and decoding are timed.
    reply.operations = scanned(store, densePage(static_cast<int>(state.range(0)))).operations();
    int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = reply.encoded();
        bytes = encoded.size();
        benchmark::DoNotOptimize(pw::PdfImportReply::decoded(encoded));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Divides by the records the scan made, while the item rate above counts the rectangles asked
    // for.
    state.counters["bytes/record"] = double(bytes) / double(reply.operations.size());
}
BENCHMARK(BM_ReplyRoundTrip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PageThroughTheImportProcess(benchmark::State& state) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page =
        QPDFObjectHandle::parse(&pdf, "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
    page.replaceKey("/Contents", pdf.newStream(densePage(static_cast<int>(state.range(0)))));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    const QByteArray data(reinterpret_cast<const char*>(buffer->getBuffer()),
                          qsizetype(buffer->getSize()));
    for (auto _ : state) {
        // The parser is made anew inside the loop, so each pass reads the page afresh from the
        // same bytes.
        KVPDFParser parser(data);
        parser.setSizeHints({612, 792});
        if (!parser.parsePage(0))
            state.SkipWithError("the import process failed");
        benchmark::DoNotOptimize(parser.parsedPDF().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The page of one rectangle shows the cost that hardly depends on content, to set against the page
// of 10000.
BENCHMARK(BM_PageThroughTheImportProcess)->Arg(1)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
