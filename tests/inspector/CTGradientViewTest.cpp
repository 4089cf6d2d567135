// The gradient preview: its controls, and a picture of every preset, axial and radial.
#include "inspector/controls/CTGradientView.h"

#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int CellWidth = 160, CellHeight = 60;

QImage shown(CTGradientView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

pwtest::Rgba pixel(const QImage& image, int x, int y) {
    return pwtest::premultiplied(image.pixel(x, y));
}

pwtest::Rgba opaque(float r, float g, float b) {
    return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)), 255};
}

} // namespace

TEST(CTGradientView, ControlsChooseAngleTypeAndPreset) {
    CTGradientView view;
    view.resize(CellWidth, CellHeight);
    EXPECT_EQ(view.gradient(), CTGradient::aquaSelectedGradient());
    EXPECT_EQ(view.angleDegrees(), 90.0f);
    EXPECT_FALSE(view.radial());
    EXPECT_FALSE(view.testAttribute(Qt::WA_OpaquePaintEvent));

    // At 90 degrees the first stop lies at the bottom, the last at the top, and the stops at
    // 0.5 make a hard edge across the middle.
    QImage image = shown(view);
    EXPECT_TRUE(pwtest::near(pixel(image, 80, CellHeight - 1), opaque(0.58f, 0.86f, 0.98f), 3));
    EXPECT_TRUE(pwtest::near(pixel(image, 80, 0), opaque(0.56f, 0.70f, 0.90f), 3));
    EXPECT_TRUE(pwtest::near(pixel(image, 80, CellHeight / 2 + 1), opaque(0.42f, 0.68f, 0.90f), 4));
    EXPECT_TRUE(pwtest::near(pixel(image, 80, CellHeight / 2 - 2), opaque(0.64f, 0.80f, 0.94f), 4));

    view.changeAngle(90.0); // the control's 90 is the axis at 0: left to right
    view.changeStyle(0);    // no preset: black to white
    EXPECT_EQ(view.angleDegrees(), 0.0f);
    image = shown(view);
    EXPECT_LT(pixel(image, 2, 30).r, 5);
    EXPECT_GT(pixel(image, CellWidth - 3, 30).r, 250);

    view.changeType("Radial");
    EXPECT_TRUE(view.radial());
    image = shown(view);
    EXPECT_LT(pixel(image, 80, 30).r, 5); // the centre: black
    EXPECT_GT(pixel(image, 0, 0).r, 250); // the corners: extended white
    view.changeType("Axial");
    EXPECT_FALSE(view.radial());
    view.changeStyle(99);
    EXPECT_EQ(view.gradient(),
              CTGradient::gradientWithBeginningColor(pf::Color::black(), pf::Color::white()));
}

TEST(CTGradientView, PictureOfEveryPreset) {
    // One row per preset (1 to 7); axial at the view's 90 degrees, at 30, then radial.
    QImage sheet(3 * CellWidth, 7 * CellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    CTGradientView view;
    view.resize(CellWidth - 8, CellHeight - 8);
    for (int preset = 1; preset <= 7; ++preset) {
        view.changeStyle(preset);
        view.changeType("Axial");
        view.changeAngle(0.0);
        painter.drawImage(4, (preset - 1) * CellHeight + 4, shown(view));
        view.changeAngle(60.0);
        painter.drawImage(CellWidth + 4, (preset - 1) * CellHeight + 4, shown(view));
        view.changeType("Radial");
        painter.drawImage(2 * CellWidth + 4, (preset - 1) * CellHeight + 4, shown(view));
    }
    painter.end();
    const std::string path = pwtest::outputPath("CTGradientViewPresets.png");
    EXPECT_TRUE(sheet.save(QString::fromStdString(path)));
    // Row 5 (unified normal, grey 0.75 to 0.90), axial at 90: darker at the bottom.
    const int rowTop = 4 * CellHeight + 4;
    EXPECT_LT(pixel(sheet, 60, rowTop + CellHeight - 10).r, pixel(sheet, 60, rowTop + 2).r);
}
