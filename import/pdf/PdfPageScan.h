// PdfPageScan: what every store of one page's scan shares: the error list and the budgets of
// record memory and content bytes.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace pw {

// The page's store and the stores of its forms and pattern cells hold the same scan, so one
// budget bounds the memory of every record the page makes (a form's records where the form
// makes them, each copy of a pattern cell again; see recordBytes), one budget bounds the bytes its
// content streams decode to (a form drawn a thousand times is decoded a thousand times), and
// the page's problems gather in one list.
class PdfPageScan {
public:
    // The records of a page of 100,000 filled and stroked shapes, about 400,000, hold some
    // 370 MiB; a page whose records would hold more than this is hostile, and is stopped well
    // before the import process's address space (2 GiB) runs out.
    static constexpr int64_t MaxRecordBytes = int64_t{640} << 20;
    static constexpr int64_t MaxContentBytes = int64_t{128} << 20;

    explicit PdfPageScan(int64_t maxRecordBytes = MaxRecordBytes,
                         int64_t maxContentBytes = MaxContentBytes)
        : _recordBytesLeft(maxRecordBytes), _contentBytesLeft(maxContentBytes) {}

    // The user-visible problems, each listed once, in the order met.
    const QStringList& errors() const { return _errors; }
    // Lists `message` unless it is listed already.
    void addError(const QString& message);

    // Counts one more record of `bytes` (recordBytes); false, with the too-complex message,
    // when the budget cannot hold it or recording has stopped.
    bool takeOperation(int64_t bytes);
    int64_t operationCount() const { return _operationCount; }
    // Nothing more is recorded for the page; the too-complex message is listed.
    void stopRecording();
    bool isRecordingStopped() const { return _recordingStopped; }
    // Lists "The page is too complex: part of it was not imported." (once).
    void reportTooComplex();

    // Content bytes the page's streams may still decode to.
    int64_t contentBytesLeft() const { return _contentBytesLeft; }
    // Counts `bytes` decoded content bytes against the budget.
    void spendContentBytes(int64_t bytes) { _contentBytesLeft -= bytes; }

private:
    QStringList _errors;
    QSet<QString> _listed; // the entries of _errors, for the look-up
    int64_t _recordBytesLeft;
    int64_t _operationCount = 0;
    int64_t _contentBytesLeft;
    bool _recordingStopped = false;
};

} // namespace pw
