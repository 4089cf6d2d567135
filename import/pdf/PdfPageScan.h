// PdfPageScan: what every store of one page's scan shares: the error list and the budgets of
// records and content bytes.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace pw {

// The page's store and the stores of its forms and pattern cells hold the same scan, so one
// budget bounds every record the page makes (a form's records where the form makes them, each
// copy of a pattern cell again), one budget bounds the bytes its
// content streams decode to (a form drawn a thousand times is decoded a thousand times), and
// the page's problems gather in one list. The work a page may cost is bounded as well, so that a
// hostile page ends in a few seconds rather than at the import process's time limit: the
// operators run, the forms and pattern cells entered (a form drawing ten forms drawing ten
// forms...) and the bytes resources such as colour profiles inflate to. A page over any budget
// stops recording and is reported as too complex.
class PdfPageScan {
public:
    static constexpr int MaxOperations = 200000;
    static constexpr int64_t MaxContentBytes = int64_t{128} << 20;
    static constexpr int64_t MaxOperators = 4000000;
    static constexpr int MaxNestedContents = 20000;
    static constexpr int64_t MaxResourceBytes = int64_t{256} << 20;

    explicit PdfPageScan(int maxOperations = MaxOperations,
                         int64_t maxContentBytes = MaxContentBytes)
        : _maxOperations(maxOperations), _contentBytesLeft(maxContentBytes) {}

    // The user-visible problems, each listed once, in the order met.
    const QStringList& errors() const { return _errors; }
    // Lists `message` unless it is listed already.
    void addError(const QString& message);

    // Counts one more record; false, with the too-complex message, once the budget is spent or
    // recording has stopped.
    bool takeOperation();
    int operationCount() const { return _operationCount; }
    // Nothing more is recorded for the page; the too-complex message is listed.
    void stopRecording();
    bool isRecordingStopped() const { return _recordingStopped; }
    // Lists "The page is too complex: part of it was not imported." (once).
    void reportTooComplex();

    // Counts one more operator run; false, with recording stopped, once the budget is spent.
    bool takeOperator();
    // Counts one more form or pattern cell entered; false, with recording stopped, once the
    // budget is spent.
    bool enterNestedContent();
    // Bytes the page's resources (colour profiles) may still inflate to, and their count.
    int64_t resourceBytesLeft() const { return _resourceBytesLeft; }
    void spendResourceBytes(int64_t bytes) { _resourceBytesLeft -= bytes; }

    // Content bytes the page's streams may still decode to.
    int64_t contentBytesLeft() const { return _contentBytesLeft; }
    // Counts `bytes` decoded content bytes against the budget.
    void spendContentBytes(int64_t bytes) { _contentBytesLeft -= bytes; }

private:
    QStringList _errors;
    QSet<QString> _listed; // the entries of _errors, for the look-up
    int _maxOperations;
    int _operationCount = 0;
    int64_t _contentBytesLeft;
    int64_t _operatorsLeft = MaxOperators;
    int _nestedContentsLeft = MaxNestedContents;
    int64_t _resourceBytesLeft = MaxResourceBytes;
    bool _recordingStopped = false;
};

} // namespace pw
