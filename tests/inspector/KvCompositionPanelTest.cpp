// The composition picker: following the front document's style, the debounced preview, the
// choices it sends, and the composition drawn over a shape's image.
#include "document/files/DrawingPackage.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/inspector/DrawnDrawing.h"
#include "tests/support/TestSupport.h"

#include "inspector/media/CompositionPicker.h"
#include "inspector/media/CompositionRepository.h"
#include "inspector/media/KvCompositionPanel.h"

#include "canvas/plView.h"

#include "model/database/DrawingAccess.h"
#include "model/services/CompositionServices.h"
#include "model/images/KVImage.h"

#include "platform/document/Document.h"
#include "platform/document/FileWrapper.h"
#include "platform/graphics/Image.h"
#include "platform/services/ManualTimerSource.h"
#include "platform/services/UndoManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>

namespace {

// Runs the composition picker panel against a test document, on a clock that moves only when a
// test advances it, so the preview delay can be checked from both sides. Style changes enter
// through the document's inspector attribute or by selecting a shape, and the tests then read the
// picker's selected identifier, preview count and preview images. Choices run the other way, from
// a picked row to the styles of the selected shapes. The fixture has to install the clock and the
// composition renderer before it creates the panel. The closing tests compare pixels, both on the
// drawing and in the previews.
const QString Silver = QStringLiteral("plotwright.composition.silver");
const QString Haze = QStringLiteral("plotwright.composition.haze");

// Red over blue: upside down it shows blue on top.
QImage redOverBlue(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is returned. For a height of 30 the red covers rows 0 to 14 and the blue
    // rows 15 to 29.
    QPainter(&image).fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    return image;
}

// Equal but for the rounding of the colour conversions on the way.
bool near(QColor a, QColor b) {
    // The limit holds for each channel by itself, and alpha is not compared.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

std::shared_ptr<KVImage> fillOf(const QImage& image) {
    return KVImage::imageWithNSImage(pf::Image(image));
}

class KvCompositionPanelTest : public DocumentCommandsFixture {
public:
    // The base comes first because the panel needs its document. The panel is created last, once
    // the clock and the renderer are in place.
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        pf::TimerSource::setCurrent(&clock);
        pw::CompositionRepository::installRenderer();
        panel = std::make_unique<KvCompositionPanel>();
        panel->setDocument(&document->myDocument());
    }
    // Undoes SetUp in reverse: the panel goes while its document and clock still exist, and the
    // shared renderer and timer source are cleared so that nothing keeps pointing into this
    // fixture.
    void TearDown() override {
        panel.reset();
        pw::CompositionServices::setRenderer({});
        pf::TimerSource::setCurrent(nullptr);
        DocumentCommandsFixture::TearDown();
    }

    // Moves the panel to the new document, since it was given the address of the one being
    // replaced. The check allows a call before SetUp has created the panel.
    void newDocument() {
        DocumentCommandsFixture::newDocument();
        if (panel)
            panel->setDocument(&document->myDocument());
    }

    // An image-filled rectangle, appended without an undo step.
    int addPictureShape(pf::Rect rect, const QImage& picture, const QString& composition = {}) {
        // The returned index is what the tests later pass to setSelectedElements and
        // compositionOf. Without a composition argument the style gets a null string, which
        // compares equal to "".
        const int index = addRectangle(rect);
        plAttribute& style = *pw::elementAt(database(), index)->attribute();
        pw::setStyleFillMode(style, pw::StyleCode::FillImage);
        pw::setStyleImageFillStyle(style, 1);
        pw::setStyleFillImage(style, fillOf(picture));
        pw::setStyleComposition(style, composition);
        return index;
    }
    // Reads the style stored in the drawing, not the picker's state, so a test can tell the two
    // apart.
    QString compositionOf(int index) {
        return pw::styleComposition(*pw::elementAt(database(), index)->attribute());
    }
    // The user picks a row of the picker.
    void chooseRow(int row) {
        // Goes through the list's selection model, so the picker sees a selection change. Picking
        // the row that is already current and selected changes nothing and therefore signals
        // nothing.
        QListView& list = panel->picker().listView();
        list.selectionModel()->setCurrentIndex(list.model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect);
    }
    // Row 0 is the None entry, so the composition at position 0 of the repository sits in row 1.
    // An unknown identifier gives -1, which is no row.
    int rowOf(const QString& identifier) {
        const auto& all = pw::CompositionRepository::shared().compositions();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].identifier == identifier)
                return int(i) + 1;
        return -1;
    }

    // Declared before the panel, so it is destroyed after it.
    pf::ManualTimerSource clock;
    std::unique_ptr<KvCompositionPanel> panel;
};

TEST_F(KvCompositionPanelTest, ABurstOfFillImagesGivesOnePreviewOfTheLast) {
    panel->show();
    // Only the growth of the count from here on matters, whatever the showing itself has rendered.
    const int shown = panel->picker().previewCount();
    for (QColor colour : {Qt::red, Qt::green, Qt::blue}) {
        if (colour != Qt::red)
            clock.advance(0.04);
        QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        // The images arrive at 0.0, 0.04 and 0.08 seconds, with no shape selected.
        pw::setStyleFillImage(document->inspectorAttribute(), fillOf(picture));
    }
    // This is 0.01 short of the delay after the last image but 0.07 past it after the first, so a
    // delay that was not restarted by each image would already have given a preview.
    clock.advance(KvCompositionPanel::PreviewDelay - 0.01);
    EXPECT_EQ(panel->picker().previewCount(), shown);
    clock.advance(0.02);
    EXPECT_EQ(panel->picker().previewCount(), shown + 1);
    // Row 0 shows the fill with no composition. A 40 by 30 picture scaled to 96 wide is 96 * 30 /
    // 40 = 72 high.
    const QImage none = panel->picker().previewOfRow(0);
    EXPECT_EQ(none.size(), QSize(96, 72)) << "the fill's 4:3";
    EXPECT_TRUE(near(none.pixelColor(48, 36), Qt::blue)) << none.pixelColor(48, 36).name().toStdString();
    clock.advance(1.0);
    EXPECT_EQ(panel->picker().previewCount(), shown + 1);
}

TEST_F(KvCompositionPanelTest, AHiddenPickerFollowsNothingAndCatchesUpWhenShown) {
    const int before = panel->picker().previewCount();
    pw::setStyleFillImage(document->inspectorAttribute(), fillOf(redOverBlue({60, 30})));
    pw::setStyleComposition(document->inspectorAttribute(), Silver);
    clock.advance(1.0);
    EXPECT_EQ(panel->picker().previewCount(), before);
    EXPECT_EQ(panel->picker().selectedIdentifier(), "");
    // The clock does not move after this, so showing the panel must itself bring the selection and
    // the previews up to date. The 60 by 30 fill gives a 96 by 48 preview.
    panel->show();
    EXPECT_EQ(panel->picker().selectedIdentifier(), Silver);
    EXPECT_EQ(panel->picker().previewOfRow(0).size(), QSize(96, 48));
}

TEST_F(KvCompositionPanelTest, ChoicesGoToTheSelectionAsOneStep) {
    using Row = CommandRow<KvCompositionPanelTest>;
    const Row rows[] = {
        {"a preset",
         [](auto& f) {
             // The shapes are addressed as 0 and 1, which relies on the case starting with an
             // empty drawing.
             f.addPictureShape({50, 50, 120, 90}, redOverBlue({40, 30}));
             f.addPictureShape({200, 50, 120, 90}, redOverBlue({40, 30}));
             f.document->setSelectedElements({0, 1});
             f.panel->show();
         },
         [](auto& f) { f.chooseRow(f.rowOf(Haze)); },
         [](auto& f) {
             EXPECT_EQ(f.compositionOf(0), Haze);
             EXPECT_EQ(f.compositionOf(1), Haze);
         },
         "Attribute Change"},
        {"None sends the empty string",
         [](auto& f) {
             // Starts with a preset, so that choosing None has something to clear.
             f.addPictureShape({50, 50, 120, 90}, redOverBlue({40, 30}), Silver);
             f.document->setSelectedElements({0});
             f.panel->show();
         },
         [](auto& f) { f.chooseRow(0); },
         [](auto& f) { EXPECT_EQ(f.compositionOf(0), ""); },
         "Attribute Change"},
    };
    runCommandCases<KvCompositionPanelTest>(*this, rows);
}

TEST_F(KvCompositionPanelTest, AChosenCompositionIsSavedAndRedrawn) {
    addPictureShape({50, 50, 160, 120}, redOverBlue({40, 30}));
    document->setSelectedElements({0});
    panel->show();
    // Comes after the shape is added and selected, so what follows is down to the choice alone.
    startClean();
    const QImage canvasBefore = document->view().grab().toImage();
    chooseRow(rowOf(Silver));
    settle();
    EXPECT_NE(document->view().grab().toImage(), canvasBefore) << "the canvas redraws";

    QString error;
    const QString typeName = QString::fromLatin1(pw::DrawingPackage::TypeName);
    const std::optional<pf::FileWrapper> saved =
        document->platformDocument().fileWrapperOfType(typeName, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    // A second document reads the wrapper, so the composition checked below comes from the saved
    // data and not from the first document's memory.
    pwtest::TestDocument reopened;
    ASSERT_TRUE(reopened.platformDocument().readFromFileWrapper(*saved, typeName, &error))
        << error.toStdString();
    EXPECT_EQ(pw::styleComposition(*pw::elementAt(reopened.database(), 0)->attribute()), Silver);
}

TEST_F(KvCompositionPanelTest, SelectingAnotherShapeMovesThePickersSelection) {
    addPictureShape({50, 50, 100, 80}, redOverBlue({40, 30}), Silver);
    addPictureShape({200, 50, 100, 80}, redOverBlue({40, 30}));
    // No composition in the repository has this name. The picker then shows no identifier, but the
    // style must keep the name.
    addPictureShape({350, 50, 100, 80}, redOverBlue({40, 30}), QStringLiteral("uninstalled"));
    panel->show();
    // The last case returns to shape 0, to check that the preset is selected again after two
    // shapes that show none.
    const struct {
        int shape;
        QString shown;
    } cases[] = {{0, Silver}, {1, ""}, {2, ""}, {0, Silver}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.shape);
        document->setSelectedElements({test.shape});
        settle();
        EXPECT_EQ(panel->picker().selectedIdentifier(), test.shown);
        EXPECT_EQ(compositionOf(test.shape), test.shape == 2 ? "uninstalled" : test.shown)
            << "following the selection changes no style";
    }
}

TEST_F(KvCompositionPanelTest, AShapeDrawnWithACompositionDiffersFromOneWithout) {
    const int plain = addPictureShape({20, 20, 80, 60}, redOverBlue({40, 30}));
    const int composed = addPictureShape({120, 20, 80, 60}, redOverBlue({40, 30}), Silver);
    // Both shapes span y 20 to 80, so y 30 lies in the red half and y 70 in the blue one. The
    // columns 60 and 160 are their middles.
    const QImage drawn = pwtest::drawnDrawing(database(), 220, 100);
    drawn.save(QString::fromStdString(pwtest::outputPath("composition-over-fill.png")));
    ASSERT_TRUE(near(drawn.pixelColor(60, 30), Qt::red)) << "the plain one keeps its picture";
    const QColor silverTop = drawn.pixelColor(160, 30);
    EXPECT_NE(silverTop, QColor(Qt::red));
    // Red and blue nearly level rules out the original red, where they are 255 apart.
    EXPECT_LT(std::abs(silverTop.red() - silverTop.blue()), 12) << "grey, not red";
    EXPECT_GT(silverTop.lightness(), drawn.pixelColor(160, 70).lightness())
        << "still upright: the red half was the lighter grey";
    (void)plain;
    (void)composed;
}

TEST_F(KvCompositionPanelTest, PreviewsShowEachPresetOnTheSelectedFillUpright) {
    QImage wide(80, 40, QImage::Format_ARGB32_Premultiplied);
    wide.fill(QColor(250, 220, 60));
    // The strip is 14 of 40 rows. In the 48 high preview it is about 17 rows, so the sample at y 4
    // lies well inside it.
    QPainter(&wide).fillRect(0, 0, 80, 14, QColor(30, 140, 60));
    QImage muted(40, 30, QImage::Format_ARGB32_Premultiplied); // any preset changes mid tones
    muted.fill(QColor(60, 70, 180));
    QPainter(&muted).fillRect(0, 0, 40, 15, QColor(190, 60, 50));
    addPictureShape({50, 50, 100, 80}, muted);
    addPictureShape({200, 50, 160, 80}, wide);
    panel->show();
    // Indexed by picker row with entry 0 unused, so it needs room for as many entries as the model
    // has rows.
    QImage firstPreviews[8];
    for (int shape : {0, 1}) {
        SCOPED_TRACE(shape);
        document->setSelectedElements({shape});
        settle();
        // The previews for the new selection are due only once the delay has run out on the manual
        // clock.
        clock.advance(KvCompositionPanel::PreviewDelay);
        const pw::CompositionPicker& picker = panel->picker();
        const QImage none = picker.previewOfRow(0);
        EXPECT_EQ(none.size(), shape == 0 ? QSize(96, 72) : QSize(96, 48));
        EXPECT_TRUE(near(none.pixelColor(48, 4), shape == 0 ? QColor(190, 60, 50) : QColor(30, 140, 60)))
            << "upright: " << none.pixelColor(48, 4).name().toStdString();
        const int rows = picker.listView().model()->rowCount();
        for (int row = 1; row < rows; ++row) {
            const QImage preview = picker.previewOfRow(row);
            EXPECT_NE(preview, none) << "row " << row;
            // The first pass keeps each preset's preview, and the second compares the same preset
            // over the other fill.
            if (shape == 0)
                firstPreviews[row] = preview;
            else
                EXPECT_NE(preview, firstPreviews[row]) << "row " << row;
        }
        panel->picker().grab().save(QString::fromStdString(
            pwtest::outputPath(shape == 0 ? "picker-fill-a.png" : "picker-fill-b.png")));
    }
}

} // namespace
