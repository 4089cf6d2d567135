// Converting a page of kerned text lines, as cairo writes titles and labels, into text boxes:
// the time per run of text.
#include "bench/BenchApplication.h"
#include "import/conversion/PdfElementConversion.h"
#include "import/pdf/KVPDFParser.h"

#include <benchmark/benchmark.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace {

// One page of `lines` lines, each a TJ array of a few strings apart by slight kerns.
QByteArray kernedPage(int lines) {
    std::string content;
    // Baselines are spread over 700 points by integer division: with 50 lines they lie 14 apart,
    // from 760 down to 74. Each line has its own BT and ET, so its Td counts from the page's
    // origin and not from the line before. A TJ number moves the next string left by thousandths
    // of the font size: 55 at size 10 is 0.55 points.
    for (int i = 0; i < lines; ++i)
        content += "BT /F1 10 Tf 40 " + std::to_string(760 - i * 700 / lines) +
                   " Td [(W)55(A)64(VE A)64(V)64(A)77(T)78(AR T)40(ower, Yokohama)] TJ ET\n";
    const auto pdf = QPDF::create();
    pdf->emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse(
        pdf.get(), "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type "
                   "/Font /Subtype /Type1 /BaseFont /DejaVuSans >> >> >> >>");
    page.replaceKey("/Contents", pdf->newStream(content));
    QPDFPageDocumentHelper(*pdf).addPage(QPDFPageObjectHelper(pdf->makeIndirectObject(page)),
                                         false);
    QPDFWriter writer(*pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // This constructor copies the bytes, so the result outlives the writer's buffer.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

void BM_ConvertKernedTextPage(benchmark::State& state) {
    pwbench::ensureApplication();
    // The page is parsed once, in this process and before the loop, so reading it is not part of
    // the measured time.
    KVPDFParser parser(kernedPage(int(state.range(0))), KVPDFParser::Isolation::InProcess);
    parser.setSizeHintsFromPDFData(0);
    if (!parser.parsePage(0)) {
        state.SkipWithError("the page was not read");
        return;
    }
    const pw::PdfElementConversion conversion(parser.sizeHints(), nullptr);
    size_t elements = 0;
    for (auto _ : state) {
        const plDatabaseGroup::Members made = conversion.elements(parser.parsedPDF());
        elements = made.size();
        benchmark::DoNotOptimize(made.data());
    }
    // The rate counts the elements made by the last pass, not the lines asked for.
    state.SetItemsProcessed(state.iterations() * int64_t(elements));
    state.counters["text boxes"] = double(elements);
}
BENCHMARK(BM_ConvertKernedTextPage)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
