// PdfImportReply: what the import process sends back: the file's facts, the page's records and
// the problems met.
#pragma once

#include "import/pdf/PdfFileFacts.h"
#include "import/pdf/PdfOperationRecord.h"
#include "import/pdf/PdfRecordCoding.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

#include <optional>
#include <vector>

namespace pw {

// Travels as the length of a keyed archive (eight bytes, little-endian), the archive with a
// version and the records' length, then the records as PdfRecordCoding bytes. The records, most
// of a large page's reply, stay out of the archive: they are written as the coder made them and
// read where they arrived, never copied into an archive or out of one.
struct PdfImportReply {
    // Raised whenever the layout changes: a reply of another version is refused.
    static constexpr int32_t Version = 4;
    static constexpr qsizetype HeadBytes = 8;
    static constexpr int MaxErrors = 1000;

    PdfFileFacts facts;
    // A page was asked for and its scan completed.
    bool parsed = false;
    QStringList errors;
    std::vector<PdfOperationRecord> operations;
    // The records, when they were asked to stay coded (RecordForm::Coded); `operations` is then
    // empty.
    PdfRecordCoding::CodedRecords codedOperations;

    enum class RecordForm { Decoded, Coded };

    // Codes records one at a time, as a scan makes them, for a reply whose records are never
    // all held decoded (the import program's own): encoded() gives the bytes it would give
    // the same records in `operations`.
    class RecordCoder {
    public:
        void append(const PdfOperationRecord& record);

    private:
        friend struct PdfImportReply;
        PdfRecordCoding::Encoder _records;
        QStringList _fontFamilies; // of the records' text, each once
    };
    // The records coded as they were made, in place of `operations`; none for a reply of
    // decoded records.
    std::optional<RecordCoder> recordCoder;


    QByteArray encoded() const&;
    // The same bytes, the records let go once they are coded and before the archive is made
    // around them: a large page's records, pictures and all, are not held beside its bytes.
    QByteArray encoded() &&;
    // The same bytes as pieces to be written one after another, the records' chunks as their
    // coder made them, never joined into one block.
    QByteArrayList encodedPieces() &&;
    // The reply, or the reason when the data is not a reply of this version or is damaged in
    // any way. The records are read in place from `data`, whose archive goes before they are
    // decoded (or checked, kept coded): a caller that moves its only copy in has no copy made.
    static pf::Result<PdfImportReply> decoded(QByteArray data,
                                              RecordForm form = RecordForm::Decoded);
};

} // namespace pw
