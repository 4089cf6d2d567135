// The process's resident memory as /proc/self/status gives it, and its peak started again, so
// that a benchmark's peak belongs to its own work and not to the making of its input.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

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
inline void giveBackFreedMemory() {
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
