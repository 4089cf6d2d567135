// PdfRecordCoding: operation records as bytes, for the reply of the import process.
#pragma once

#include "import/pdf/PdfOperationRecord.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pw {

// A compact little-endian layout: tables of what records share (colour spaces with their ICC
// profiles, clipping paths, parameter sets, images with their pixels deflated, strings), then
// each record's state with indexes into them. Sharing survives the trip: records that shared a clipping path share the
// decoded one.
class PdfRecordCoding {
public:
    // The pixels of all the images one reply carries: each is held whole, four bytes a pixel,
    // by the import program and again by the program that reads the reply (384 MiB).
    static constexpr int64_t MaxImagePixels = int64_t{96} << 20;

    static QByteArray encoded(const std::vector<PdfOperationRecord>& records);

    // The bytes records take in encoded(), counted one record at a time as they are made: its
    // state, and what it adds to the shared tables (an image, a clipping path, a text met for
    // the first time). The sum over records is encoded()'s size but for the tables' counts and
    // the record count (24 bytes).
    class Measure {
    public:
        Measure();
        ~Measure();
        int64_t bytesOf(const KVPDFGraphicState& state);
        // The pixels of the images the states measured so far hold, each counted once.
        int64_t imagePixels() const;

    private:
        struct SharedTables;
        std::unique_ptr<SharedTables> _tables;
    };

    // The records, or the reason when the bytes are not such records:
    // short or trailing bytes, an index or count out of range, an unknown operation, element
    // or value kind, an image whose size does not match its pixels, a profile lcms2 refuses.
    // Counts are checked against the bytes left before anything is allocated.
    static pf::Result<std::vector<PdfOperationRecord>> decoded(const QByteArray& bytes);
};

} // namespace pw
