// PrintJobSubmitter: hands a PDF to the printing system as one job.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

namespace pf {

// One job: the PDF's bytes for the named printer (empty: the system's default printer).
struct PrintJob {
    QString printerName;
    QString title;
    QByteArray pdf;
    int copies = 1;
};

// The program submits through CUPS; tests give a fake that records the jobs.
class PrintJobSubmitter {
public:
    virtual ~PrintJobSubmitter() = default;

    // Submits the job; its identifier, or the reason there is none.
    virtual Result<int> submit(const PrintJob& job) = 0;

    // The CUPS submitter: the PDF goes to the scheduler as one document of one job; a job
    // that fails after it was created is cancelled.
    static PrintJobSubmitter& cups();
};

} // namespace pf
