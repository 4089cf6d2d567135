// Opening a drawing that holds empty groups or empty slots: they are dropped (and logged), the rest
// opens, and the opened drawing selects, ungroups, draws and saves only what it shows.
#include "document/files/DrawingPackage.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentType.h"
#include "tests/document/DocumentCommandsFixture.h"

#include "model/elements/DrawableElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/document/FileWrapper.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfDocument.h"
#include "tests/support/TestSupport.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"

#include <QStringList>
#include <QtGlobal>

namespace {

using Members = plDatabaseGroup::Members;

QStringList logged;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

std::shared_ptr<plDatabaseElement> square(pf::Rect rect) {
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, {1, 0, 0, 1});
    return plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, rect, style,
                                        std::make_shared<plElementExtra>());
}

std::shared_ptr<plDatabaseElement> group(const Members& members) {
    auto made = std::make_shared<plDatabaseGroup>();
    made->setElementsInGroup(members);
    return made;
}

std::shared_ptr<plDatabaseElement> emptySlot() {
    return std::make_shared<plDatabaseElement>();
}

const pf::Rect A{100, 100, 50, 50};
const pf::Rect B{300, 400, 60, 40};

class EmptyGroupOpeningTest : public DocumentCommandsFixture {
protected:
    // The document's archive of a drawing holding `elements`, written by the archiver.
    static QByteArray archiveOf(const Members& elements) {
        pwtest::TestDocument source;
        for (const auto& element : elements)
            pw::appendElement(source.database(), element);
        return source.archivedContents();
    }

    // Opens `archive` in a new document; answers what was logged meanwhile.
    QStringList open(const QByteArray& archive) {
        newDocument();
        pf::FileWrapper wrapper = pf::FileWrapper::directory();
        wrapper.addRegularFile("Plotwright", archive);
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        QString error;
        const bool read = document->platformDocument().readFromFileWrapper(
            wrapper, pw::DrawingPackage::documentType().name, &error);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(read) << error.toStdString();
        settle();
        return logged;
    }

    // The live elements' bounds, in index order.
    std::vector<pf::Rect> liveBounds() {
        std::vector<pf::Rect> bounds;
        for (int i = 0; i < pw::elementCount(database()); ++i)
            if (!pw::isDeletedSlot(*pw::elementAt(database(), i)))
                bounds.push_back(pw::elementAt(database(), i)->bounds());
        return bounds;
    }

    uint32_t pixelAt(pf::Point point) {
        auto pdf = pf::PdfDocument::fromData(document->previewPdf().valueOr(QByteArray()))
                       .valueOr(nullptr);
        if (!pdf)
            return 0;
        const pf::Size size = *pdf->pageSize(0);
        pf::BitmapSurface surface(int(size.width), int(size.height));
        pdf->drawPage(0, surface.context());
        return surface.pixelAt(int(point.x), int(point.y));
    }
};

TEST_F(EmptyGroupOpeningTest, EmptyGroupsAndSlotsAreDroppedAtAnyDepthAndTheRestOpens) {
    struct Case {
        const char* name;
        Members elements;
        std::vector<pf::Rect> opened; // the bounds of what opens, in order
        const char* log;              // empty: nothing logged
    };
    const Case cases[] = {
        {"an empty group among shapes",
         {square(A), group({}), square(B)},
         {A, B},
         "1 empty group(s) and 0 empty slot(s) were dropped"},
        {"a group holding an empty slot",
         {group({square(A), emptySlot(), square(B)})},
         {pf::unionRect(A, B)},
         "0 empty group(s) and 1 empty slot(s) were dropped"},
        {"an empty group nested in a group",
         {group({group({}), square(B)})},
         {B},
         "1 empty group(s) and 0 empty slot(s) were dropped"},
        {"a group of nothing but empty groups and a slot",
         {square(A), group({group({}), group({emptySlot()})})},
         {A},
         "3 empty group(s) and 1 empty slot(s) were dropped"},
        {"a sound drawing", {square(A), group({square(B)})}, {A, B}, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QStringList log = open(archiveOf(item.elements));
        EXPECT_EQ(liveBounds(), item.opened);
        for (int i = 0; i < pw::elementCount(database()); ++i)
            EXPECT_TRUE(pw::isDrawable(*pw::elementAt(database(), i))) << "element " << i;
        EXPECT_EQ(log.join('\n').toStdString(), item.log);
        EXPECT_FALSE(document->platformDocument().isDocumentEdited());
        EXPECT_FALSE(document->undoManager().canUndo());
    }
}

// Before the repair, Select All took the empty groups (invisible, with handles at the page's
// corner), a group holding an empty one reached out to the page's corner, ungrouping put an empty
// slot into the drawing and selected it, and saving wrote the empty groups back.
TEST_F(EmptyGroupOpeningTest, TheOpenedDrawingSelectsUngroupsDrawsAndSavesOnlyWhatItShows) {
    open(archiveOf({square(A), group({}), group({square(B), emptySlot()}), group({group({})})}));
    ASSERT_EQ(pw::elementCount(database()), 2u);
    EXPECT_EQ(pixelAt({125, 125}), 0xffff0000u);
    EXPECT_EQ(pixelAt({330, 420}), 0xffff0000u);

    document->platformDocument().performAction(pf::UserInterfaceItem("selectAll:"));
    settle();
    EXPECT_EQ(pw::selectedIndexes(database()), (std::vector<int>{0, 1}));

    document->setSelectedElements({1});
    document->platformDocument().performAction(pf::UserInterfaceItem("ungroup:"));
    settle();
    const std::vector<int> loose = pw::selectedIndexes(database());
    ASSERT_EQ(loose.size(), 1u) << "the group's one shape, no empty slot";
    EXPECT_EQ(pw::elementAt(database(), loose[0])->bounds(), B);
    EXPECT_EQ(liveBounds(), (std::vector<pf::Rect>{A, B}));

    // Saved and opened again, the drawing reads back equal, with nothing more to drop.
    const QByteArray saved = document->archivedContents();
    EXPECT_TRUE(open(saved).isEmpty());
    EXPECT_EQ(document->archivedContents(), saved);
    EXPECT_EQ(liveBounds(), (std::vector<pf::Rect>{A, B}));
}

} // namespace
