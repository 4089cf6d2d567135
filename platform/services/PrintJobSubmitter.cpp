// Print jobs through CUPS: create the job, stream the PDF as its one document, finish it.
#include "platform/services/PrintJobSubmitter.h"

#include <cups/cups.h>

#include <algorithm>

namespace pf {

namespace {

class CupsPrintJobSubmitter final : public PrintJobSubmitter {
public:
    std::optional<int> submit(const PrintJob& job, QString* error) override;
};

QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// The printer's name, or the default destination's when none is named.
QByteArray destinationName(const QString& printerName) {
    if (!printerName.isEmpty())
        return printerName.toUtf8();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    QByteArray name = dest ? QByteArray(dest->name) : QByteArray();
    cupsFreeDests(count, dests);
    return name;
}

std::optional<int> CupsPrintJobSubmitter::submit(const PrintJob& job, QString* error) {
    const auto failed = [error](const QString& reason) -> std::optional<int> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QByteArray printer = destinationName(job.printerName);
    if (printer.isEmpty())
        return failed(QStringLiteral("No printer is available"));
    const QByteArray title = job.title.toUtf8();
    const QByteArray copies = QByteArray::number(std::clamp(job.copies, 1, 999));
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("copies", copies.constData(), 0, &options);
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(),
                                    optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return failed(lastCupsError());
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), jobId, title.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.pdf.constData(),
                                        size_t(job.pdf.size())) == HTTP_STATUS_CONTINUE;
    sent = sent && cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) == IPP_STATUS_OK;
    if (!sent) {
        const QString reason = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), jobId, 0);
        return failed(reason);
    }
    return jobId;
}

} // namespace

PrintJobSubmitter& PrintJobSubmitter::cups() {
    static CupsPrintJobSubmitter submitter;
    return submitter;
}

} // namespace pf
