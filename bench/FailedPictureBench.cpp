// Pictures whose page could not be drawn (the import program refused it) cost nothing once
// loaded: one is drawn as its crossed box for print, and a drawing holding three of them saves
// as fast as the same drawing without them. The pictures are 2000 points square, as a hostile
// page may claim, drawn at their size.
#include "bench/BenchApplication.h"
#include "bench/GeneratedDrawing.h"

#include "document/MyDocument.h"
#include "program/ProgramStart.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/KVImage.h"
#include "model/images/PdfPictureFlattener.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"

#include "platform/graphics/PdfSurface.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr float PictureSide = 2000.0f;

// The reply of the import program to a page over its work budgets.
class RefusingFlattener : public pw::PdfPictureFlattener {
public:
    pw::FlattenedPdfPicture flattened(const QByteArray&) const override {
        return {pf::Size(PictureSide, PictureSide), {}, "The page is too complex to be drawn."};
    }
};

void startProgram() {
    pwbench::ensureApplication<QApplication>();
    static pw::ProgramStart program;
    pw::setPdfPictureFlattener(std::make_unique<RefusingFlattener>());
}

std::shared_ptr<KVImage> refusedPicture() {
    pf::PdfSurface page({PictureSide, PictureSide});
    page.context().fillRect({0, 0, 10, 10});
    page.finish();
    return KVImage::imageWithData(page.bytes()).valueOr(nullptr);
}

std::shared_ptr<plDatabaseShape> shapeOf(const std::shared_ptr<KVImage>& image, float x) {
    return plDatabaseShape::shapeCreateWithImage(
        image, pf::Point(x, 0), pf::Size(PictureSide, PictureSide), pw::newStyle());
}

// One refused picture's shape drawn for print (at the print resolution, as the preview and
// the exports draw it), again and again.
void BM_DrawRefusedPicture(benchmark::State& state) {
    startProgram();
    const std::shared_ptr<plDatabaseShape> shape = shapeOf(refusedPicture(), 0);
    pf::PdfSurface pdf({PictureSide, PictureSide});
    plDatabaseElement::setRenderingInPDF(true);
    for (auto _ : state)
        shape->drawRect({0, 0, PictureSide, PictureSide}, pdf.context(), false, nullptr, 300.0f);
    plDatabaseElement::setRenderingInPDF(false);
}
BENCHMARK(BM_DrawRefusedPicture)->Unit(benchmark::kMicrosecond);

// A generated drawing, with `state.range(0)` refused pictures, saved after each change (so its
// preview is drawn each time).
void BM_SaveWithRefusedPictures(benchmark::State& state) {
    startProgram();
    MyDocument document;
    pwbench::setGeneratedPage(document.documentProperty());
    pwbench::appendGeneratedShapes(document.database(), 1000);
    for (int i = 0; i < state.range(0); ++i)
        document.database().appendDbElement(shapeOf(refusedPicture(), float(i) * PictureSide));
    QTemporaryDir folder;
    float width = pwbench::DrawingWidth;
    for (auto _ : state) {
        document.documentProperty().setDocumentWidth(width += 1.0f);
        document.updateChangeCount(pf::Document::Change::Done);
        const pf::Result<void> saved =
            document.saveToFile(folder.filePath("Drawing.plotdoc"), MyDocument::documentType());
        if (!saved)
            state.SkipWithError(qPrintable(saved.error()));
    }
}
BENCHMARK(BM_SaveWithRefusedPictures)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
