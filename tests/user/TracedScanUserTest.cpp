// A scanned page placed in a drawing and converted to vectors through the Image menu.
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using pwuser::pressReturn;
using pwuser::typeIntoNameField;
using pwuser::whenShown;

// A page of bold black words on white.
struct ScannedPage {
    const char* name;
    QSize size;
    int letterPixels;
    const char* words;
    // The share of the dark pixels shown that the trace must show at least: small letters'
    // strokes are thin beside their blur, whose rims, lighter than the letters, go with the
    // paper.
    double keptShare;
};

// The page's words blurred by two 3 x 3 box passes, with seeded noise of up to +-40 on each
// channel of each pixel, as a scanner gives a printed page.
QImage scannedWords(const ScannedPage& scanned) {
    QImage page(scanned.size, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QFont font = painter.font();
        font.setPixelSize(scanned.letterPixels);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(page.rect(), Qt::AlignCenter, QString::fromLatin1(scanned.words));
    }
    for (int pass = 0; pass < 2; ++pass) {
        const QImage from = page;
        for (int y = 1; y < page.height() - 1; ++y)
            for (int x = 1; x < page.width() - 1; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += qGray(from.pixel(x + dx, y + dy));
                page.setPixel(x, y, qRgb(sum / 9, sum / 9, sum / 9));
            }
    }
    uint32_t state = 777;
    const auto jitter = [&state](int value) {
        state = state * 1664525u + 1013904223u;
        return std::clamp(value + int(state >> 8) % 81 - 40, 0, 255);
    };
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            page.setPixel(x, y, qRgb(jitter(qRed(p)), jitter(qGreen(p)), jitter(qBlue(p))));
        }
    return page;
}

class TracedScan : public WindowUser {
protected:
    // File › Import of a picture file, its name typed, kept as a picture.
    void importPicture(const QString& path) {
        whenShown<QFileDialog>([path](QFileDialog& dialog) {
            QLineEdit& name = typeIntoNameField(dialog, path);
            if (auto* parse = dialog.findChild<QCheckBox*>(QStringLiteral("parseImport")))
                if (parse->isChecked())
                    QTest::mouseClick(parse, Qt::LeftButton, {}, QPoint(4, parse->height() / 2));
            pressReturn(name);
        });
        choose("importFile:");
        showFront();
    }

    // The canvas as it shows now, nothing selected.
    QImage shown() {
        type(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        pwtest::waitForSteadyView(canvas());
        return canvas().grab().toImage();
    }

    static int64_t darkPixels(const QImage& image) {
        int64_t dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    }

    QTemporaryDir _folder;
};

} // namespace

// Words that cover much of the page, and a few small words on a large page, under the
// coverage a trace keeps as a layer of their own.
TEST_F(TracedScan, ConvertToVectorsShowsTheDarkWords) {
    const ScannedPage pages[] = {{"words", {480, 160}, 64, "Scanned", 0.8},
                                 {"sparse words", {900, 500}, 40, "Page 12", 0.5}};
    for (const ScannedPage& scanned : pages) {
        SCOPED_TRACE(scanned.name);
        const QString path = _folder.filePath(QString::fromLatin1(scanned.name) + ".png");
        ASSERT_TRUE(scannedWords(scanned).save(path));
        type(Qt::Key_N, Qt::ControlModifier);
        showFront();
        importPicture(path);
        ASSERT_EQ(elementCount(), 1);
        const int64_t before = darkPixels(shown());
        ASSERT_GT(before, 200) << "the picture shows its words";

        type(Qt::Key_A, Qt::ControlModifier);
        choose("vectorize:");
        settle();
        const QImage traced = shown();
        traced.save(QString::fromStdString(
            pwtest::outputPath(std::string("traced-scan-window-") + scanned.name + ".png")));
        const int64_t after = darkPixels(traced);
        EXPECT_GE(double(after), double(before) * scanned.keptShare)
            << after << " dark pixels shown after, " << before << " before";
        EXPECT_LE(after * 10, before * 12) << after << " dark pixels shown after, " << before
                                           << " before";
    }
}
