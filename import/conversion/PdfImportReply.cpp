// The import process's reply as a keyed archive, read as untrusted data.
#include "import/conversion/PdfImportReply.h"

#include "import/pdf/PdfRecordCoding.h"
#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/services/Localization.h"

#include <QtEndian>

namespace pw {

namespace {

// Eight bytes a page, width then height as little-endian floats, so three pages give 24 bytes. The
// loop writes every byte of the uninitialized block. sizesFromBytes is the reverse and must change
// together with it.
QByteArray sizesAsBytes(const std::vector<pf::Size>& sizes) {
    QByteArray bytes(qsizetype(sizes.size()) * 8, Qt::Uninitialized);
    char* p = bytes.data();
    for (const pf::Size& size : sizes) {
        qToLittleEndian(size.width, p);
        qToLittleEndian(size.height, p + 4);
        p += 8;
    }
    return bytes;
}

// Throws for a length that is no multiple of 8 or that holds more sizes than pages: with a page
// count of 2, 20 bytes fail the first test and 24 bytes, three sizes, the second. Fewer sizes than
// pages are accepted, so a reader must not index the result by page number unchecked.
std::vector<pf::Size> sizesFromBytes(const QByteArray& bytes, int pageCount) {
    if (bytes.size() % 8 != 0 || bytes.size() / 8 > std::min(pageCount, PdfFileFacts::MaxPageSizes))
        throw pf::ArchiveError("page sizes do not match the page count");
    std::vector<pf::Size> sizes;
    for (const char* p = bytes.constData(); p < bytes.constData() + bytes.size(); p += 8)
        sizes.push_back({qFromLittleEndian<float>(p), qFromLittleEndian<float>(p + 4)});
    return sizes;
}

// Null gives an empty list. A wrong type or too long a list throws, which decoded() turns into a
// failure of the whole reply.
QStringList stringsOf(const pf::ArchiveValue& value) {
    QStringList strings;
    if (value.isNull())
        return strings;
    const pf::ArchiveValue::Array* array = value.get<pf::ArchiveValue::Array>();
    if (!array || array->size() > size_t(PdfImportReply::MaxErrors))
        throw pf::ArchiveError("errors: not a list of at most 1000 strings");
    for (const pf::ArchiveValue& member : *array) {
        const QString* text = member.get<QString>();
        if (!text)
            throw pf::ArchiveError("errors: a member is not a string");
        strings << *text;
    }
    return strings;
}

// Notes the family of the font a text record is set in (each once, in the order met): the
// programs of those kept travel with the reply.
void noteFontFamily(const PdfOperationRecord& record, QStringList& families) {
    const auto& text = record.graphicState.attributedString();
    // Text without an attributed string or a font names no family, so it is passed over before the
    // font is dereferenced.
    if (record.operation != PdfOperationKind::text || !text || !text->font())
        return;
    const QString& family = text->font()->file().family;
    if (!families.contains(family))
        families.append(family);
}

// The programs of the kept fonts among `families`: the parent keeps them too before it reads
// the records.
pf::ArchiveValue::Array keptFontsOf(const QStringList& families) {
    // A family without a kept program adds nothing, so the result can be shorter than `families`
    // and its positions do not match.
    pf::ArchiveValue::Array programs;
    for (const QString& family : families)
        if (std::optional<QByteArray> program = pf::KeptFonts::programOf(family))
            programs.emplace_back(std::move(*program));
    return programs;
}

// For records held in `operations`; a RecordCoder has gathered its families while appending and
// needs no second pass.
pf::ArchiveValue::Array keptFontsOf(const std::vector<PdfOperationRecord>& operations) {
    QStringList families;
    for (const PdfOperationRecord& record : operations)
        noteFontFamily(record, families);
    return keptFontsOf(families);
}

// Keeps the reply's fonts; a font refused is one of the reply's errors.
void keepFonts(const pf::ArchiveValue& value, QStringList* errors) {
    // archived() leaves the key out when there are no kept fonts, so null is an ordinary reply.
    if (value.isNull())
        return;
    const pf::ArchiveValue::Array* programs = value.get<pf::ArchiveValue::Array>();
    if (!programs || programs->size() > size_t(pf::KeptFonts::MaxFonts))
        throw pf::ArchiveError("keptFonts: not a list of fonts");
    for (const pf::ArchiveValue& member : *programs) {
        const QByteArray* program = member.get<QByteArray>();
        if (!program)
            throw pf::ArchiveError("keptFonts: a member is not data");
        // A refused font, shown by an empty family, does not end the loop or fail the reply. Once
        // the error list is full, further refusals go unreported, which keeps the list within its
        // bound.
        const pf::KeptFonts::Kept kept = pf::KeptFonts::keep(*program);
        if (kept.family.isEmpty() && errors->size() < PdfImportReply::MaxErrors)
            errors->append(pf::localizedString("A font the file embeds was refused, as %1: its "
                                               "text is set in another font")
                               .arg(kept.error));
    }
}

// The reply's archive, its records (`recordBytes` long) to follow it.
QByteArray archived(const PdfImportReply& reply, int64_t recordBytes,
                    pf::ArchiveValue::Array keptFonts) {
    pf::KeyedArchiver coder;
    coder.encodeInt32(PdfImportReply::Version, "version");
    coder.encodeBool(reply.facts.isProtected, "isProtected");
    coder.encodeInt32(reply.facts.pageCount, "pageCount");
    coder.encodeBytes(sizesAsBytes(reply.facts.pageSizes), "pageSizes");
    // The key is written for present metadata alone, so the reader can tell none from an empty
    // block.
    if (reply.facts.metadata)
        coder.encodeBytes(*reply.facts.metadata, "metadata");
    coder.encodeBool(reply.facts.metadataFormatIsPdf, "metadataFormatIsPdf");
    coder.encodeBool(reply.parsed, "parsed");
    pf::ArchiveValue::Array list;
    // Cut to the same bound stringsOf() enforces: one message more and the parent would refuse the
    // entire reply.
    for (const QString& message : reply.errors.mid(0, PdfImportReply::MaxErrors))
        list.emplace_back(message);
    coder.encodeValue(pf::ArchiveValue(std::move(list)), "errors");
    coder.encodeInt64(recordBytes, "operationsBytes");
    if (!keptFonts.empty())
        coder.encodeValue(pf::ArchiveValue(std::move(keptFonts)), "keptFonts");
    return coder.encodedData();
}

// The head and the archive, then the records' pieces.
QByteArrayList withArchive(const PdfImportReply& reply, QByteArrayList records,
                           pf::ArchiveValue::Array keptFonts) {
    // The total is needed before the archive is coded, because the archive itself carries the
    // records' length.
    int64_t recordBytes = 0;
    for (const QByteArray& piece : records)
        recordBytes += piece.size();
    const QByteArray archive = archived(reply, recordBytes, std::move(keptFonts));
    QByteArray head(PdfImportReply::HeadBytes, Qt::Uninitialized);
    // The head gives the archive's length in little-endian order, so the reader can find where the
    // archive ends and the records begin.
    qToLittleEndian<quint64>(quint64(archive.size()), head.data());
    // Head and archive become the first piece; the record pieces stay separate blocks, in order.
    records.prepend(head + archive);
    return records;
}

} // namespace

// The record is coded and its font family noted at once, so the caller need not keep the record
// for the reply's sake.
void PdfImportReply::RecordCoder::append(const PdfOperationRecord& record) {
    _records.append(record);
    noteFontFamily(record, _fontFamilies);
}

// Leaves the reply as it was, so records and their coded bytes exist side by side while it runs.
// The overload for an expiring reply gives its records up instead.
QByteArray PdfImportReply::encoded() const& {
    if (recordCoder)
        return withArchive(*this, {recordCoder->_records.bytes()},
                           keptFontsOf(recordCoder->_fontFamilies))
            .join();
    return withArchive(*this, {PdfRecordCoding::encoded(operations)}, keptFontsOf(operations))
        .join();
}

QByteArray PdfImportReply::encoded() && {
    return std::move(*this).encodedPieces().join();
}

QByteArrayList PdfImportReply::encodedPieces() && {
    if (recordCoder) {
        // Pieces and families are both taken out before the reset, which destroys the coder that
        // held them.
        QByteArrayList records = std::move(recordCoder->_records).finishedPieces();
        const QStringList families = std::exchange(recordCoder->_fontFamilies, {});
        recordCoder.reset();
        return withArchive(*this, std::move(records), keptFontsOf(families));
    }
    QByteArray records = PdfRecordCoding::encoded(operations);
    // The fonts are found by walking `operations`, so this has to come before the records are let
    // go.
    pf::ArchiveValue::Array keptFonts = keptFontsOf(operations);
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity;
    // the decoded records are gone before the archive is built.
    std::vector<PdfOperationRecord>().swap(operations);
    return withArchive(*this, {std::move(records)}, std::move(keptFonts));
}

pf::Result<PdfImportReply> PdfImportReply::decoded(QByteArray data, RecordForm form) {
    try {
        // Also keeps the subtraction below from going negative, which as an unsigned number would
        // let a huge archive length through.
        if (data.size() < HeadBytes)
            return pf::Failure{QStringLiteral("no head")};
        const quint64 archiveBytes = qFromLittleEndian<quint64>(data.constData());
        if (archiveBytes > quint64(data.size() - HeadBytes))
            return pf::Failure{QStringLiteral("the archive runs past the reply")};
        PdfImportReply reply;
        int64_t recordBytes = 0;
        {
            // The unarchiver and its archive bytes live in this block alone and are gone before
            // the records are decoded.
            pf::KeyedUnarchiver coder(data.mid(HeadBytes, qsizetype(archiveBytes)));
            const int32_t version = coder.decodeInt32ForKey("version");
            // Checked ahead of the other keys, so an archive of another version is not read by
            // this version's rules.
            if (version != Version)
                return pf::Failure{
                    QStringLiteral("reply version %1, not %2").arg(version).arg(Version)};
            reply.facts.isProtected = coder.decodeBoolForKey("isProtected", true);
            reply.facts.pageCount = coder.decodeInt32ForKey("pageCount");
            if (reply.facts.pageCount < 0)
                return pf::Failure{QStringLiteral("negative page count")};
            reply.facts.pageSizes =
                sizesFromBytes(coder.decodeBytesForKey("pageSizes"), reply.facts.pageCount);
            if (coder.containsValueForKey("metadata"))
                reply.facts.metadata = coder.decodeBytesForKey("metadata");
            reply.facts.metadataFormatIsPdf = coder.decodeBoolForKey("metadataFormatIsPdf");
            reply.parsed = coder.decodeBoolForKey("parsed");
            // Has to come before keepFonts(), which appends to this list: assigned afterwards, it
            // would wipe out the refused fonts' messages.
            reply.errors = stringsOf(coder.decodeValueForKey("errors"));
            // No records part is -1 bytes long, so that value fails the length check below.
            recordBytes = coder.decodeInt64ForKey("operationsBytes", -1);
            keepFonts(coder.decodeValueForKey("keptFonts"), &reply.errors);
        }
        const qsizetype recordsStart = HeadBytes + qsizetype(archiveBytes);
        // The length must match exactly: with 1000 given, both 999 and 1001 bytes after the
        // archive are refused, so neither a cut reply nor trailing bytes get through.
        if (recordBytes != data.size() - recordsStart)
            return pf::Failure{QStringLiteral("operations: not the length the archive gives")};
        // The head and the archive go from the front of the only copy, which then holds the
        // records alone: a large page's reply is the largest block the import holds.
        QByteArray records = std::move(data);
        records.remove(0, recordsStart);
        // For this form the records are checked but stay coded, and `operations` is left empty.
        if (form == RecordForm::Coded) {
            pf::Result<PdfRecordCoding::CodedRecords> coded =
                PdfRecordCoding::CodedRecords::checked(std::move(records));
            if (!coded)
                return pf::Failure{QStringLiteral("operations: %1").arg(coded.error())};
            reply.codedOperations = std::move(coded).value();
            return reply;
        }
        pf::Result<std::vector<PdfOperationRecord>> operations = PdfRecordCoding::decoded(records);
        if (!operations)
            return pf::Failure{QStringLiteral("operations: %1").arg(operations.error())};
        reply.operations = std::move(operations).value();
        return reply;
    } catch (const pf::ArchiveError& damaged) {
        // The helpers above throw on malformed values; here that becomes the same kind of failure
        // as the explicit returns, so callers handle one form of error.
        return pf::Failure{QString::fromUtf8(damaged.what())};
    }
}

} // namespace pw
