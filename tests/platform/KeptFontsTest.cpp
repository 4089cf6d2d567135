// Kept fonts: named by their content, so that subsets of one name never meet, and refused when
// their name is not their own.
#include "platform/graphics/CompactFontWrapping.h"
#include "platform/graphics/KeptFonts.h"

#include <QFile>
#include <QtEndian>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Type 1 programs as PDF files embed them: clear text, then the encrypted part.
QByteArray regular() {
    return fileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
}

QByteArray bold() {
    return fileBytes("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.t1");
}

// Where an sfnt program's table directory records `tag`: -1 where it has none.
qsizetype tableRecord(const QByteArray& program, const char* tag) {
    const int count = qFromBigEndian<quint16>(program.constData() + 4);
    for (int i = 0; i < count; ++i)
        if (program.mid(12 + 16 * i, 4) == tag)
            return 12 + 16 * i;
    return -1;
}

QByteArray tableOf(const QByteArray& program, const char* tag) {
    const qsizetype record = tableRecord(program, tag);
    if (record < 0)
        return {};
    return program.mid(qFromBigEndian<quint32>(program.constData() + record + 8),
                       qFromBigEndian<quint32>(program.constData() + record + 12));
}

// OpenType programs with CFF outlines, and their bare CFF programs as ghostscript embeds them.
QByteArray openTypeRegular() {
    return fileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
}

QByteArray openTypeBold() {
    return fileBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf");
}

QByteArray trueTypeRegular() {
    return fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QByteArray trueTypeBold() {
    return fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

// Each kind of program kept, a regular and a bold of one name.
struct KindOfProgram {
    const char* name;
    QByteArray regular;
    QByteArray bold;
};

std::vector<KindOfProgram> kindsOfProgram() {
    return {
        {"Type 1", regular(), bold()},
        {"bare CFF", tableOf(openTypeRegular(), "CFF "), tableOf(openTypeBold(), "CFF ")},
        {"OpenType CFF", openTypeRegular(), openTypeBold()},
        {"TrueType", trueTypeRegular(), trueTypeBold()},
    };
}

} // namespace

// Two programs of one name (two files' subsets of one font) get families of their own, each
// set in its own glyphs; the same program gets the same family again; of each kind kept.
TEST(KeptFonts, ProgramsOfOneNameKeepFamiliesOfTheirOwn) {
    for (const KindOfProgram& kind : kindsOfProgram()) {
        SCOPED_TRACE(kind.name);
        ASSERT_FALSE(kind.regular.isEmpty() || kind.bold.isEmpty())
            << "fonts-urw-base35 and fonts-dejavu-core are installed";
        const std::optional<QByteArray> first = pf::KeptFonts::named(kind.regular, "ABCDEF+Subset");
        const std::optional<QByteArray> second = pf::KeptFonts::named(kind.bold, "Subset");
        ASSERT_TRUE(first && second);
        const pf::KeptFonts::Kept a = pf::KeptFonts::keep(*first);
        const pf::KeptFonts::Kept b = pf::KeptFonts::keep(*second);
        ASSERT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << (a.error + b.error).toStdString();
        EXPECT_TRUE(a.family.startsWith("ABCDEFSubset ")) << a.family.toStdString();
        EXPECT_NE(a.family, b.family);
        EXPECT_EQ(pf::KeptFonts::keep(*first).family, a.family);
        EXPECT_EQ(pf::KeptFonts::programOf(a.family), *first);
        EXPECT_TRUE(QFontDatabase::families().contains(b.family));
        const QRawFont thin(pf::KeptFonts::filePathOf(a.family), 100);
        const QRawFont heavy(pf::KeptFonts::filePathOf(b.family), 100);
        EXPECT_EQ(thin.familyName(), a.family);
        EXPECT_NE(thin.advancesForGlyphIndexes(thin.glyphIndexesForString("m")),
                  heavy.advancesForGlyphIndexes(heavy.glyphIndexesForString("m")));
    }
}

// A TrueType or OpenType program is kept with the character map and advances it is given: each
// character sets the glyph the map gives (the file's glyph for that text) as wide as the file
// draws it, no other character sets any, and no substitution or kerning changes the glyphs or
// their places.
TEST(KeptFonts, SfntProgramsSetTheCharactersTheirMapGives) {
    const struct {
        const char* name;
        QByteArray program;
        const char* style;
    } programs[] = {
        {"TrueType", trueTypeRegular(), "Book"},
        {"OpenType CFF", openTypeBold(), "Bold"},
    };
    for (const auto& font : programs) {
        SCOPED_TRACE(font.name);
        const QRawFont installed(font.program, 100);
        const quint32 glyphOfB = installed.glyphIndexesForString("B").value(0);
        ASSERT_NE(glyphOfB, 0u);
        const std::optional<QByteArray> named = pf::KeptFonts::named(
            font.program, "Mapped", pf::CharacterGlyphs{{u'A', quint16(glyphOfB)}},
            pf::GlyphAdvances{{quint16(glyphOfB), 900.0}});
        ASSERT_TRUE(named);
        const pf::KeptFonts::Kept kept = pf::KeptFonts::keep(*named);
        ASSERT_TRUE(kept.error.isEmpty()) << kept.error.toStdString();
        const QRawFont mapped(pf::KeptFonts::filePathOf(kept.family), 100);
        EXPECT_EQ(mapped.glyphIndexesForString("A"), QList<quint32>{glyphOfB});
        EXPECT_EQ(mapped.glyphIndexesForString("B"), QList<quint32>{0});
        EXPECT_NEAR(mapped.advancesForGlyphIndexes({glyphOfB}, QRawFont::UseDesignMetrics)
                        .value(0)
                        .x(),
                    90.0, 0.1)
            << "the advance given, in thousandths of the em";
        for (const char* layout : {"GSUB", "GPOS", "kern"})
            EXPECT_TRUE(mapped.fontTable(layout).isEmpty()) << layout;
        EXPECT_EQ(mapped.styleName(), font.style) << "the program's own style";
    }
}

// Programs whose structure does not read soundly are not named, so their text keeps its
// outlines: a Type 1 program without a family, and compact or sfnt ones with damaged tables.
TEST(KeptFonts, ProgramsThatDoNotReadSoundlyAreNotNamed) {
    QByteArray unnamed = regular();
    unnamed.replace("/FamilyName", "/OtherName");
    const QByteArray compact = tableOf(openTypeRegular(), "CFF ");
    QByteArray compactHugeIndex = compact;
    compactHugeIndex[compact[2] + 2] = char(4); // the name index's offsets, four bytes each
    compactHugeIndex[compact[2]] = char(0xFF);  // and 65 000 names
    QByteArray compactTwoFonts = compact;
    compactTwoFonts[compact[2] + 1] = char(2);
    QByteArray tableOutside = trueTypeRegular();
    qToBigEndian<quint32>(quint32(tableOutside.size()),
                          tableOutside.data() + tableRecord(tableOutside, "glyf") + 8);
    QByteArray tableTwice = trueTypeRegular();
    tableTwice.replace(tableRecord(tableTwice, "post"), 4, "name");
    QByteArray manyTables = trueTypeRegular();
    qToBigEndian<quint16>(0xFFFF, manyTables.data() + 4);
    QByteArray collection = trueTypeRegular();
    collection.replace(0, 4, "ttcf");
    QByteArray noHeader = trueTypeRegular();
    noHeader.replace(tableRecord(noHeader, "head"), 4, "hea_");
    const struct {
        const char* name;
        QByteArray program;
    } cases[] = {
        {"a Type 1 program without a family", unnamed},
        {"a compact program whose name index runs past its end", compactHugeIndex},
        {"a compact program of two fonts", compactTwoFonts},
        {"a compact program cut short", compact.left(40)},
        {"a table outside the file", tableOutside},
        {"a table given twice", tableTwice},
        {"more tables than the file holds", manyTables},
        {"a collection", collection},
        {"no header table", noHeader},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        EXPECT_FALSE(pf::KeptFonts::named(damaged.program, "Damaged"));
    }
}

// What a package or the import's child hands over is checked again before it is used.
TEST(KeptFonts, ProgramsNotNamedByTheirContentAreRefused) {
    const QByteArray named = pf::KeptFonts::named(regular(), "Checked").value_or(QByteArray());
    const QByteArray compact =
        pf::KeptFonts::named(tableOf(openTypeRegular(), "CFF "), "Checked").value_or(QByteArray());
    const QByteArray sfnt =
        pf::KeptFonts::named(trueTypeRegular(), "Checked").value_or(QByteArray());
    ASSERT_FALSE(named.isEmpty() || compact.isEmpty() || sfnt.isEmpty());
    const auto changed = [](QByteArray program, qsizetype at) {
        program[at] = char(program[at] ^ 1);
        return program;
    };
    QByteArray renamed = named;
    renamed.replace("/FamilyName (Checked ", "/FamilyName (Checkex ");
    QByteArray compactRenamed = compact;
    compactRenamed.replace("Checked ", "Checkex ");
    QByteArray wrongChecksum = sfnt;
    const qsizetype maxp = tableRecord(sfnt, "maxp");
    wrongChecksum[maxp + 4] = char(wrongChecksum[maxp + 4] ^ 1);
    // The same tables in another order: what it sets is the same, its bytes are not.
    QByteArray reordered = sfnt + QByteArray(4, '\0');
    const qsizetype post = tableRecord(sfnt, "post");
    qToBigEndian<quint32>(quint32(sfnt.size()), reordered.data() + post + 8);
    reordered.replace(sfnt.size(), 0,
                      sfnt.mid(qFromBigEndian<quint32>(sfnt.constData() + post + 8),
                               qFromBigEndian<quint32>(sfnt.constData() + post + 12)));
    // FreeType reads no face from a program whose em has no units, which nothing before it
    // looks into.
    QByteArray noUnits = trueTypeRegular();
    const qsizetype head = qFromBigEndian<quint32>(noUnits.constData() + tableRecord(noUnits, "head") + 8);
    qToBigEndian<quint16>(0, noUnits.data() + head + 18);
    const QByteArray unreadable = pf::KeptFonts::named(noUnits, "NoUnits").value_or(QByteArray());
    const struct {
        const char* name;
        QByteArray program;
        const char* error;
    } cases[] = {
        {"an installed font as it is", regular(), "it is not a font this program kept"},
        {"a glyph changed", changed(named, named.size() - 100), "it is not a font this program kept"},
        {"the family's base changed", renamed, "it is not a font this program kept"},
        {"larger than a program may be", named + QByteArray(pf::KeptFonts::MaxProgramBytes, ' '),
         "it is larger than 16 MB"},
        {"no program", QByteArray(), "it is not a font this program kept"},
        {"an installed compact font", tableOf(openTypeRegular(), "CFF "),
         "it is not a font this program kept"},
        {"a compact glyph changed", changed(compact, compact.size() - 100),
         "it is not a font this program kept"},
        {"a compact family's base changed", compactRenamed, "it is not a font this program kept"},
        {"an installed TrueType font", trueTypeRegular(), "it is not a font this program kept"},
        {"a TrueType glyph changed",
         changed(sfnt, qFromBigEndian<quint32>(sfnt.constData() + tableRecord(sfnt, "glyf") + 8) +
                           300),
         "it is not a font this program kept"},
        {"a wrong checksum", wrongChecksum, "it is not a font this program kept"},
        {"tables reordered", reordered, "it is not a font this program kept"},
        {"a well-named program FreeType cannot read", unreadable,
         "it is not a readable TrueType or OpenType font"},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        const pf::KeptFonts::Kept kept = pf::KeptFonts::keep(hostile.program);
        EXPECT_TRUE(kept.family.isEmpty());
        EXPECT_EQ(kept.error, QLatin1String(hostile.error));
    }
}

// A bare CFF program wrapped as an OpenType one reads as the same glyphs, by their numbers, with
// their own advances, and renaming reads it as any OpenType program; what is not a bare CFF
// program is not wrapped.
TEST(KeptFonts, BareCompactProgramsAreWrappedAsOpenTypeOnes) {
    const QByteArray openType = openTypeRegular();
    const QByteArray compact = tableOf(openType, "CFF ");
    ASSERT_FALSE(compact.isEmpty()) << "fonts-urw-base35 is installed";
    const std::optional<pf::WrappedCompactFont> wrapped = pf::openTypeOfCompact(compact);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(tableOf(wrapped->program, "CFF "), compact);
    const QRawFont original(openType, 1000.0), made(wrapped->program, 1000.0);
    ASSERT_TRUE(made.isValid());
    const QList<quint32> glyphs = original.glyphIndexesForString("Wrap");
    EXPECT_EQ(made.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics),
              original.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics));
    for (const quint32 glyph : glyphs) {
        EXPECT_EQ(made.pathForGlyph(glyph), original.pathForGlyph(glyph));
        EXPECT_EQ(wrapped->glyphOfCid.at(glyph), glyph); // not CID-keyed: a glyph is its number
    }
    EXPECT_TRUE(pf::KeptFonts::named(wrapped->program, "Wrapped", pf::CharacterGlyphs{{u'W', 1}}));
    const struct {
        const char* name;
        QByteArray program;
    } refused[] = {
        {"nothing", {}},
        {"an OpenType program", openType},
        {"a Type 1 program", regular()},
        {"a TrueType program", trueTypeRegular()},
        {"a CFF program cut short", compact.left(compact.size() / 3)},
    };
    for (const auto& program : refused)
        EXPECT_FALSE(pf::openTypeOfCompact(program.program)) << program.name;
}
