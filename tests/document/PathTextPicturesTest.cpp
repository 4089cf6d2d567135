// Pictures of the text commands: outlines drawn like the text they came from, text laid on a
// path, and image controls put back.
#include "tests/document/OutputFixture.h"

#include "canvas/DrawingExporter.h"
#include "model/KVImage.h"

#include "platform/graphics/Image.h"

#include "text/TextOnPath.h"
#include "text/TextServicesInstallation.h"

#include <QImage>

namespace {

class PathTextPicturesTest : public pwtest::OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        pw::installTextServices(); // the shapes' fill text drawn by the text system
    }
    // The whole page at 72 dpi over white, also kept as a PNG for a person to look at.
    QImage page(const char* keptAs) {
        pw::DrawingExporter exporter(document->database(), document->documentProperty(),
                                     [](const QString&, const QString&) {});
        pw::ExportOptions options;
        options.resolution = 72.0f;
        options.transparentImage = false;
        const QString file = path(QString(keptAs) + ".png");
        exporter.exportImage(file, "public.png", options, false);
        QImage image(file);
        image.save(QString::fromStdString(pwtest::outputPath(keptAs) + ".png"));
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    const plDatabaseElement& element(int index) {
        return *document->database().getElement(unsigned(index));
    }
    void restyle(int index, const std::function<void(plAttribute&)>& change) {
        std::shared_ptr<plAttribute> style = element(index).attribute()->copy();
        change(*style);
        document->database().getElement(unsigned(index))->setAttribute(style);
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

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    return count;
}

TEST_F(PathTextPicturesTest, TextConvertedToOutlinesDrawsLikeTheText) {
    restyle(GreenRectangle, [](plAttribute& style) {
        pf::TextAttributes attributes;
        attributes.fontFamily = QStringLiteral("DejaVu Sans");
        attributes.fontSize = 14;
        style.setFillText(pf::AttributedString(QStringLiteral("Ag"), attributes));
        style.setHasFillText(true);
    });
    const QImage asText = page("text-drawn-as-text");
    document->setSelectedElements({GreenRectangle});
    document->convertToOutline();
    settle();
    const QImage asOutlines = page("text-as-outlines");
    ASSERT_EQ(asText.size(), asOutlines.size());
    EXPECT_GT(darkPixels(asText), 20) << "the text draws";
    EXPECT_LT(differingPixels(asText, asOutlines, 48), 8) << "the same pixels but antialiasing";
}

// The alignment commands move the fill text drawn on the page: its dark pixels inside the
// rectangle lie further right from left through centred to right alignment.
TEST_F(PathTextPicturesTest, AlignmentCommandsMoveTheDrawnFillText) {
    restyle(GreenRectangle, [](plAttribute& style) {
        pf::TextAttributes attributes;
        attributes.fontFamily = QStringLiteral("DejaVu Sans");
        attributes.fontSize = 8;
        style.setFillText(pf::AttributedString(QStringLiteral("Ag"), attributes));
        style.setHasFillText(true);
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
        document->changeAlignment(alignment);
        settle();
        middles.push_back(inkMiddle(keptAs));
    }
    EXPECT_GT(middles[1], middles[0] + 2.0);
    EXPECT_GT(middles[2], middles[1] + 2.0);
}

TEST_F(PathTextPicturesTest, TextOnPathDrawsAlongTheOvalAndGoesAgain) {
    const QImage before = page("oval-without-text");
    document->setSelectedElements({BlueOval});
    document->addTextOnPath();
    settle();
    const QImage with = page("oval-with-text-on-path");
    EXPECT_GT(differingPixels(before, with, 48), 50);
    document->moveTextPosition(0.5f);
    settle();
    EXPECT_GT(differingPixels(with, page("oval-text-moved"), 48), 50) << "position moves it";
    document->removeTextOnPath();
    settle();
    EXPECT_EQ(differingPixels(before, page("oval-text-removed"), 0), 0);
}

TEST_F(PathTextPicturesTest, ResetImageControlsDrawsThePlainImageAgain) {
    QImage grey(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(90, 90, 90));
    restyle(RedSquare, [&grey](plAttribute& style) {
        style.setFillImage(KVImage::imageWithNSImage(pf::Image(grey, 72.0)));
        style.setFillMode(plAttribute::FillImage);
    });
    const QPoint probe(30, 30);
    const QRgb plain = page("image-plain").pixel(probe);
    restyle(RedSquare, [](plAttribute& style) { style.setExposure(2); });
    EXPECT_NE(page("image-exposed").pixel(probe), plain);
    document->setSelectedElements({RedSquare});
    document->resetImageControls();
    settle();
    EXPECT_EQ(page("image-reset").pixel(probe), plain);
}

} // namespace
