// The PDF page view: the first page of its bytes, or nothing.
#include "inspector/plPdfRenderingView.h"

#include "tests/support/TestSupport.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfSurface.h"

namespace {

// Pages filled red, green, blue, ... in turn.
QByteArray pagesOfColours(int pages) {
    const pf::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    pf::PdfSurface surface(pf::Size(60, 40));
    for (int page = 0; page < pages; ++page) {
        // Colours repeat after three pages, so a fourth would be red again.
        surface.context().setFillColor(colours[page % 3]);
        surface.context().fillRect(pf::Rect(0, 0, 60, 40));
        surface.showPage();
    }
    surface.finish();
    return surface.bytes();
}

} // namespace

// The page is drawn by two routes, drawRect() on a bare bitmap and grab() through the widget, and
// both must show it in the same place.
TEST(plPdfRenderingView, DrawsOnlyTheFirstPageOfItsData) {
    struct Case {
        const char* name;
        QByteArray data;
        bool draws;
    };
    // The damaged data begins like a real PDF, so a look at its first bytes alone would not reject
    // it.
    const Case cases[] = {{"three pages", pagesOfColours(3), true},
                          {"no data", QByteArray(), false},
                          {"not a PDF", QByteArray("%PDF-1.4 damaged"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plPdfRenderingView view;
        view.resize(80, 60);
        view.setPdfData(c.data);
        pf::BitmapSurface surface(80, 60);
        EXPECT_EQ(view.drawRect(surface.context()), c.draws);
        const QImage shown = view.grab().toImage();
        const QImage drawn = surface.image().qImage();
        if (c.draws) {
            // The 60 x 40 page sits at the bottom left of the 80 x 60 view and covers x 0 to 60
            // and, counted from the top, y 20 to 60. (30, 40) is inside and (70, 10) outside. A
            // later page would show green or blue.
            EXPECT_EQ(drawn.pixelColor(30, 40), QColor(Qt::red)) << "page 0, at the bottom left";
            EXPECT_EQ(drawn.pixelColor(70, 10).alpha(), 0) << "nothing beyond the media box";
            EXPECT_EQ(shown.pixelColor(30, 40), QColor(Qt::red));
            shown.save(QString::fromStdString(pwtest::outputPath("pdf-page-view.png")));
        } else {
            EXPECT_EQ(drawn.pixelColor(30, 40).alpha(), 0);
        }
    }
}
