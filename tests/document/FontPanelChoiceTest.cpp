// What a pick in the font panel changes of a run's font.
#include "document/text/FontPanelChoice.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// Checks how a pick in the font panel is carried over to text that may already differ from what
// the panel shows. Each case gives the font shown, the font picked and a run's attributes before
// and after. Conversion happens in two steps: the shown and picked pair makes a function, and that
// function turns the old attributes into the new ones. The helpers build both sides from the same
// three values, with panel fonts going through pw::panelFont.
pf::TextAttributes run(const char* family, const char* face, double size) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QString::fromLatin1(family);
    attributes.fontFace = QString::fromLatin1(face);
    attributes.fontSize = size;
    return attributes;
}

QFont font(const char* family, const char* face, double size) {
    return pw::panelFont(run(family, face, size));
}

} // namespace

TEST(FontPanelChoice, APickChangesOnlyWhatDiffersFromTheShownFontInEachRun) {
    // The cases depend on the real face names of these families, so a machine lacking one skips
    // the test rather than failing on a substitute.
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Nimbus Sans"})
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            GTEST_SKIP() << family << " is not installed";
    const struct {
        const char* name;
        QFont shown, picked;
        pf::TextAttributes before, after;
    } cases[] = {
        {"a family keeps the run's face and size", font("DejaVu Sans", "Book", 12),
         font("DejaVu Serif", "Book", 12), run("DejaVu Sans", "Bold", 30),
         run("DejaVu Serif", "Bold", 30)},
        {"a face the new family lacks becomes its face of the same weight and slant",
         font("DejaVu Sans", "Book", 12), font("Nimbus Sans", "Regular", 12),
         run("DejaVu Sans", "Bold Oblique", 9), run("Nimbus Sans", "Bold Italic", 9)},
        {"the regular face stays regular", font("DejaVu Sans", "Book", 12),
         font("DejaVu Serif", "Book", 12), run("DejaVu Sans", "", 12), run("DejaVu Serif", "", 12)},
        {"a face keeps the run's family and size", font("DejaVu Sans", "Book", 12),
         font("DejaVu Sans", "Bold", 12), run("DejaVu Serif", "Italic", 20),
         run("DejaVu Serif", "Bold", 20)},
        {"a size keeps the run's family and face", font("DejaVu Sans", "Book", 12),
         font("DejaVu Sans", "Book", 48), run("DejaVu Serif", "Italic", 20),
         run("DejaVu Serif", "Italic", 48)},
        {"nothing picked changes nothing", font("DejaVu Sans", "Book", 12),
         font("DejaVu Sans", "Book", 12), run("DejaVu Serif", "Italic", 20),
         run("DejaVu Serif", "Italic", 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the difference between shown and picked may reach the run: with 12 shown and 48
        // picked, an Italic run at 20 becomes Italic at 48, although both panel fonts say Book.
        EXPECT_EQ(pw::fontPanelConversion(c.shown, c.picked)(c.before), c.after);
    }
}
