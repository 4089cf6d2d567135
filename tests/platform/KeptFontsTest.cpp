// Kept fonts: named by their content, so that subsets of one name never meet, and refused when
// their name is not their own.
#include "platform/graphics/KeptFonts.h"

#include <QFile>
#include <QFontDatabase>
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

} // namespace

// Two programs of one name (two files' subsets of one font) get families of their own, each
// set in its own glyphs; the same program gets the same family again.
TEST(KeptFonts, ProgramsOfOneNameKeepFamiliesOfTheirOwn) {
    ASSERT_FALSE(regular().isEmpty()) << "fonts-urw-base35 is installed";
    const std::optional<QByteArray> first = pf::KeptFonts::named(regular(), "ABCDEF+Subset");
    const std::optional<QByteArray> second = pf::KeptFonts::named(bold(), "Subset");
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

TEST(KeptFonts, OnlyType1ProgramsWithAFamilyAreNamed) {
    EXPECT_FALSE(pf::KeptFonts::named(fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                      "DejaVuSans"));
    QByteArray unnamed = regular();
    unnamed.replace("/FamilyName", "/OtherName");
    EXPECT_FALSE(pf::KeptFonts::named(unnamed, "NimbusSans"));
}

// What a package or the import's child hands over is checked again before it is used.
TEST(KeptFonts, ProgramsNotNamedByTheirContentAreRefused) {
    const QByteArray named = pf::KeptFonts::named(regular(), "Checked").value_or(QByteArray());
    ASSERT_FALSE(named.isEmpty());
    QByteArray changed = named;
    changed[changed.size() - 100] = char(changed[changed.size() - 100] ^ 1);
    QByteArray renamed = named;
    renamed.replace("/FamilyName (Checked ", "/FamilyName (Checkex ");
    const struct {
        const char* name;
        QByteArray program;
        const char* error;
    } cases[] = {
        {"an installed font as it is", regular(), "it is not a font this program kept"},
        {"a glyph changed", changed, "it is not a font this program kept"},
        {"the family's base changed", renamed, "it is not a font this program kept"},
        {"larger than a program may be", named + QByteArray(pf::KeptFonts::MaxProgramBytes, ' '),
         "it is larger than 16 MB"},
        {"no program", QByteArray(), "it is not a font this program kept"},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        const pf::KeptFonts::Kept kept = pf::KeptFonts::keep(hostile.program);
        EXPECT_TRUE(kept.family.isEmpty());
        EXPECT_EQ(kept.error, QLatin1String(hostile.error));
    }
}
