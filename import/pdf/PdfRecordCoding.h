// PdfRecordCoding: operation records as bytes, for the reply of the import process.
#pragma once

#include "import/pdf/PdfOperationRecord.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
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

    // Codes records one at a time, as a scan makes them, into the bytes encoded() gives them
    // all: a record may be let go once appended. The records' bytes are held in chunks, which
    // are not copied as they grow, and the shared tables hold what they index.
    class Encoder {
    public:
        Encoder();
        Encoder(const Encoder& other);
        Encoder& operator=(const Encoder& other);
        Encoder(Encoder&&) noexcept;
        Encoder& operator=(Encoder&&) noexcept;
        ~Encoder();

        void append(const PdfOperationRecord& record);
        size_t size() const { return _count; }
        // encoded() of the records appended.
        QByteArray bytes() const;
        // The same, the encoder left without records: each chunk is let go once copied.
        QByteArray finished() &&;
        // The same bytes as pieces to be written one after another, the chunks as they were
        // made and not copied; the encoder is left without records.
        QByteArrayList finishedPieces() &&;

    private:
        QByteArray joined(std::vector<QByteArray> chunks) const;

        static constexpr qsizetype ChunkBytes = qsizetype{4} << 20;
        static constexpr qsizetype ChunkSlack = qsizetype{64} << 10; // most records fit in it
        struct HeldTables;
        std::unique_ptr<HeldTables> _tables;
        std::vector<QByteArray> _chunks;
        uint32_t _count = 0;
    };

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

    // Records kept as their bytes and decoded one at a time whenever they are read: a large
    // page's records decoded take some three times their bytes, and the elements made of them
    // as much again. The bytes are checked whole when taken in, as decoded() checks them.
    class CodedRecords {
    public:
        using RecordVisitor = std::function<void(PdfOperationRecord&&)>;

        CodedRecords(); // no records
        // The records, or the reason the bytes are not records (as decoded() gives it).
        static pf::Result<CodedRecords> checked(QByteArray bytes);

        size_t size() const { return _count; }
        bool empty() const { return _count == 0; }
        qsizetype byteCount() const { return _bytes.size(); }
        // Hands each record in turn to `visit`, decoded anew: what it does not keep goes
        // before the next is decoded.
        void forEach(const RecordVisitor& visit) const;
        std::vector<PdfOperationRecord> decodedAll() const;

    private:
        struct Tables; // the shared tables, decoded once
        std::shared_ptr<const Tables> _tables;
        QByteArray _bytes;
        qsizetype _start = 0; // of the first record
        uint32_t _count = 0;
    };
};

} // namespace pw
