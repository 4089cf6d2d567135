// Copy, cut, paste, paste as image and duplicate, through the clipboard and from data that
// other programs put there.
#include "document/pasteboard/PasteboardCommands.h"
#include "canvas/CanvasDocument.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/TestSupport.h"

#include "document/pasteboard/ElementPasteboard.h"
#include "document/commands/ImageCommands.h"
#include "document/files/VectorImporter.h"

#include "import/conversion/plPDFImport.h"

#include "model/images/KVImage.h"
#include "model/images/PdfPictureFlattener.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseText.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/graphics/PdfDocument.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/database/plLayer.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/plAttribute.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <random>

namespace {

// Runs the pasteboard commands against a document and checks the elements, selection, layers and
// undo steps they leave. Data reaches a paste in two ways: through the system clipboard, after a
// copy or cut, or as mime data handed straight to the paste, which lets a test forge archives or
// play another program. The helpers here make that data, and the fixture adds filled rectangles
// and reads results back by index. Most tests add elements, select some, call startClean and then
// run the command, so that the undo checks see that command alone.
constexpr pf::Color Red(1, 0, 0);
constexpr pf::Color Blue(0, 0, 1);

// The caller owns the result; the tests wrap it in a unique_ptr at once.
QMimeData* mimeData(const char* type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), bytes);
    return data;
}

QByteArray pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A page drawn by another program: a red square and a blue disc, 200 x 100 points.
QByteArray pdfOfAnotherProgram() {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the coordinates below are page points.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    // Without margins the painter's origin is the corner of the page, which the bounds checked
    // after the import rely on.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(10, 10, 60, 60), Qt::red);
    painter.setBrush(Qt::blue);
    painter.drawEllipse(QRectF(110, 20, 60, 60));
    painter.end();
    return pdf;
}

// The fuzz target of pasted element data takes these files as its seeds.
void saveSeed(std::string name, const QByteArray& archive) {
    // Names double as readable case labels, so what does not suit a file name becomes an
    // underscore: "count 10^9" gives "count_10_9". The cast is needed because isalnum is undefined
    // for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const QString path = QString::fromStdString(pwtest::outputPath("pastedelements-seeds/" + name));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion returns from this helper only; the calling test is marked failed but goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
}

// Archives a copy of the element under one fixed key, so that two elements can be compared by
// their bytes.
QByteArray archiveOfElement(const plDatabaseElement& element) {
    pf::KeyedArchiver coder;
    coder.encodeObject(std::shared_ptr<const pf::Coding>(element.copy()), "element");
    return coder.encodedData();
}

} // namespace

// The members are public because the rows of command cases reach them from lambdas, through a
// reference to the fixture.
class PasteboardCommandsTest : public DocumentCommandsFixture {
public:
    // Made anew at each call from the current document, so a call after newDocument acts on the
    // new one.
    pw::PasteboardCommands pasteboard() { return pw::PasteboardCommands(document->myDocument()); }

    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        // The preferences and the clipboard outlive a test, so both are put back here; one test
        // below turns this preference on.
        pw::preferenceCache().parsePastePDF = false;
        QGuiApplication::clipboard()->clear();
    }

    int addFilled(pf::Rect rect, pf::Color color, uint32_t layer = 0) {
        const int index = addRectangle(rect, layer);
        auto style = pw::elementAt(database(), index)->attribute();
        style->setFillColor(color);
        // A stroke of 2 reaches 1 beyond the rectangle on each side, so a copied rectangle of 40 x
        // 20 measures 42 x 22 in the tests below.
        style->setStrokeWidth(2);
        return index;
    }

    pf::Rect boundsOf(int index) { return pw::elementAt(database(), index)->bounds(); }
    uint32_t layerOf(int index) { return pw::elementAt(database(), index)->attribute()->layer(); }
    // Empty slots count too: two elements, one of them deleted, and one pasted make 3.
    int count() { return pw::elementCount(database()); }
    std::string lastStep() { return document->undoManager().undoActionName().toStdString(); }
};

TEST_F(PasteboardCommandsTest, CopyThenPasteKeepsPositionsOnTheCurrentLayerInOnePasteStep) {
    addFilled({10, 10, 20, 20}, Red);
    const uint32_t top = addLayer();
    addFilled({50, 60, 30, 10}, Blue);
    pw::setCurrentLayer(database(), top);
    // Selected in reverse on purpose: the copies must still come in index order, so 2 matches 0
    // and 3 matches 1.
    document->setSelectedElements({1, 0});
    startClean();

    pasteboard().copy();
    pasteboard().paste();

    ASSERT_EQ(count(), 4);
    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{2, 3}));
    EXPECT_EQ(boundsOf(2), boundsOf(0)) << "in index order, at the copied positions";
    EXPECT_EQ(boundsOf(3), boundsOf(1));
    // Both sources were added with layer 0, so the layer comes from the current one and not from
    // the copied elements.
    EXPECT_EQ(layerOf(2), top);
    EXPECT_EQ(layerOf(3), top);
    EXPECT_EQ(lastStep(), "Paste");
    document->undoManager().undo();
    // Undoing the paste empties the slots but does not remove them, so indexes 2 and 3 can still
    // be read.
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(database(), 2)));
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(database(), 3)));
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
}

TEST_F(PasteboardCommandsTest, CutEmptiesTheSelectionAndUndoRestoresElementsAndSelection) {
    addFilled({10, 10, 20, 20}, Red);
    addFilled({50, 60, 30, 10}, Blue);
    document->setSelectedElements({0, 1});
    startClean();

    pasteboard().cut();
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(database(), 0)));
    EXPECT_EQ(lastStep(), "Cut");
    document->undoManager().undo();
    EXPECT_FALSE(pw::isDeletedSlot(*pw::elementAt(database(), 0)));
    EXPECT_FALSE(pw::isDeletedSlot(*pw::elementAt(database(), 1)));
    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{0, 1}));
    EXPECT_FALSE(document->undoManager().canUndo());

    // The undo gave the document its two elements back and left the clipboard alone, so the paste
    // makes 2 + 2.
    pasteboard().paste();
    EXPECT_EQ(count(), 4) << "the cut elements stay on the clipboard";
}

TEST_F(PasteboardCommandsTest, DuplicateSelectsTheCopiesLyingOverTheirSources) {
    for (float x : {0.0f, 30.0f, 60.0f})
        addFilled({x, 0, 20, 20}, Red);
    document->setSelectedElements({0, 1, 2});
    startClean();

    document->canvasDocument().duplicate();

    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{3, 4, 5}));
    // The three copies are appended after the three sources, so copy i has index 3 + i.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(boundsOf(3 + i), boundsOf(i));
    EXPECT_EQ(lastStep(), "Duplicate");
}

TEST_F(PasteboardCommandsTest, BetweenTwoDocumentsTheElementsWinOverThePdf) {
    addFilled({10, 10, 20, 20}, Red);
    document->setSelectedElements({0});
    const std::unique_ptr<QMimeData> copied = pasteboard().selectionMimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasFormat("application/pdf"));

    // The mime data was taken before this, so the paste has to work from the data alone, without
    // the document it came from.
    newDocument();
    pasteboard().pasteFromMimeData(*copied);

    ASSERT_EQ(count(), 1);
    EXPECT_EQ(boundsOf(0), pf::Rect(10, 10, 20, 20));
    EXPECT_FALSE(pw::elementAt(database(), 0)->attribute()->showImage()) << "a shape, no picture";
}

TEST_F(PasteboardCommandsTest, AHostileClipboardPastesNothing) {
    std::shared_ptr<plDatabaseElement> element = plDatabaseShape::shapeCreate(
        1, {0, 0, 5, 5}, std::make_shared<plAttribute>(), std::make_shared<plElementExtra>());
    // Writes whatever count it is given but exactly one element, under the key for index 0. A
    // count of 2 therefore promises an element that is not there.
    const auto archive = [&](int32_t count, std::shared_ptr<const pf::Coding> first) {
        pf::KeyedArchiver coder;
        coder.encodeInt32(count, ElementPasteboard::CountKey);
        coder.encodeObject(first, "PasteBoardElement0");
        return coder.encodedData();
    };
    // Groups built as a forger would, not through the makers, which drop what does not fit.
    const auto groupOf = [](std::shared_ptr<plDatabaseElement> member) {
        // Only the member list is written, and the group is then read back through its decoding
        // constructor, which is how pasted data would arrive.
        pf::KeyedArchiver coder;
        coder.encodeArray(plDatabaseGroup::Members{std::move(member)}, "groupElements");
        pf::KeyedUnarchiver reader(coder.encodedData());
        return std::make_shared<plDatabaseGroup>(reader);
    };
    const auto emptyInGroup = groupOf(std::make_shared<plDatabaseGroup>());
    const auto slotInGroup = groupOf(std::make_shared<plDatabaseElement>());
    // Each case goes wrong in the count, the class, the contents or the bytes. The garbage case
    // gives its length, 8 + 2 + 7 = 17, because it holds a zero byte at which a plain C string
    // would end.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"count 10^9", archive(1000000000, element)},
        {"negative count", archive(-1, element)},
        {"a missing element", archive(2, element)},
        {"a wrong class", archive(1, std::make_shared<plLayer>())},
        {"an empty slot", archive(1, std::make_shared<plDatabaseElement>())},
        {"an empty group", archive(1, std::make_shared<plDatabaseGroup>())},
        {"a group of an empty group", archive(1, emptyInGroup)},
        {"a group holding an empty slot", archive(1, slotInGroup)},
        {"garbage bytes", QByteArray("bplist00\xff\x00garbage", 17)},
        {"an empty archive", pf::KeyedArchiver().encodedData()},
        {"no bytes", QByteArray()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        saveSeed(std::string("hostile ") + test.name, test.data);
        startClean();
        beeps = 0;
        pasteboard().pasteFromMimeData(
            *std::unique_ptr<QMimeData>(mimeData(ElementPasteboard::MimeType, test.data)));
        // All cases share one document, so an element let in by one case would show in the later
        // ones too.
        EXPECT_EQ(count(), 0);
        EXPECT_FALSE(document->undoManager().canUndo());
    }
    EXPECT_TRUE(ElementPasteboard::unarchiveElements(archive(1, element)).ok())
        << "the cases differ from a sound archive only by their fault";
}

TEST_F(PasteboardCommandsTest, ACopyOffersThePdfAndBitmapOfTheSelectedElementsAlone) {
    addFilled({10, 10, 40, 20}, Red);
    addFilled({20, 15, 10, 10}, Blue); // above the copied one, not selected
    document->setSelectedElements({0});
    // Taken with the stroke included, since that is the area both the PDF page and the bitmap must
    // cover.
    const pf::Rect area = pw::elementAt(database(), 0)->boundsWithExtra();

    const std::unique_ptr<QMimeData> copied = pasteboard().selectionMimeData();
    ASSERT_TRUE(copied);

    // A PDF that cannot be read becomes null here and is caught by the assertion that follows.
    const auto pdf = pf::PdfDocument::fromData(copied->data("application/pdf")).valueOr(nullptr);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pageCount(), 1);
    EXPECT_EQ(pdf->pageSize(0), area.size);
    const QImage bitmap = QImage::fromData(copied->data("image/png"), "PNG");
    ASSERT_FALSE(bitmap.isNull());
    bitmap.save(QString::fromStdString(pwtest::outputPath("pasteboard-copy.png")));
    // One pixel for each point: an area of 42 x 22 gives a bitmap of 42 x 22 pixels.
    EXPECT_EQ(bitmap.size(), QSize(qRound(area.size.width), qRound(area.size.height)));
    const QColor middle = bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2);
    EXPECT_GT(middle.red(), 200) << "the blue square is not selected";
    EXPECT_LT(middle.blue(), 60);
}

// The PNG is the PDF drawn again through the import program: Copy leaves it until another
// program asks for it, and it is then the selection as it was copied, whatever became of it.
TEST_F(PasteboardCommandsTest, TheCopiedBitmapIsMadeWhenFirstAskedFor) {
    // Stands in for the import program: it hands back the page size and the same PDF bytes and
    // counts how often it is called.
    class CountingFlattener : public pw::PdfPictureFlattener {
    public:
        explicit CountingFlattener(int& runs) : _runs(runs) {}
        pw::FlattenedPdfPicture flattened(const QByteArray& pdf) const override {
            // Allowed in a const method because the member is a reference; the counter itself
            // belongs to the test, which has to outlive this object.
            ++_runs;
            const auto page = pf::PdfDocument::fromData(pdf).valueOr(nullptr);
            return {page ? page->pageSize(0) : std::nullopt, pdf, {}};
        }

    private:
        int& _runs;
    };
    int runs = 0;
    pw::setPdfPictureFlattener(std::make_unique<CountingFlattener>(runs));
    // Takes the flattener out again even when an assertion ends the test early. It is declared
    // after runs, so it is destroyed first and the flattener never outlasts its counter.
    const struct Uninstall {
        ~Uninstall() { pw::setPdfPictureFlattener(nullptr); }
    } uninstall;
    addFilled({10, 10, 40, 20}, Red);
    document->setSelectedElements({0});
    const pf::Rect area = pw::elementAt(database(), 0)->boundsWithExtra();

    // A cut rather than a copy: the element is gone when the bitmap is asked for, so it must be
    // drawn from what the clipboard holds.
    pasteboard().cut();

    // The clipboard owns this object, and the pointer is good only until its contents change.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(runs, 0);
    // The lists are compared in order, so the elements must come first, then the PDF, then the
    // PNG.
    EXPECT_EQ(copied->formats(),
              (QStringList{ElementPasteboard::MimeType, "application/pdf", "image/png"}));
    const QByteArray png = copied->data("image/png");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(copied->data("image/png"), png);
    EXPECT_EQ(runs, 1) << "made once";
    const QImage bitmap = QImage::fromData(png, "PNG");
    EXPECT_EQ(bitmap.size(), QSize(qRound(area.size.width), qRound(area.size.height)));
    EXPECT_GT(bitmap.pixelColor(bitmap.width() / 2, bitmap.height() / 2).red(), 200);
}

TEST_F(PasteboardCommandsTest, ImagesOfOtherProgramsPasteAsOneImageOfThePreferredSize) {
    addFilled({10, 10, 40, 20}, Red);
    document->setSelectedElements({0});
    // The mime data is a temporary that dies at the end of this line; the bytes are returned by
    // value and live on for the cases.
    const QByteArray pdf = pasteboard().selectionMimeData()->data("application/pdf");
    const struct {
        const char* name;
        const char* type;
        QByteArray data;
        bool asImage;
        pf::Size size; // a PNG of 400 x 200 pixels at 96 dpi is 300 x 150 points
    } cases[] = {
        {"PNG", "image/png", pngOfSize(400, 200), false, {300, 150}},
        {"PDF", "application/pdf", pdf, false, {42, 22}},
        {"PNG as image", "image/png", pngOfSize(400, 200), true, {300, 150}},
        {"PDF as image", "application/pdf", pdf, true, {42, 22}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        newDocument();
        startClean();
        const std::unique_ptr<QMimeData> data(mimeData(test.type, test.data));
        if (test.asImage)
            pasteboard().pasteImageFromMimeData(*data);
        else
            pasteboard().pasteFromMimeData(*data);
        ASSERT_EQ(count(), 1);
        const plDatabaseElement& placed = *pw::elementAt(database(), 0);
        ASSERT_TRUE(placed.attribute()->fillImage());
        // The size in the case is the picture's natural one; the document decides what size it
        // prefers for it, so the expected value is asked from the document and not written out.
        const pf::Size expected = document->computePreferedImageSizeForDocument(test.size);
        EXPECT_EQ(placed.bounds().origin, pf::Point(0, 0));
        EXPECT_NEAR(placed.bounds().size.width, expected.width, 0.1);
        EXPECT_NEAR(placed.bounds().size.height, expected.height, 0.1);
        EXPECT_EQ(lastStep(), "Paste");
        // One undo must use up the whole history: making the element and giving it its image are a
        // single step.
        document->undoManager().undo();
        EXPECT_FALSE(document->undoManager().canUndo());
    }
}

TEST_F(PasteboardCommandsTest, PasteAsImageOfCopiedElementsPlacesTheirPdf) {
    addFilled({10, 10, 40, 20}, Red);
    document->setSelectedElements({0});
    const std::unique_ptr<QMimeData> copied = pasteboard().selectionMimeData();
    startClean();

    pasteboard().pasteImageFromMimeData(*copied);

    ASSERT_EQ(count(), 2);
    // Index 0 is the copied rectangle and index 1 the placed picture. The mime data also offers
    // the elements and a PNG, so this shows that the PDF is chosen over both.
    const auto& image = pw::elementAt(database(), 1)->attribute()->fillImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPdf());
}

// Every kind of element reads back in another document exactly as it was copied.
TEST_F(PasteboardCommandsTest, EveryKindOfElementCopiesIntoAnotherDocumentUnchanged) {
    // Both lambdas look up the document when called, not when made, because the loop below
    // replaces it for each case.
    const auto style = [this] { return document->defaultAttribute(); };
    const auto extra = [this] { return document->sharedElementExtra(); };
    // Holds a curve and a straight segment, so that both kinds pass through the archive.
    KVBezierPath curve;
    curve.moveToPoint({10, 200});
    curve.curveToPoint({90, 200}, {30, 150}, {70, 250});
    curve.lineToPoint({90, 260});
    const QByteArray png = pngOfSize(16, 8);
    const std::shared_ptr<KVImage> image = KVImage::imageWithData(png).valueOr(nullptr);
    ASSERT_TRUE(image);
    // Makes a fresh pair at each call, so the group, the compound and the mask share no members.
    // The shapes overlap from 320 to 340 across and from 30 to 50 down.
    const auto two = [&] {
        return plDatabaseGroup::Members{
            plDatabaseShape::shapeCreate(1, {300, 10, 40, 40}, style(), extra()),
            plDatabaseShape::shapeCreate(2, {320, 30, 40, 40}, style(), extra())};
    };
    const struct {
        const char* name;
        std::function<std::shared_ptr<plDatabaseElement>()> make;
    } cases[] = {
        {"rectangle",
         [&] {
             return plDatabaseShape::shapeCreate(1, {10, 10, 40, 20}, style(), extra());
         }},
        {"oval",
         [&] {
             return plDatabaseShape::shapeCreate(2, {60, 10, 40, 20}, style(), extra());
         }},
        {"rounded rectangle",
         [&] {
             return plDatabaseShape::shapeCreate(3, {110, 10, 40, 20}, style(), extra());
         }},
        {"polygon",
         [&] {
             return plDatabaseShape::shapeCreate(4, {160, 10, 40, 40}, style(), extra());
         }},
        {"star",
         [&] {
             return plDatabaseShape::shapeCreate(5, {210, 10, 40, 40}, style(), extra());
         }},
        {"path", [&] { return plDatabaseShape::shapeCreateWithKVBezierPath(curve, style()); }},
        {"image",
         [&] {
             return plDatabaseShape::shapeCreateWithImage(image, {10, 80}, {32, 16}, style());
         }},
        {"text",
         [&] {
             return plDatabaseText::createWithText(pf::AttributedString("Plotwright"),
                                                   {60, 80, 120, 30}, style());
         }},
        {"group", [&] { return plDatabaseGroup::groupCreateFromElements(two()); }},
        {"compound", [&] { return plDatabaseGroup::compoundCreateFromElements(two()); }},
        {"mask", [&] { return plDatabaseGroup::maskCreateFromElements(two()); }},
    };
    std::vector<std::shared_ptr<const plDatabaseElement>> all;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Made while the previous document is still in place; newDocument then follows, so the
        // paste always goes into another document than the one that gave the style.
        const std::shared_ptr<plDatabaseElement> element = test.make();
        ASSERT_TRUE(element);
        // Keeps the element for the last seed, which holds one of each kind in a single archive.
        all.push_back(element);
        const QByteArray copied = ElementPasteboard::archiveElements({element});
        saveSeed(test.name, copied);
        newDocument();
        startClean();
        // The data offers the element format alone, so a refused archive cannot be hidden by a
        // pasted PDF or bitmap.
        pasteboard().pasteFromMimeData(
            *std::unique_ptr<QMimeData>(mimeData(ElementPasteboard::MimeType, copied)));
        ASSERT_EQ(count(), 1);
        // Comparing archives covers everything an element writes, not just its bounds and style,
        // without a list of properties to keep up to date.
        EXPECT_EQ(archiveOfElement(*pw::elementAt(database(), 0)), archiveOfElement(*element));
        EXPECT_EQ(lastStep(), "Paste");
    }
    saveSeed("every kind", ElementPasteboard::archiveElements(all));
}

// With "ParsePastePDF" on, PDF of another program becomes elements through the importer.
TEST_F(PasteboardCommandsTest, PdfOfAnotherProgramPastesAsElementsWithParsePastePdfOn) {
    // The importer stays installed beyond this test unless it is taken out, which the last line
    // does.
    plPDFImport::install();
    pw::preferenceCache().parsePastePDF = true;
    using Row = CommandRow<PasteboardCommandsTest>;
    const Row rows[] = {
        {"a page of two shapes", [](PasteboardCommandsTest&) {},
         [](PasteboardCommandsTest& f) {
             f.pasteboard().pasteFromMimeData(
                 *std::unique_ptr<QMimeData>(mimeData("application/pdf", pdfOfAnotherProgram())));
         },
         [](PasteboardCommandsTest& f) {
             ASSERT_EQ(f.count(), 1) << "one group of the page";
             const auto* group =
                 dynamic_cast<const plDatabaseGroup*>(pw::elementAt(f.database(), 0).get());
             // The cast gives null for an element that is no group; the assertion stops the check
             // before the pointer is used.
             ASSERT_NE(group, nullptr);
             ASSERT_GE(group->elementsInGroup().size(), 2u);
             for (const auto& member : group->elementsInGroup())
                 EXPECT_FALSE(member->attribute()->showImage()) << "vector, not a picture";
             const pf::Rect bounds = group->bounds();
             EXPECT_NEAR(bounds.origin.x, 10, 0.5);
             EXPECT_NEAR(bounds.origin.y, 10, 0.5);
             // The square spans 10 to 70 across and the disc 110 to 170, so 170 - 10 = 160. Down
             // the page they span 10 to 70 and 20 to 80, so 80 - 10 = 70.
             EXPECT_NEAR(bounds.size.width, 160, 0.5);
             EXPECT_NEAR(bounds.size.height, 70, 0.5);
         },
         "Vector Graphics Import"},
    };
    runCommandCases<PasteboardCommandsTest>(*this, rows);

    // PDF the importer cannot read places nothing: no picture of it either.
    newDocument();
    startClean();
    // The header is that of a PDF but nothing readable follows, so the data gets as far as the
    // importer and fails there.
    pasteboard().pasteFromMimeData(
        *std::unique_ptr<QMimeData>(mimeData("application/pdf", "%PDF-1.4\ngarbage")));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(document->undoManager().canUndo());
    pw::setVectorImporter(nullptr);
}

// An archive may name one object under two keys; the pasted elements must not share it.
TEST_F(PasteboardCommandsTest, AnElementNamedTwiceInTheArchivePastesAsTwoOfTheirOwn) {
    const std::shared_ptr<const pf::Coding> shape = plDatabaseShape::shapeCreate(
        1, {10, 10, 20, 20}, document->defaultAttribute(), document->sharedElementExtra());
    pf::KeyedArchiver coder;
    coder.encodeInt32(2, ElementPasteboard::CountKey);
    coder.encodeObject(shape, "PasteBoardElement0");
    coder.encodeObject(shape, "PasteBoardElement1");
    const QByteArray archive = coder.encodedData();
    saveSeed("one element named twice", archive);
    startClean();

    pasteboard().pasteFromMimeData(
        *std::unique_ptr<QMimeData>(mimeData(ElementPasteboard::MimeType, archive)));

    ASSERT_EQ(count(), 2);
    // Two kinds of sharing are tested: the colour would show a shared style object, the bounds a
    // shared element.
    pw::elementAt(database(), 0)->attribute()->setFillColor(Blue);
    pw::elementAt(database(), 0)->setBounds({100, 100, 5, 5});
    EXPECT_NE(pw::elementAt(database(), 1)->attribute()->fillColor(), Blue);
    EXPECT_EQ(boundsOf(1), pf::Rect(10, 10, 20, 20));
}

// Delete, Undo, Redo: the redo puts back the selection the deletion started from, which named
// the element it deletes again; a copy then archived the empty slot and its paste was refused.
TEST_F(PasteboardCommandsTest, ARedoneDeletionLeavesNothingSelectedToCopy) {
    addFilled({10, 10, 20, 20}, Red);
    addFilled({50, 60, 30, 10}, Blue);
    document->setSelectedElements({0});
    startClean();
    for (const char* action : {"delete:", "undo:", "redo:"}) {
        // Sent through the command router by name, as a menu item would send it; the assertion
        // makes sure the action was taken. Settling lets queued events run before the next one.
        ASSERT_TRUE(document->commandRouter().sendAction(pf::UserInterfaceItem(action)));
        settle();
    }
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());

    // Slot 0 is empty since the redo. The copy has to leave it out, or the archive would hold an
    // empty slot and the paste would be refused.
    document->setSelectedElements({0, 1}); // as a stale list of indexes would
    pasteboard().copy();
    pasteboard().paste();
    EXPECT_EQ(beeps, 0) << "the copy pastes";
    // Two slots, of which one is empty, and one pasted element; index 2 must therefore match the
    // live element at 1.
    ASSERT_EQ(count(), 3) << "the live element alone";
    EXPECT_EQ(boundsOf(2), boundsOf(1));
}

// Seeded runs of the Edit menu's commands in random order: the selection never names an empty
// slot, and every copy holds elements that paste.
TEST_F(PasteboardCommandsTest, EveryCopyPastesWhateverOrderTheEditCommandsComeIn) {
    // All but the last are action names for the router; "select" is handled in the loop, by
    // choosing elements at random.
    const char* const actions[] = {"copy:", "paste:",     "cut:",  "delete:",
                                   "duplicate:", "undo:", "redo:", "select"};
    // The seed settles the whole run, 60 steps on three squares, so a failure can be repeated from
    // its message. Between standard libraries the runs may differ, because std::shuffle is free to
    // use the generator in its own way.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        newDocument();
        for (float x : {0.0f, 30.0f, 60.0f})
            addFilled({x, 0, 20, 20}, Red);
        startClean();
        std::mt19937 random(seed);
        // Collects the commands of this run in order, so that a failed check prints the path that
        // led to it.
        std::string trace;
        for (int step = 0; step < 60; ++step) {
            const char* action = actions[random() % std::size(actions)];
            trace += std::string(" ") + action;
            if (std::string(action) == "select") {
                std::vector<int> chosen;
                // Only live elements are chosen, so an empty slot found in the selection later was
                // left there by a command and not by the test. The generator is drawn on for live
                // elements alone.
                for (int index = 0; index < count(); ++index)
                    if (!pw::isDeletedSlot(*pw::elementAt(database(), index)) && random() % 2 == 0)
                        chosen.push_back(index);
                // Unsorted on purpose, since a selection may be given in another order than that
                // of the indexes.
                std::shuffle(chosen.begin(), chosen.end(), random);
                document->setSelectedElements(chosen);
            } else {
                // The result is ignored: in a random order a command may have nothing to act on,
                // such as an undo with no step to take back.
                document->commandRouter().sendAction(pf::UserInterfaceItem(action));
            }
            settle();
            // Checked after each step and not only at the end, so the last command in the trace is
            // the one that broke the rule.
            for (int index : pw::selectedIndexes(database()))
                ASSERT_FALSE(pw::isDeletedSlot(*pw::elementAt(database(), index)))
                    << "seed " << seed << ":" << trace;
            if (std::string(action) != "copy:")
                continue;
            // A copy may find nothing selected, so the clipboard need not hold elements; the step
            // is then passed over.
            const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
            if (!copied || !copied->hasFormat(QString::fromLatin1(ElementPasteboard::MimeType)))
                continue;
            const auto elements = ElementPasteboard::unarchiveElements(
                copied->data(QString::fromLatin1(ElementPasteboard::MimeType)));
            // The message is built only when the check fails, so the error is not read from a good
            // result.
            EXPECT_TRUE(elements) << elements.error().toStdString() << "\nseed " << seed << ":"
                                  << trace;
        }
    }
}
