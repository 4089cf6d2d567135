// The reply of the import process: every field of every record survives the trip, and damaged
// replies are refused without a crash.
#include "import/conversion/PdfImportReply.h"
#include "import/pdf/PdfRecordCoding.h"
#include "platform/archives/KeyedArchiver.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/ResultValue.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

// Builds a small ICC gray profile in memory, with a D50 white point and a 2.2 gamma curve, and
// returns its bytes. The tone curve still belongs to the caller once the profile is made, so both
// handles are released here.
QByteArray grayProfile() {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsUInt32Number size = 0;
    // With a null buffer lcms writes nothing and reports the size needed; the second call then
    // fills a buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    return bytes;
}

QString matrixText(const pf::AffineTransform& m) {
    return QStringLiteral("[%1 %2 %3 %4 %5 %6]")
        .arg(m.m11)
        .arg(m.m12)
        .arg(m.m21)
        .arg(m.m22)
        .arg(m.tX)
        .arg(m.tY);
}

// Gives the colour space kind, the size of its ICC data, four components whatever the kind, and
// the alpha. The profile counts by its length, not its content.
QString colorText(const pw::PdfColor& color) {
    const auto& c = color.components();
    return QStringLiteral("%1/%2 (%3 %4 %5 %6) %7")
        .arg(int(color.colorSpace().kind()))
        .arg(color.colorSpace().iccProfileData().size())
        .arg(c[0])
        .arg(c[1])
        .arg(c[2])
        .arg(c[3])
        .arg(color.alpha());
}

QString pathText(const pf::PlatformPath& path) {
    QString text = QStringLiteral("rule %1:").arg(int(path.windingRule()));
    for (const pf::PathElement& e : path.elements()) {
        text += QStringLiteral(" %1").arg(int(e.type));
        // The points an element really uses: three for a curve, none for a close, one for the
        // others. Whatever lies in the unused slots stays out of the text, so it cannot make two
        // equal paths look different.
        const int used = e.type == pf::PathElementType::CurveTo     ? 3
                         : e.type == pf::PathElementType::ClosePath ? 0
                                                                    : 1;
        for (int i = 0; i < used; ++i)
            text += QStringLiteral(" %1,%2").arg(e.points[size_t(i)].x).arg(e.points[size_t(i)].y);
    }
    return text;
}

// Every field of a state, as text.
std::string stateText(const KVPDFGraphicState& s) {
    QStringList parts;
    parts << "ctm " + matrixText(s.currentMatrix());
    // A missing text matrix prints as "none", so losing one is told apart from getting an identity
    // matrix back.
    parts << "tm " + (s.textMatrix() ? matrixText(*s.textMatrix()) : "none");
    parts << "tlm " + (s.textLineMatrix() ? matrixText(*s.textLineMatrix()) : "none");
    parts << QStringLiteral("line %1 %2 %3 %4")
                 .arg(s.lineWidth())
                 .arg(s.lineCap())
                 .arg(s.lineJoin())
                 .arg(s.mitterLimit());
    // Dashes 3 and 1 with phase 0.5 give "dash 3 1 phase 0.5"; an empty array still leaves its
    // line with the phase.
    QStringList dashes;
    for (const float length : s.dashArray())
        dashes << QString::number(length);
    parts << "dash " + dashes.join(' ') + QStringLiteral(" phase %1").arg(s.dashPhase());
    parts << QStringLiteral("spaces %1 %2")
                 .arg(int(s.colorSpace().kind()))
                 .arg(int(s.strokeColorSpace().kind()));
    parts << "fill " + colorText(s.color()) << "stroke " + colorText(s.strokeColor());
    parts << "path " + pathText(s.bp());
    // The index of the value's alternative stands beside its number, so a parameter that comes
    // back as another type shows even when the number is the same.
    for (const auto& [key, value] : s.extGState())
        parts << QStringLiteral("param %1 %2 %3")
                     .arg(key)
                     .arg(value.index())
                     .arg(pw::floatValueOf(value));
    // A state may have no text, and a text may have no font; the font then prints as "none" with
    // size 0 instead of being dereferenced.
    if (const auto& text = s.attributedString()) {
        parts << QStringLiteral("text '%1' %2 %3 kern %4 words %5")
                     .arg(text->string(), text->font() ? text->font()->fontName() : "none")
                     .arg(text->font() ? text->font()->pointSize() : 0.0)
                     .arg(text->kerning())
                     .arg(text->wordSpacing());
        for (const pw::PdfAttributedString::PairKern& kern : text->pairKerns())
            parts << QStringLiteral("pair kern %1 %2").arg(kern.index).arg(kern.space);
    }
    parts << QStringLiteral("font '%1' %2").arg(s.fontName()).arg(s.fontSize());
    // Clips are compared by content here. Whether records share one path object does not show in
    // the text and is checked by pointer in the first test.
    for (const auto& clip : s.clippingPaths())
        parts << "clip " + pathText(*clip);
    parts << QStringLiteral("hint %1x%2 leading %3")
                 .arg(s.sizeHints().width)
                 .arg(s.sizeHints().height)
                 .arg(s.textLeading());
    // One pixel stands for the whole image: column 2 of row 1, the one richRecords() paints. An
    // image given to this function therefore needs at least three columns and two rows.
    if (!s.image().isNull())
        parts << QStringLiteral("image %1x%2 %3 %4")
                     .arg(s.image().pixelsWide())
                     .arg(s.image().pixelsHigh())
                     .arg(s.image().resolution())
                     .arg(s.image().pixelAt(2, 1), 8, 16);
    return parts.join('\n').toStdString();
}

// A page's worth of records touching every field.
std::vector<pw::PdfOperationRecord> richRecords() {
    // The resources are put into the store by hand under the names CS0, GS0, F1 and Im1, and the
    // content stream scanned below then picks them up by those names.
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});
    store.appendColorSpace(*pw::PdfColorSpace::iccBased(grayProfile()), "CS0");
    // The four values have four C++ types, float, string, bool and 64-bit integer, so the coding
    // of a parameter is tried with more than numbers.
    store.appendExtGState({{"ca", 0.5f}, {"BM", QString("Multiply")}, {"SA", true}, {"OPM", 1LL}},
                          "GS0");
    store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
    pf::Image image(3, 2, 144);
    // Steps down one row by bytesPerRow(), which holds even if rows are padded, then writes the
    // third 32-bit pixel. This is the pixel stateText() reads with pixelAt(2, 1).
    reinterpret_cast<uint32_t*>(image.bits() + image.bytesPerRow())[2] = 0xff336699;
    store.appendImage(image, "Im1");
    pwtest::PdfBuilder builder;
    const std::string xObject =
        builder.stream("", "<< /Type /XObject /Subtype /Image >>").unparse();
    // A failed scan is reported with EXPECT because gtest's ASSERT macros need a function that
    // returns void. The first clip is set outside any q/Q pair, so it stays in force to the end of
    // the content, while the 5 by 5 clip ends with its Q. The shading joins two functions at 0.4,
    // red to green and green to blue.
    EXPECT_TRUE(
        pwtest::scanContent(store,
                            "/CS0 cs 0.25 sc 0 0 1 RG /GS0 gs 2 w 1 J 2 j 4 M [3 1] 0.5 d "
                            "1 0 0 -1 0 792 cm 10 10 100 50 re W* n "
                            "0 0 m 10 0 20 5 30 30 c h 40 40 m 50 50 l f* "
                            "BT 3 Tc 14 TL /F1 12 Tf 2 0 0 2 72 700 Tm 2 Tw [(Hi) 50 ( yo)] TJ T* ET q /Im1 Do Q S "
                            "q 0 0 5 5 re W n /Sh sh Q",
                            builder.object(
                                "<< /XObject << /Im1 " + xObject + " >> /Shading << /Sh << "
                                "/ShadingType 3 /ColorSpace /DeviceRGB /Coords [1 2 0 3 4 5] "
                                "/Extend [false true] /Function << /FunctionType 3 /Domain [0 1] "
                                "/Bounds [0.4] /Encode [0 1 0 1] /Functions [<< /FunctionType 2 "
                                "/Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> << /FunctionType 2 "
                                "/Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>] >> >> >> >>")));
    return store.operations();
}

} // namespace

// Sends one filled reply through encoded() and decoded(), once with the records decoded and once
// with them kept coded, and compares both with the original. States are compared as text, so a
// failure shows which field differs.
TEST(PdfImportReply, EveryFieldSurvivesTheTrip) {
    pw::PdfImportReply reply;
    reply.facts.isProtected = false;
    reply.facts.pageCount = 3;
    reply.facts.pageSizes = {{612, 792}, {100, 50.5f}};
    reply.facts.metadata = QByteArray("<x/>");
    reply.facts.metadataFormatIsPdf = true;
    reply.parsed = true;
    reply.errors = {"first", "second"};
    reply.operations = richRecords();
    // This count and the index 9 used below follow from the content stream in richRecords(); a
    // change there that adds or drops a record moves them.
    ASSERT_EQ(reply.operations.size(), 11u);

    QString problem;
    const std::optional<pw::PdfImportReply> decoded =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(reply.encoded()), &problem);
    ASSERT_TRUE(decoded) << problem.toStdString();
    EXPECT_EQ(decoded->facts, reply.facts);
    EXPECT_TRUE(decoded->parsed);
    EXPECT_EQ(decoded->errors, reply.errors);
    // The loop indexes both vectors by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(decoded->operations.size(), reply.operations.size());
    for (size_t i = 0; i < reply.operations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded->operations[i].operation, reply.operations[i].operation);
        EXPECT_EQ(stateText(decoded->operations[i].graphicState),
                  stateText(reply.operations[i].graphicState));
        // The gradient is not part of stateText(), so it needs a comparison of its own.
        EXPECT_EQ(decoded->operations[i].graphicState.fillGradient(),
                  reply.operations[i].graphicState.fillGradient());
    }
    // Records that shared a clipping path share the decoded one.
    const auto& first = decoded->operations.front().graphicState.clippingPaths();
    const auto& last = decoded->operations.back().graphicState.clippingPaths();
    ASSERT_EQ(first.size(), 1u);
    // Index 9 is the record that carries the gradient painted by the sh operator.
    const std::optional<pw::PdfGradient>& gradient = decoded->operations[9].graphicState.fillGradient();
    ASSERT_TRUE(gradient);
    // Two functions meeting at 0.4 share their middle colour: red, green and blue make three
    // stops, not four. The start is not extended because the shading says /Extend [false true].
    EXPECT_EQ(gradient->stops.size(), 3u);
    EXPECT_FALSE(gradient->extendStart);
    // Compares pointers, not content: a decoder that made a separate path for each record would
    // pass the text comparison above and fail here.
    EXPECT_EQ(first[0].get(), last[0].get());
    // Kept coded, the records are the same each time they are read, and the reply holds no
    // decoded ones.
    const std::optional<pw::PdfImportReply> coded = pwtest::valueOrNone(pw::PdfImportReply::decoded(
        reply.encoded(), pw::PdfImportReply::RecordForm::Coded));
    ASSERT_TRUE(coded);
    EXPECT_TRUE(coded->operations.empty());
    ASSERT_EQ(coded->codedOperations.size(), reply.operations.size());
    // forEach() hands its records over as rvalues; the second round shows that this does not use
    // up the coded data.
    for (int reading = 0; reading < 2; ++reading) {
        size_t i = 0;
        coded->codedOperations.forEach([&](pw::PdfOperationRecord&& record) {
            // This leaves the lambda, not the test, and keeps the index in range should there be
            // too many records. Too few show in the count after the walk.
            ASSERT_LT(i, reply.operations.size());
            EXPECT_EQ(record.operation, reply.operations[i].operation) << i;
            EXPECT_EQ(stateText(record.graphicState), stateText(reply.operations[i].graphicState))
                << i;
            ++i;
        });
        EXPECT_EQ(i, reply.operations.size());
    }
    EXPECT_EQ(coded->codedOperations.decodedAll().size(), reply.operations.size());
    // Coded while its records are let go, the reply is the same bytes.
    pw::PdfImportReply letGo = reply;
    // The move is made from a copy, so the original is still whole for the comparison.
    EXPECT_EQ(std::move(letGo).encoded(), reply.encoded());
    // A reply without metadata or records.
    const std::optional<pw::PdfImportReply> plain =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(pw::PdfImportReply().encoded()));
    ASSERT_TRUE(plain);
    // Missing metadata has to come back as missing, not as an empty byte array.
    EXPECT_FALSE(plain->facts.metadata);
    EXPECT_TRUE(plain->operations.empty());
}

// The import program codes each record as its scan makes it and lets the record go: the reply
// is read as the one made of the same records held whole, even where a clipping path let go
// leaves its address to the next record's path, and parameter sets made apart but alike are
// written once.
TEST(PdfImportReply, RecordsCodedAsTheyAreMadeReadAsRecordsHeldWhole) {
    // One set of records for both: the records' colour profile carries the time it was made.
    const std::vector<pw::PdfOperationRecord> records = richRecords();
    pw::PdfImportReply whole;
    whole.operations = records;
    pw::PdfImportReply coded;
    // The coder lives inside the reply, so the records appended through this reference become part
    // of what coded.encoded() writes.
    pw::PdfImportReply::RecordCoder& coder = coded.recordCoder.emplace();
    for (const pw::PdfOperationRecord& record : records)
        coder.append(record);
    EXPECT_EQ(coded.encoded(), whole.encoded());
    // A temporary copy is encoded, so the path that may use up the reply runs while `coded` stays
    // intact for the next check.
    EXPECT_EQ(pw::PdfImportReply(coded).encoded(), whole.encoded());
    // Written as pieces, the records' chunks apart, the reply is the same bytes.
    EXPECT_EQ(pw::PdfImportReply(coded).encodedPieces().join(), whole.encoded());
    EXPECT_EQ(pw::PdfImportReply(whole).encodedPieces().join(), whole.encoded());

    // Each record with a clipping path and a parameter set of its own, let go once coded; the
    // same records sharing one parameter set.
    constexpr int Count = 200;
    KVPDFGraphicState shared;
    shared.setExtGState({{"ca", 0.5f}});
    // Codes Count records, each destroyed at the end of its pass. With ownParameters a record gets
    // a fresh parameter set equal to the shared one; without it the set copied from `shared`
    // stays.
    const auto codedRecords = [&](bool ownParameters) {
        pw::PdfImportReply reply;
        pw::PdfImportReply::RecordCoder& each = reply.recordCoder.emplace();
        for (int i = 0; i < Count; ++i) {
            pw::PdfOperationRecord record{pw::PdfOperationKind::fill, shared};
            // The width is different in each pass, from 1 to 200. If the coder knew paths by
            // address alone, a path placed where a destroyed one lay would be taken for the old
            // one, and a wrong width would be read back below.
            record.graphicState.setClippingPathArray({std::make_shared<const pf::PlatformPath>(
                pf::PlatformPath::rect({0, 0, float(1 + i), 1}))});
            if (ownParameters)
                record.graphicState.setExtGState({{"ca", 0.5f}});
            each.append(record);
        }
        return std::move(reply).encoded();
    };
    const QByteArray bytes = codedRecords(true);
    // Were equal parameter sets written once for each record that has its own, the first reply
    // would be longer than the second.
    EXPECT_EQ(bytes.size(), codedRecords(false).size());
    QString problem;
    const std::optional<pw::PdfImportReply> read =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(bytes), &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    ASSERT_EQ(read->operations.size(), size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const KVPDFGraphicState& state = read->operations[size_t(i)].graphicState;
        ASSERT_EQ(state.clippingPaths().size(), 1u);
        EXPECT_EQ(state.clippingPaths()[0]->bounds().size.width, float(1 + i)) << i;
        EXPECT_EQ(pw::floatValueForKey(state.extGState(), "ca"), 0.5f);
    }
}

// Tries cuts, changed bytes, a newer version and wrong lengths on a whole reply. Cuts and wrong
// lengths must be refused, while a changed byte may still give a readable reply, so there the
// result is dropped and what counts is that decoding returns.
TEST(PdfImportReply, DamagedRepliesAreRefused) {
    pw::PdfImportReply reply;
    reply.operations = richRecords();
    // At most 97 cuts of these bytes are tried, starting with the empty reply. For 1000 bytes the
    // step would be 1000 / 97 + 1 = 11, giving lengths 0, 11, 22 and so on to 990; the added 1
    // keeps the step above zero for short data.
    const QByteArray bytes = reply.encoded();
    // Cut anywhere, the reply is refused.
    for (qsizetype size = 0; size < bytes.size(); size += bytes.size() / 97 + 1)
        EXPECT_FALSE(pw::PdfImportReply::decoded(bytes.left(size))) << size;
    // Changed anywhere, it is read or refused, never more.
    for (qsizetype at = 0; at < bytes.size(); at += bytes.size() / 301 + 1) {
        QByteArray changed = bytes;
        // XOR with a value other than zero changes the byte whatever it held, so no round tests
        // the undamaged reply.
        changed[at] = char(changed[at] ^ 0x5a);
        (void)pw::PdfImportReply::decoded(changed);
    }

    // An archive that holds nothing but a version one above the current one. The message is
    // checked for the word "version", since a refusal over the absent fields would prove nothing
    // about the version check.
    pf::KeyedArchiver future;
    future.encodeInt32(pw::PdfImportReply::Version + 1, "version");
    const QByteArray archive = future.encodedData();
    QByteArray head(pw::PdfImportReply::HeadBytes, Qt::Uninitialized);
    // The head gives the archive's length as a 64-bit little-endian number; it must be right here,
    // or the reply would be refused before its version is read.
    qToLittleEndian<quint64>(quint64(archive.size()), head.data());
    QString problem;
    EXPECT_FALSE(pwtest::valueOrNone(pw::PdfImportReply::decoded(head + archive), &problem));
    EXPECT_TRUE(problem.contains("version")) << problem.toStdString();
    // Records longer or shorter than the archive says, or an archive said to run past the
    // reply, are refused; so is the archive alone, without the head.
    for (const QByteArray& damaged : {QByteArray(bytes + "x"), bytes.left(bytes.size() - 1),
                                      QByteArray(bytes).replace(0, 8, QByteArray(8, '\xff')),
                                      archive}) {
        // Cleared in each round so that a message left from the round before cannot pass for this
        // one. The eight 0xff bytes in the list state an archive length of 2^64 - 1, the largest
        // the head can hold.
        problem.clear();
        EXPECT_FALSE(pwtest::valueOrNone(pw::PdfImportReply::decoded(damaged), &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
}

// Works on the records' bytes alone, without the reply's head and archive, and holds decoded() and
// CodedRecords::checked() to the same verdict on the same bytes.
TEST(PdfImportReply, DamagedRecordsAreRefused) {
    using Coded = pw::PdfRecordCoding::CodedRecords;
    const QByteArray records = pw::PdfRecordCoding::encoded(richRecords());
    for (qsizetype size = 0; size < records.size(); size += 7) {
        EXPECT_FALSE(pw::PdfRecordCoding::decoded(records.left(size))) << size;
        EXPECT_FALSE(Coded::checked(records.left(size))) << size;
    }
    EXPECT_FALSE(pw::PdfRecordCoding::decoded(records + "x"));
    EXPECT_FALSE(Coded::checked(records + "x"));
    // Changed anywhere, records kept coded are let in exactly when they decode, and then read
    // again alike.
    for (qsizetype at = 0; at < records.size(); at += 7) {
        QByteArray changed = records;
        changed[at] = char(changed[at] ^ 0xff);
        const auto decoded = pw::PdfRecordCoding::decoded(changed);
        const auto coded = Coded::checked(changed);
        // Coded records are read later through calls that return no error here, so damage has to
        // be found by checked(). If it accepted more than decoded() does, the fault would surface
        // only in that later reading.
        ASSERT_EQ(bool(coded), bool(decoded)) << at;
        if (coded)
            EXPECT_EQ(coded->decodedAll().size(), decoded->size()) << at;
    }
    // A count far beyond the data is refused before anything is made.
    QString problem;
    // Four 0xff bytes read as a count of 4294967295 with nothing behind it.
    EXPECT_FALSE(pwtest::valueOrNone(
        pw::PdfRecordCoding::decoded(QByteArray("\xff\xff\xff\xff", 4)), &problem));
    EXPECT_EQ(problem, "count beyond the end of the data");
    // Pair kerns follow units of their text, each after the one before.
    using Kerns = std::vector<pw::PdfAttributedString::PairKern>;
    // The text "ab" has units 0 and 1. The first list points at unit 2, past the end; the second
    // goes back from 1 to 0; the third names unit 0 twice.
    for (const Kerns& kerns : {Kerns{{2, 1.0f}}, Kerns{{1, 1.0f}, {0, 1.0f}}, Kerns{{0, 1.0f}, {0, 2.0f}}}) {
        pw::PdfAttributedString text(QStringLiteral("ab"));
        text.setPairKerns(kerns);
        pw::PdfOperationRecord record;
        record.operation = pw::PdfOperationKind::text;
        record.graphicState.setAttributedString(text);
        // Encoding writes the kerns as they are given; the order is checked on decoding.
        EXPECT_FALSE(pwtest::valueOrNone(
            pw::PdfRecordCoding::decoded(pw::PdfRecordCoding::encoded({record})), &problem));
        EXPECT_EQ(problem, "pair kern out of order");
    }
}

namespace {

// What an image entry claims and what it carries. The size is written as given, so it can disagree
// with the deflated pixels.
struct Picture {
    int32_t wide, high;
    QByteArray deflated;
};

// Records whose only table entries are `pictures`, and no record.
QByteArray pictureTables(std::initializer_list<Picture> pictures) {
    QByteArray bytes;
    // Appends a value little-endian in the width of its own type, so the argument's type fixes the
    // layout: 0u takes four bytes and 72.0 takes eight. Sizes are cast to uint32_t for this
    // reason, as a qsizetype could take eight.
    const auto put = [&](auto value) {
        char le[sizeof value];
        qToLittleEndian(value, le);
        bytes.append(le, sizeof value);
    };
    // Three empty counts come before the count of images, and two more close the data after them.
    // The order has to match what decoded() reads.
    put(0u), put(0u), put(0u), put(uint32_t(pictures.size()));
    for (const Picture& picture : pictures) {
        put(picture.wide), put(picture.high), put(72.0);
        put(uint32_t(picture.deflated.size()));
        bytes += picture.deflated;
    }
    put(0u), put(0u);
    return bytes;
}

} // namespace

// Image pixels travel deflated: they are inflated only to the size the image states, and the
// images of one reply hold at most PdfRecordCoding::MaxImagePixels, counted before inflating.
TEST(PdfImportReply, ImagePixelsAreInflatedOnlyWithinTheirSizeAndBudget) {
    // Pixels take four bytes, so 4 by 3 makes 48 bytes and the 2000 by 2 strip 16000. qCompress()
    // puts the unpacked length in four bytes ahead of the deflated stream.
    const QByteArray grey = qCompress(QByteArray(4 * 3 * 4, '\x80'));
    const QByteArray strip = qCompress(QByteArray(2000 * 2 * 4, '\x80'));
    // The same pixels with their true sizes are accepted, so the refusals below come from what
    // each case changes.
    ASSERT_TRUE(pw::PdfRecordCoding::decoded(pictureTables({{4, 3, grey}, {2000, 2, strip}})));
    const QString mismatch = "image pixels do not match its size";
    const QString overBudget = "images beyond the pixels a reply may carry";
    // A 4 by 4 image needs 64 bytes, not 48. The 12 bytes kept by left(12) are the stated length
    // and 8 bytes of stream, and a single byte cannot even hold the length. 10033 squared is
    // 100661089 pixels and passes the budget, 10034 squared is 100681156 and does not, and 4000
    // pixels of strip push the smaller one over. If MaxImagePixels changes, these sizes have to
    // change with it.
    const struct {
        const char* name;
        QByteArray bytes;
        QString problem;
    } refused[] = {
        {"pixels of another size", pictureTables({{4, 4, grey}}), mismatch},
        {"pixels cut short", pictureTables({{4, 3, grey.left(12)}}), mismatch},
        {"no stated size", pictureTables({{4, 3, QByteArray("\x78", 1)}}), mismatch},
        {"an image within the budget without its pixels", pictureTables({{10033, 10033, grey}}),
         mismatch},
        {"an image over the budget", pictureTables({{10034, 10034, grey}}), overBudget},
        {"two images over the budget together",
         pictureTables({{2000, 2, strip}, {10033, 10033, grey}}), overBudget},
    };
    for (const auto& reply : refused) {
        SCOPED_TRACE(reply.name);
        QString problem;
        EXPECT_FALSE(pwtest::valueOrNone(pw::PdfRecordCoding::decoded(reply.bytes), &problem));
        // The exact message matters: the images over the budget also carry too few pixels, so
        // "mismatch" there would mean that inflating came before counting.
        EXPECT_EQ(problem, reply.problem);
    }
}
