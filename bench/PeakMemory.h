// The process's resident memory as /proc/self/status gives it, and its peak started again, so
// that a benchmark's peak belongs to its own work and not to the making of its input.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dlfcn.h>
#include <malloc.h>

#include <optional>

namespace pwbench {

// A field of /proc/self/status in KiB ("VmHWM" the peak resident size, "VmRSS" the current).
inline double statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Gives freed memory back to the system, so that the current resident size is what is held.
// The benchmarks' heap is jemalloc, which keeps freed pages resident for seconds and ignores
// malloc_trim: those pages would be reused unseen by the work measured next. Its arenas are
// purged through mallctl, looked up at run time so that glibc's heap (a sanitizer build) is
// trimmed instead.
inline void giveBackFreedMemory() {
    using Mallctl = int (*)(const char*, void*, size_t*, void*, size_t);
    // "arena.<MALLCTL_ARENAS_ALL>.purge": every arena's unused dirty pages.
    if (const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl")))
        mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    malloc_trim(0);
}

// Starts the peak resident size again from the current one.
inline bool resetPeak() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// The resident size now, in KiB, with the peak started again from it (freed memory given back
// first); nothing, and the benchmark skipped, where the peak cannot be started again.
inline std::optional<double> startPeakKiB(benchmark::State& state) {
    giveBackFreedMemory();
    const double start = statusKiB("VmRSS");
    if (resetPeak())
        return start;
    state.SkipWithError("the peak resident size cannot be reset");
    return std::nullopt;
}

} // namespace pwbench
