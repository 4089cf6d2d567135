// The image-controls panel over a real canvas: each slider changes how the selected image fill
// draws, as one undo step, and the sliders follow the selection.
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "inspector/controls/NumberSlider.h"
#include "inspector/panels/plImageControlsPanelController.h"
#include "inspector/panels/plMultiPropertyPanel.h"

#include "canvas/plView.h"
#include "document/window/InspectorWindows.h"
#include "document/window/plDocumentWindow.h"

#include "model/images/KVImage.h"

#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseElement.h"

#include <QPainter>
#include <QTest>

namespace {

// Coloured bands with hard edges and soft ramps, so that every control shows.
std::shared_ptr<KVImage> bandedImage() {
    // A new QImage has undefined pixels; the ramp covers all of them before the bands go on top.
    QImage image(48, 32, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, 48, 0);
    ramp.setColorAt(0, QColor(200, 40, 40));
    ramp.setColorAt(1, QColor(40, 160, 220));
    painter.fillRect(image.rect(), ramp);
    // Bars 4 wide start at x = 0, 8, and so on up to 40, which gives six bars with gaps of the
    // same width.
    for (int x = 0; x < 48; x += 8)
        painter.fillRect(x, 12, 4, 8, QColor(250, 230, 60));
    // The painter lets go of the image before it is copied.
    painter.end();
    return KVImage::imageWithNSImage(pf::Image(image));
}

// Adds up how far red, green and blue lie apart, so strength counts as well as area: black against
// white gives 765 for a pixel. Sizes are not compared, so b must be at least as large as a; the
// callers crop both pictures alike.
long long difference(const QImage& a, const QImage& b) {
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum;
}

} // namespace

// Installs the panel owner as the program's inspector, so that menu commands sent to the document
// reach its image-controls panel. That panel exists whatever the count of numbered windows, which
// is set to zero here.
class ImageControlsPanelTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        pf::UserDefaults::standardUserDefaults().setInteger(0, "PrefPanelNumberOpen");
        owner = std::make_unique<plMultiPropertyPanel>(pf::UserDefaults::standardUserDefaults());
        pw::InspectorWindows::install(owner.get());
        document->documentWindow().resize(600, 500);
        document->documentWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
        owner->setDocument(&document->myDocument());
    }
    void TearDown() override {
        // The installed pointer is taken back before the owner it points to is destroyed.
        pw::InspectorWindows::install(nullptr);
        owner.reset();
        // The defaults are shared, so the count is put back for tests that expect one window.
        pf::UserDefaults::standardUserDefaults().setInteger(1, "PrefPanelNumberOpen");
        DocumentCommandsFixture::TearDown();
    }

    // Without a stroke, what the rectangle draws comes from its image fill alone. The style is set
    // directly on the element, not through the inspector.
    int addImageFilled(pf::Rect rect) {
        const int index = addRectangle(rect);
        plAttribute& style = *pw::elementAt(database(), index)->attribute();
        style.setFillImage(bandedImage());
        style.setFillMode(plAttribute::FillImage);
        style.setStrokeWidth(0);
        return index;
    }
    // The same crop each time gives pictures of equal size, as difference() needs.
    QImage imageArea() {
        settle();
        document->view().update();
        const QImage shot = document->view().grab().toImage();
        const QRect area = document->view().rect().intersected(QRect(0, 0, 400, 300));
        return shot.copy(area);
    }
    void sendMenuCommand(const char* action) {
        document->commandRouter().sendAction(pf::UserInterfaceItem(QByteArray(action)));
    }

    std::unique_ptr<plMultiPropertyPanel> owner;
};

// Drags one slider after another on the same element, checking the stored value, the drawing and
// the undo. Each row is undone at its end, so the next starts from the untouched image.
TEST_F(ImageControlsPanelTest, EachSliderChangesTheImageFillAsOneStep) {
    addImageFilled({40, 40, 240, 160});
    document->setSelectedElements({0});
    settle();
    plImageControlsPanelController& panel = owner->imageControlsPanel();
    struct Row {
        const char* key;
        double to;
    };
    // The rows must follow the order of the controller's keys, because the sliders are reached by
    // index. The checks below stop the test if the order or the number differs.
    const Row rows[] = {{"exposure", 1.5}, {"gamma", 2.5},      {"saturation", 0.0},
                        {"contrast", 3.0}, {"brightness", 0.5}, {"sharpness", 2.0},
                        {"sepia", 1.0}};
    ASSERT_EQ(std::size(rows), plImageControlsPanelController::ControlCount);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].key);
        ASSERT_STREQ(plImageControlsPanelController::keys()[i], rows[i].key);
        document->undoManager().removeAllActions();
        const QImage before = imageArea();
        pw::NumberSlider& slider = panel.slider(i);
        Q_EMIT slider.sliderPressed();
        // From 0 to 1.5 the moves carry 0.75 and 1.5, and both must end up in one undo step.
        Q_EMIT slider.numberMoved((slider.numberValue() + rows[i].to) / 2);
        Q_EMIT slider.numberMoved(rows[i].to);
        Q_EMIT slider.sliderReleased();
        settle();
        const plAttribute& style = *pw::elementAt(database(), 0)->attribute();
        EXPECT_NEAR(style.valueForKey(QString::fromLatin1(rows[i].key)).value<float>(), rows[i].to,
                    1e-5);
        const QImage after = imageArea();
        after.save(QString::fromStdString(
            pwtest::outputPath(std::string("image-controls-") + rows[i].key + ".png")));
        EXPECT_GT(difference(before, after), 20000) << "the fill draws differently";
        document->undoManager().undo();
        settle();
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
        // The undone picture is compared with some tolerance, far below the 20000 that counts as a
        // change.
        EXPECT_LT(difference(before, imageArea()), 1000) << "undo draws it as before";
    }
}

TEST_F(ImageControlsPanelTest, SlidersShowTheSelectedElementsValuesAndTheMenuTogglesThePanel) {
    addImageFilled({20, 20, 100, 80});
    const int changed = addImageFilled({200, 20, 100, 80});
    plAttribute& style = *pw::elementAt(database(), changed)->attribute();
    // One value for each control, in the order of keys(): the loops index this array up to
    // ControlCount, so a new control needs a value here too.
    const float values[] = {-1.0f, 0.5f, 1.5f, 2.0f, -0.25f, 1.0f, 0.6f};
    for (std::size_t i = 0; i < plImageControlsPanelController::ControlCount; ++i)
        style.setValueForKey(QString::fromLatin1(plImageControlsPanelController::keys()[i]),
                             pw::Value(values[i]));
    plImageControlsPanelController& panel = owner->imageControlsPanel();
    // Selecting the plain element first makes the sliders move away from its values.
    document->setSelectedElements({0});
    settle();
    document->setSelectedElements({changed});
    settle();
    for (std::size_t i = 0; i < plImageControlsPanelController::ControlCount; ++i) {
        SCOPED_TRACE(plImageControlsPanelController::keys()[i]);
        EXPECT_NEAR(panel.slider(i).numberValue(), values[i], 0.02);
    }

    // The test compares with the state it finds, so it holds whether the panel starts shown or
    // hidden: one command flips it and a second flips it back.
    const bool shown = panel.panel()->isVisible();
    sendMenuCommand("showImageControl:");
    EXPECT_NE(panel.panel()->isVisible(), shown);
    sendMenuCommand("showImageControl:");
    EXPECT_EQ(panel.panel()->isVisible(), shown);
}
