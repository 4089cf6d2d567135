// Recording a PDF page up to its budget of reply bytes: the time per record and the memory the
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
    int64_t records = 0, replyBytes = 0;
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
        records = int64_t(store.operations().size());
        replyBytes = store.pageScan()->replyBytes();
        bytesPerRecord = (residentBytes() - before) / double(records);
        benchmark::DoNotOptimize(store.operations().data());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = double(records);
    // Memory held per record, beside the bytes it takes in the reply that the budget counts.
    state.counters["bytes/record"] = bytesPerRecord;
    state.counters["reply bytes/record"] = double(replyBytes) / double(records);
    state.counters["sizeof state"] = double(sizeof(KVPDFGraphicState));
}
BENCHMARK(BM_RecordFullPage)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
