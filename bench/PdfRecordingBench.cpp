// Recording a PDF page up to its budget of operations: the time per record and the memory the
// records of a full page take.
#include "import/conversion/KVPDFDatabase.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace {

// Resident memory of the process in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// A page of small filled rectangles under a few clips and a parameter set, as producers of
// dense maps and charts write them, recorded until the budget stops it.
void BM_RecordFullPage(benchmark::State& state) {
    const int clips = static_cast<int>(state.range(0));
    double bytesPerRecord = 0.0;
    for (auto _ : state) {
        const double before = residentBytes();
        KVPDFDatabase store;
        store.graphicState().setSizeHints({612, 792});
        store.appendExtGState({{"ca", 0.5f}}, "GS0");
        store.setExtGSpace("GS0");
        for (int i = 0; i < clips; ++i) {
            store.graphicState().bp().appendRect({float(i), 0, 500, 500});
            store.appendClipping();
        }
        for (int i = 0; !store.pageScan()->isRecordingStopped(); ++i) {
            store.graphicState().bp().appendRect({float(i % 600), float(i / 600 % 780), 2, 2});
            store.appendFill();
        }
        bytesPerRecord = (residentBytes() - before) / double(store.operations().size());
        benchmark::DoNotOptimize(store.operations().data());
    }
    state.SetItemsProcessed(state.iterations() * pw::PdfPageScan::MaxOperations);
    state.counters["bytes/record"] = bytesPerRecord;
    state.counters["sizeof state"] = double(sizeof(KVPDFGraphicState));
}
BENCHMARK(BM_RecordFullPage)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
