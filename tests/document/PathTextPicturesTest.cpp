// Pictures of the text commands: outlines drawn like the text they came from, text laid on a
// path, and image controls put back.
#include "document/MyDocument.h"
#include "tests/document/OutputFixture.h"

#include "canvas/DrawingExporter.h"
#include "model/images/KVImage.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseText.h"

#include "platform/services/FontFallback.h"
#include "platform/services/UndoManager.h"

#include "platform/graphics/Image.h"

#include "text/TextOnPath.h"
#include "text/TextServicesInstallation.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

#include <QImage>

namespace {

class PathTextPicturesTest : public pwtest::OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        pw::installTextServices(); // the shapes' fill text drawn by the text system
    }
    // The whole page over white, also kept as a PNG for a person to look at.
    QImage page(const char* keptAs, float resolution = 72.0f) {
        pw::DrawingExporter exporter(document->database(), document->documentProperty(),
                                     [](const QString&, const QString&) {});
        pw::ExportOptions options;
        options.resolution = resolution;
        options.transparentImage = false;
        const QString file = path(QString(keptAs) + ".png");
        exporter.exportImage(file, "public.png", options, false);
        QImage image(file);
        image.save(QString::fromStdString(pwtest::outputPath(keptAs) + ".png"));
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    const plDatabaseElement& element(int index) {
        return *pw::elementAt(document->database(), index);
    }
    void restyle(int index, const std::function<void(plAttribute&)>& change) {
        std::shared_ptr<plAttribute> style = pw::copyOfStyle(*element(index).attribute());
        change(*style);
        pw::elementAt(document->database(), index)->setAttribute(style);
    }
};

int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance ||
                std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance)
                ++count;
        }
    return count;
}

// Fill text in DejaVu Sans, which every test machine has.
void giveFillText(plAttribute& style, const QString& text, float size) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    pw::setStyleFillText(style, pf::AttributedString(text, attributes));
    pw::setStyleHasFillText(style, true);
}

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    return count;
}

TEST_F(PathTextPicturesTest, TextConvertedToOutlinesDrawsLikeTheText) {
    restyle(GreenRectangle,
            [](plAttribute& style) { giveFillText(style, QStringLiteral("Ag"), 14); });
    const QImage asText = page("text-drawn-as-text");
    document->setSelectedElements({GreenRectangle});
    document->myDocument().convertToOutline();
    settle();
    const QImage asOutlines = page("text-as-outlines");
    ASSERT_EQ(asText.size(), asOutlines.size());
    EXPECT_GT(darkPixels(asText), 20) << "the text draws";
    EXPECT_LT(differingPixels(asText, asOutlines, 48), 8) << "the same pixels but antialiasing";
}

// Resizing or flipping a group folds the change into each member's outline and its contents
// transformation, and the fill text is drawn stretched, turned or mirrored with it: its outlines
// take the same place and shape.
TEST_F(PathTextPicturesTest, OutlinesOfTransformedContentsDrawLikeTheText) {
    restyle(GreenRectangle,
            [](plAttribute& style) { giveFillText(style, QStringLiteral("Ag"), 14); });
    auto shape = std::dynamic_pointer_cast<plDatabaseShape>(
        pw::elementAt(document->database(), GreenRectangle));
    ASSERT_TRUE(shape);
    const struct Case {
        const char* what;
        pf::AffineTransform contents;
    } cases[] = {{"stretched", pf::AffineTransform::scaling(1.8, 1.0)},
                 {"turned", pf::AffineTransform::rotationByDegrees(90)},
                 {"mirrored", pf::AffineTransform::scaling(-1.0, 1.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shape->shapeApplyTransformation(c.contents);
        const std::string name = std::string("text-") + c.what;
        const QImage asText = page((name + "-drawn-as-text").c_str(), 144);
        document->setSelectedElements({GreenRectangle});
        document->myDocument().convertToOutline();
        settle();
        const QImage asOutlines = page((name + "-as-outlines").c_str(), 144);
        ASSERT_EQ(asText.size(), asOutlines.size());
        EXPECT_GT(darkPixels(asText), 80) << "the text draws";
        EXPECT_LT(differingPixels(asText, asOutlines, 48), 16) << "the same pixels but antialiasing";
        ASSERT_TRUE(document->undoManager().undo());
        settle();
        shape->shapeApplyTransformation(*c.contents.inverted());
    }
}

// The drawing clips fill text to its shape; glyphs that reach past an oval's edge become
// outlines cut at that edge, so they draw the same: no ink outside the oval, the same ink in it.
TEST_F(PathTextPicturesTest, OutlinesOfTextInAnOvalAreCutAtItsEdge) {
    restyle(BlueOval, [](plAttribute& style) {
        pw::setStyleDashStyle(style, pw::StyleCode::DashNone);
        pw::setStyleFillColor(style, pf::Color(0.85f, 0.9f, 1, 1));
        giveFillText(style, QStringLiteral("Wide Words Wrap"), 22);
    });
    // Black pixels of the page at 144 dpi outside the oval (100, 20, 60, 50) grown by a pixel.
    auto inkOutsideOval = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double dx = ((x + 0.5) / 2.0 - 130.0) / 30.5;
                const double dy = ((y + 0.5) / 2.0 - 45.0) / 25.5;
                const QColor c = image.pixelColor(x, y);
                count += dx * dx + dy * dy > 1.0 && std::max({c.red(), c.green(), c.blue()}) < 100;
            }
        return count;
    };
    const QImage asText = page("oval-text-drawn-as-text", 144);
    document->setSelectedElements({BlueOval});
    document->myDocument().convertToOutline();
    settle();
    const QImage asOutlines = page("oval-text-as-outlines", 144);
    ASSERT_EQ(asText.size(), asOutlines.size());
    EXPECT_GT(darkPixels(asText), 100) << "the text draws";
    EXPECT_EQ(inkOutsideOval(asText), 0);
    EXPECT_EQ(inkOutsideOval(asOutlines), 0);
    EXPECT_LT(differingPixels(asText, asOutlines, 48), 10) << "the same pixels but antialiasing";
}

// The alignment commands move the fill text drawn on the page: its dark pixels inside the
// rectangle lie further right from left through centred to right alignment.
TEST_F(PathTextPicturesTest, AlignmentCommandsMoveTheDrawnFillText) {
    restyle(GreenRectangle, [](plAttribute& style) {
        pf::TextAttributes attributes;
        attributes.fontFamily = QStringLiteral("DejaVu Sans");
        attributes.fontSize = 8;
        pw::setStyleFillText(style, pf::AttributedString(QStringLiteral("Ag"), attributes));
        pw::setStyleHasFillText(style, true);
    });
    const pf::Rect box = element(GreenRectangle).bounds();
    auto inkMiddle = [&](const char* keptAs) {
        const QImage image = page(keptAs);
        double sum = 0.0;
        int count = 0;
        for (int y = int(pf::minY(box)); y < int(pf::maxY(box)); ++y)
            for (int x = int(pf::minX(box)); x < int(pf::maxX(box)); ++x)
                if (qGray(image.pixel(x, y)) < 40) { // the black text, not the green
                    sum += x;
                    ++count;
                }
        EXPECT_GT(count, 5) << keptAs;
        return count ? sum / count : 0.0;
    };
    document->setSelectedElements({GreenRectangle});
    std::vector<double> middles;
    for (const auto& [alignment, keptAs] :
         {std::pair{0, "fill-text-left"}, {2, "fill-text-centred"}, {1, "fill-text-right"}}) {
        document->myDocument().changeAlignment(alignment);
        settle();
        middles.push_back(inkMiddle(keptAs));
    }
    EXPECT_GT(middles[1], middles[0] + 2.0);
    EXPECT_GT(middles[2], middles[1] + 2.0);
}

TEST_F(PathTextPicturesTest, TextOnPathDrawsAlongTheOvalAndGoesAgain) {
    const QImage before = page("oval-without-text");
    document->setSelectedElements({BlueOval});
    document->myDocument().addTextOnPath();
    settle();
    const QImage with = page("oval-with-text-on-path");
    EXPECT_GT(differingPixels(before, with, 48), 50);
    document->myDocument().moveTextPosition(0.5f);
    settle();
    EXPECT_GT(differingPixels(with, page("oval-text-moved"), 48), 50) << "position moves it";
    document->myDocument().removeTextOnPath();
    settle();
    EXPECT_EQ(differingPixels(before, page("oval-text-removed"), 0), 0);
}

// Add Text On Path gives every selected element "Lorem Ipsum" in the default font, or its
// fontconfig stand-in, at position 0: a shape draws it from the start of its path, a group's
// members (which take the group's style) along theirs; a text box keeps it in its style, which
// its drawing does not read.
TEST_F(PathTextPicturesTest, AddTextOnPathStartsTheDefaultTextWhereEachPathStarts) {
    plDatabase& database = document->database();
    const int group = pw::appendElement(
        database, plDatabaseGroup::groupCreateFromElements({element(GreenRectangle).copy()}));
    const int textBox = pw::appendElement(
        database, plDatabaseText::createWithText(pf::AttributedString(QStringLiteral("Box")),
                                                 {160, 80, 30, 15}, nullptr));
    const QImage before = page("text-on-path-none", 144);
    document->setSelectedElements({RedSquare, BlueOval, group, textBox});
    document->myDocument().addTextOnPath();
    settle();
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Add Text On Path"));
    const QImage with = page("text-on-path-added", 144);
    EXPECT_GT(differingPixels(before, with, 48), 400) << "the square and the oval carry text";
    const QRect aroundGroup(100, 100, 100, 100), aroundTextBox(310, 150, 90, 50);
    EXPECT_GT(differingPixels(before.copy(aroundGroup), with.copy(aroundGroup), 48), 100);
    EXPECT_EQ(differingPixels(before.copy(aroundTextBox), with.copy(aroundTextBox), 48), 0);

    for (const int index : {RedSquare, BlueOval, group, textBox}) {
        SCOPED_TRACE(index);
        auto* text =
            dynamic_cast<pw::TextOnPath*>(pw::styleTextOnPath(*element(index).attribute()).get());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->textStorage().string(), QStringLiteral("Lorem Ipsum"));
        const pf::TextAttributes& font = text->textStorage().attributesAtIndex(0);
        EXPECT_EQ(font.fontFamily, pf::fontFamilyMatching(QStringLiteral("Gill Sans")));
        EXPECT_EQ(font.fontSize, 24);
        EXPECT_EQ(text->position(), 0);
        const auto* shape = dynamic_cast<const plDatabaseShape*>(&element(index));
        if (!shape)
            continue;
        const pf::Point start = shape->bezierPath().firstPoint();
        EXPECT_NEAR(text->originPoint().x, start.x, 1e-3);
        EXPECT_NEAR(text->originPoint().y, start.y, 1e-3);
        const std::vector<KVBezierPath> glyphs = text->extractBezierPath(shape->bezierPath());
        ASSERT_FALSE(glyphs.empty());
        const pf::Rect first = glyphs.front().bounds();
        EXPECT_LT(std::hypot(pf::midX(first) - start.x, pf::midY(first) - start.y), 24)
            << "the L sits at the path's start";
    }
    document->myDocument().removeTextOnPath();
    settle();
    EXPECT_EQ(differingPixels(before, page("text-on-path-removed", 144), 0), 0);
}

// Each setting of the text on path redraws the text as one undo step, and undo draws it as it
// was again.
TEST_F(PathTextPicturesTest, PositionReverseAndBaselineRedrawTheTextOneStepEach) {
    document->setSelectedElements({BlueOval});
    document->myDocument().addTextOnPath();
    settle();
    const std::pair<const char*, std::function<void()>> settings[] = {
        {"position", [this] { document->myDocument().moveTextPosition(0.25f); }},
        {"reverse", [this] { document->myDocument().reverseTextOnPath(true); }},
        {"baseline", [this] { document->myDocument().changeBaselineTextOnPath(8); }},
    };
    for (const auto& [name, change] : settings) {
        SCOPED_TRACE(name);
        const QImage before = page("text-on-path-before-setting", 144);
        document->undoManager().removeAllActions();
        change();
        settle();
        const QImage after = page((std::string("text-on-path-") + name).c_str(), 144);
        EXPECT_GT(differingPixels(before, after, 48), 200);
        EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Edit Text On Path"));
        ASSERT_TRUE(document->undoManager().undo());
        settle();
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        EXPECT_EQ(differingPixels(before, page("text-on-path-undone", 144), 0), 0);
    }
}

// Without an editor open, a text colour colours the whole fill text of the selected element.
TEST_F(PathTextPicturesTest, TextColourWithoutAnEditorColoursTheWholeFillText) {
    restyle(GreenRectangle, [](plAttribute& style) {
        pf::TextAttributes black;
        black.fontFamily = QStringLiteral("DejaVu Sans");
        black.fontSize = 10;
        pf::AttributedString text(QStringLiteral("Ab"), black);
        black.color = pf::Color(0, 0, 1, 1);
        text.append(QStringLiteral("cd"), black);
        pw::setStyleFillText(style, text);
        pw::setStyleHasFillText(style, true);
        pw::setStyleFillColor(style, pf::Color::white());
    });
    document->setSelectedElements({GreenRectangle});
    document->myDocument().setCurrentTextColor(Qt::red);
    settle();
    const pf::AttributedString& text = pw::styleFillText(*element(GreenRectangle).attribute());
    for (int i = 0; i < text.length(); ++i)
        EXPECT_EQ(text.attributesAtIndex(i).color, pf::Color(1, 0, 0, 1)) << "at " << i;
    const QImage image = page("fill-text-coloured-red", 144);
    int red = 0, otherInk = 0;
    for (int y = 120; y < 180; ++y)
        for (int x = 120; x < 180; ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                ++red;
            else if (qGray(p.rgb()) < 160 && p.red() < 100)
                ++otherInk;
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(otherInk, 0) << "no black or blue glyph left";
}

TEST_F(PathTextPicturesTest, ResetImageControlsDrawsThePlainImageAgain) {
    QImage grey(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(90, 90, 90));
    restyle(RedSquare, [&grey](plAttribute& style) {
        pw::setStyleFillImage(style, KVImage::imageWithNSImage(pf::Image(grey, 72.0)));
        pw::setStyleFillMode(style, pw::StyleCode::FillImage);
    });
    const QPoint probe(30, 30);
    const QRgb plain = page("image-plain").pixel(probe);
    restyle(RedSquare, [](plAttribute& style) { pw::setStyleExposure(style, 2); });
    EXPECT_NE(page("image-exposed").pixel(probe), plain);
    document->setSelectedElements({RedSquare});
    document->myDocument().resetImageControls();
    settle();
    EXPECT_EQ(page("image-reset").pixel(probe), plain);
}

// Reset Contents Transformation puts an image fill turned inside its shape back in place.
TEST_F(PathTextPicturesTest, ResetContentsTransformationPutsAMovedImageFillBack) {
    QImage halves(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    restyle(RedSquare, [&halves](plAttribute& style) {
        pw::setStyleFillImage(style, KVImage::imageWithNSImage(pf::Image(halves, 72.0)));
        pw::setStyleFillMode(style, pw::StyleCode::FillImage);
    });
    const QImage plain = page("image-fill-plain");
    // Turned a quarter inside the square: the black half goes to the top or the bottom.
    pw::elementAt(document->database(), RedSquare)
        ->setContentsTransformation(pf::AffineTransform::rotationByDegrees(90));
    EXPECT_GT(differingPixels(plain, page("image-fill-moved"), 48), 100);
    document->setSelectedElements({RedSquare});
    document->myDocument().resetContentsTransformation();
    settle();
    EXPECT_EQ(differingPixels(plain, page("image-fill-put-back"), 0), 0);
}

} // namespace
