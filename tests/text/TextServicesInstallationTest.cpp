// The model's text services answered by the text system once it is installed.
#include "tests/text/TextFixtures.h"

#include "text/TextServicesInstallation.h"
#include "text/plTextSystem.h"

#include "model/services/TextServices.h"

#include <gtest/gtest.h>

namespace {

class TextServicesInstallation : public ::testing::Test {
protected:
    void SetUp() override { pw::installTextServices(); }
    void TearDown() override {
        pw::TextServices::setDefaultTextMaker({});
        pw::TextServices::setTextBoxDrawer({});
    }
};

// Rows of the canvas between y0 and y1 holding a non-white pixel.
int inkedRows(pwtest::DocumentCanvas& canvas, int x0, int x1, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (canvas.pixel(x, y) != 0xffffffffu) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST_F(TextServicesInstallation, DefaultTextComesFromTheTextSystem) {
    EXPECT_EQ(pw::TextServices::defaultText(), plTextSystem::defaultText());
}

// A box wraps its text to its width from its own origin and leaves out lines below it.
TEST_F(TextServicesInstallation, TextBoxesWrapInsideTheBox) {
    pwtest::DocumentCanvas canvas(300, 200);
    const pf::AttributedString text(QStringLiteral("wrapped words in a narrow box that go on"),
                                    pwtest::dejaVu(16));
    pw::TextServices::drawAttributedText(canvas.context(), text, {50, 40, 120, 60});
    EXPECT_EQ(inkedRows(canvas, 0, 300, 0, 40), 0);
    EXPECT_EQ(inkedRows(canvas, 0, 50, 40, 100), 0) << "flush with the box, not before it";
    EXPECT_EQ(inkedRows(canvas, 170, 300, 0, 200), 0) << "wrapped to the width";
    EXPECT_EQ(inkedRows(canvas, 0, 300, 100, 200), 0) << "lines below the box are left out";
    EXPECT_GT(inkedRows(canvas, 50, 170, 40, 60), 8);
    EXPECT_GT(inkedRows(canvas, 50, 170, 80, 100), 8) << "the third line";
}
