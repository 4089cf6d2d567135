// A photo placed in a shape with a shadow, as a user makes it in the inspector (Fill › Image,
// Choose Image…, Shadow), leaves a PNG export at screen resolution with the shadow the screen
// shows: as wide and dark as the shadow of a colour-filled shape of the same outline.
#include "tests/user/InspectorUser.h"

#include "model/settings/plDocumentProperty.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

namespace {

class PictureShadowUserTest : public InspectorUser {
protected:
    void selectOnlyAt(pf::Point at) {
        choose("selectTool:");
        click(viewPoint(at));
        ASSERT_EQ(selectedCount(), 1u);
    }

    // The selected shape filled with the picture of `file`, chosen in the inspector.
    void fillWithPicture(const QString& file) {
        QComboBox& fill = *controls().fillMode;
        const int image = fill.findText(QStringLiteral("Image"));
        ASSERT_GE(image, 0) << "the Fill pop-up has no Image entry";
        pick(fill, image);
        answerNextFileDialog(file);
        clickControl(*controls().fillImage);
        ASSERT_TRUE(pwtest::waitFor([&] { return !QApplication::activeModalWidget(); }, 10000));
        settle();
    }

    // A new shape takes the style of the last one: its shadow may show already.
    void castShadow() {
        QCheckBox& shadow = *controls().hasShadow;
        if (!shadow.isChecked())
            clickControl(shadow);
        ASSERT_TRUE(pwtest::waitFor([&] { return shadow.isChecked(); }));
    }

    // File › Export… as PNG at `resolution` dots per inch, the whole drawing over white.
    QImage exportPng(int resolution) {
        const QString file = _folder.filePath(QStringLiteral("shadows-%1.png").arg(resolution));
        const bool written = pwuser::exportThroughSheet(
            documentWindow(), "public.png", file, [&](QWidget& options) {
                auto* field = options.findChild<QDoubleSpinBox*>();
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QString::number(resolution));
                QTest::keyClick(field, Qt::Key_Tab);
            });
        EXPECT_TRUE(written);
        QImage page(file);
        QImage flat(page.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, page);
        return flat;
    }

    QTemporaryDir _folder;
};

// The shadow's ink around a shape drawn over `box` (in points) on a page drawn at `scale`
// pixels a point: the darkness of the pixels near it, the shape's own left out, per point².
double shadowInk(const QImage& page, pf::Rect box, double scale) {
    const QRect shape(int(std::floor(box.origin.x * scale)), int(std::floor(box.origin.y * scale)),
                      int(std::ceil(box.size.width * scale)), int(std::ceil(box.size.height * scale)));
    const int reach = int(40 * scale);
    const QRect near = shape.adjusted(-reach, -reach, reach, reach) & page.rect();
    double ink = 0;
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            if (!shape.adjusted(-1, -1, 1, 1).contains(x, y))
                ink += 255 - qGray(page.pixel(x, y));
    return ink / (scale * scale);
}

} // namespace

TEST_F(PictureShadowUserTest, APhotosShadowLeavesThePngAsTheScreenShowsIt) {
    QImage photo(50, 30, QImage::Format_RGB32); // the shape's proportions: it fills it whole
    photo.fill(QColor(120, 130, 140));
    const QString photoFile = _folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoFile));
    choose("zoomActualSize:");
    documentProperty().setSmartSnap(false);
    documentProperty().setSnapToGrid(false);
    showInspector();

    const pf::Rect coloured({100, 300}, {100, 60}), pictured({300, 300}, {100, 60});
    drawRectangle(coloured.origin, {200, 360});
    chooseFillColor(QColor(128, 128, 128));
    castShadow();
    drawRectangle(pictured.origin, {400, 360});
    fillWithPicture(photoFile);
    castShadow();
    choose("selectTool:");
    click(viewPoint({520, 600})); // nothing selected: no handles in the way
    screenshot("user-picture-shadow.png");

    for (const int resolution : {72, 150}) {
        SCOPED_TRACE(resolution);
        const QImage page = exportPng(resolution);
        ASSERT_FALSE(page.isNull());
        const double scale =
            page.width() / double(documentProperty().documentSize().width);
        const double reference = shadowInk(page, coloured, scale);
        EXPECT_GT(reference, 1000.0) << "the colour-filled shape casts no shadow";
        EXPECT_NEAR(shadowInk(page, pictured, scale), reference, reference * 0.05);
    }
}
