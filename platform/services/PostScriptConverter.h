// Converts EPS data to PDF with ghostscript, run as a child process under time and memory limits.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pf {

class PostScriptConverter {
public:
    // Longest a conversion may run: EPS is a program, and an untrusted one may never end.
    static constexpr int DefaultTimeoutMs = 30000;
    // Processor time a conversion may spend, the bound a busy program meets first: converting
    // even a large honest EPS takes a fraction of it.
    static constexpr int DefaultCpuSeconds = 4;
    // Address space ghostscript may use: a program can allocate without end.
    static constexpr int64_t DefaultMemoryBytes = int64_t{1} << 30;
    // Largest PDF accepted from a conversion: a small program can write a huge document, which
    // ghostscript is stopped from writing past this size.
    static constexpr qint64 MaxPdfBytes = qint64{256} << 20;

    // True when the data is Encapsulated PostScript: the text form ("%!PS-Adobe-" with "EPSF"
    // on the first line) or the binary DOS form (header C5 D0 D3 C6).
    static bool looksLikeEps(const QByteArray& data);

    // The PDF made from the EPS data (one page cropped to its bounding box), or the reason there
    // is none when ghostscript is missing, fails, produces no PDF (or one larger than
    // MaxPdfBytes), runs out of time, processor time (the data is "too complex") or memory.
    // ghostscript runs with -dSAFER and a temporary folder of its own, so the program cannot
    // touch files but that folder's, which holds nothing and goes with the conversion.
    static Result<QByteArray> convertToPdf(const QByteArray& eps, int timeoutMs = DefaultTimeoutMs,
                                           int64_t memoryBytes = DefaultMemoryBytes,
                                           int cpuSeconds = DefaultCpuSeconds);
};

} // namespace pf
