// Print jobs through CUPS: create the job, stream the PDF as its one document, finish it.
#include "platform/services/PrintJobSubmitter.h"

#include "platform/services/ModuleLoading.h"

#include <cups/cups.h>

#include <algorithm>

namespace pf {

namespace {

// CUPS and the libraries under it are opened with the first print job, not at every start.
struct Cups {
    // cupsLibrary() fills this struct by position, so the order of the fields must match the order
    // of its initializer list; the types come from the CUPS declarations themselves.
    decltype(&cupsLastErrorString) lastErrorString;
    decltype(&cupsGetDests2) getDests2;
    decltype(&cupsGetDest) getDest;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsAddOption) addOption;
    decltype(&cupsFreeOptions) freeOptions;
    decltype(&cupsCreateJob) createJob;
    decltype(&cupsStartDocument) startDocument;
    decltype(&cupsWriteRequestData) writeRequestData;
    decltype(&cupsFinishDocument) finishDocument;
    decltype(&cupsCancelJob2) cancelJob2;
};

// The functions, or the reason the library cannot be opened.
Result<const Cups*> cupsLibrary() {
    // Both statics are set up once, on the first call, and in this order, because the lookups
    // below need the library object.
    static LibraryOnDemand library(PW_CUPS_SONAME);
    static const Cups functions{PF_LIBRARY_FUNCTION(library, cupsLastErrorString),
                                PF_LIBRARY_FUNCTION(library, cupsGetDests2),
                                PF_LIBRARY_FUNCTION(library, cupsGetDest),
                                PF_LIBRARY_FUNCTION(library, cupsFreeDests),
                                PF_LIBRARY_FUNCTION(library, cupsAddOption),
                                PF_LIBRARY_FUNCTION(library, cupsFreeOptions),
                                PF_LIBRARY_FUNCTION(library, cupsCreateJob),
                                PF_LIBRARY_FUNCTION(library, cupsStartDocument),
                                PF_LIBRARY_FUNCTION(library, cupsWriteRequestData),
                                PF_LIBRARY_FUNCTION(library, cupsFinishDocument),
                                PF_LIBRARY_FUNCTION(library, cupsCancelJob2)};
    // The table is handed out only when complete() holds. It is static, so the pointer stays valid
    // after the return.
    if (library.complete())
        return &functions;
    return Failure{library.unavailable(QStringLiteral("printing"))};
}

class CupsPrintJobSubmitter final : public PrintJobSubmitter {
public:
    Result<int> submit(const PrintJob& job) override;
};

QString lastCupsError(const Cups& cups) {
    return QString::fromUtf8(cups.lastErrorString());
}

// The printer's name, or the default destination's when none is named.
QByteArray destinationName(const Cups& cups, const QString& printerName) {
    if (!printerName.isEmpty())
        return printerName.toUtf8();
    cups_dest_t* dests = nullptr;
    const int count = cups.getDests2(CUPS_HTTP_DEFAULT, &dests);
    // A null name and a null instance ask for the default destination. Without one the result is
    // null and the name stays empty, which submit() turns into a failure.
    const cups_dest_t* dest = cups.getDest(nullptr, nullptr, count, dests);
    // The name is copied here because `dest` points into the array that the next line frees.
    QByteArray name = dest ? QByteArray(dest->name) : QByteArray();
    cups.freeDests(count, dests);
    return name;
}

Result<int> CupsPrintJobSubmitter::submit(const PrintJob& job) {
    const Result<const Cups*> library = cupsLibrary();
    if (!library)
        return Failure{library.error()};
    const Cups& cups = *library.value();
    const QByteArray printer = destinationName(cups, job.printerName);
    if (printer.isEmpty())
        return Failure{QStringLiteral("No printer is available")};
    const QByteArray title = job.title.toUtf8();
    // Copies are forced into 1 to 999: 0 becomes 1 and 5000 becomes 999.
    const QByteArray copies = QByteArray::number(std::clamp(job.copies, 1, 999));
    cups_option_t* options = nullptr;
    // Starting from a count of 0 and a null array, this allocates the list and returns its new
    // length, which createJob and freeOptions both need.
    int optionCount = cups.addOption("copies", copies.constData(), 0, &options);
    const int jobId = cups.createJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(),
                                     optionCount, options);
    // Freed before the check of the job's identifier, so that success and failure both release the
    // list.
    cups.freeOptions(optionCount, options);
    if (jobId <= 0)
        return Failure{lastCupsError(cups)};
    // Each step runs only if the one before it succeeded, so after a failure the last CUPS error
    // is still that of the failed step. The final 1 marks this as the job's last document.
    bool sent = cups.startDocument(CUPS_HTTP_DEFAULT, printer.constData(), jobId, title.constData(),
                                   CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    sent = sent && cups.writeRequestData(CUPS_HTTP_DEFAULT, job.pdf.constData(),
                                         size_t(job.pdf.size())) == HTTP_STATUS_CONTINUE;
    sent = sent && cups.finishDocument(CUPS_HTTP_DEFAULT, printer.constData()) == IPP_STATUS_OK;
    if (!sent) {
        // Read before the cancel, which is a CUPS request itself and would replace the last error.
        const QString reason = lastCupsError(cups);
        // The job already exists on the scheduler and would stay there without its document. The 0
        // cancels it without purging it.
        cups.cancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), jobId, 0);
        return Failure{reason};
    }
    return jobId;
}

} // namespace

PrintJobSubmitter& PrintJobSubmitter::cups() {
    // Built on the first call and holding no state; CUPS itself is not opened until submit() runs.
    static CupsPrintJobSubmitter submitter;
    return submitter;
}

} // namespace pf
