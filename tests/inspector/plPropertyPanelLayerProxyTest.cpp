// The layer table on a real document: edits through the layer commands, beeps and row drags.
#include "tests/document/DocumentCommandsFixture.h"

#include "inspector/panels/plPropertyPanelLayerProxy.h"

#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/database/plLayer.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include <QMimeData>

#include <memory>

// Row numbers stand for layers in these tests. SetUp leaves two rows: row 0 is the added layer,
// whose identifier is kept in top, and row 1 is the current layer. The tests hard-code these rows.
class LayerProxyTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        top = addLayer(); // rows: top, then the first layer (current)
        proxy.setDocument(&document->myDocument());
        startClean();
    }
    QModelIndex cell(int row, int column) { return proxy.index(row, column); }
    // The row is used directly as the position in layersOf, so checks made through this helper
    // depend on the table listing the layers in that same order. The row must exist.
    const plLayer& layerAt(int row) { return *pw::layersOf(database())[std::size_t(row)]; }
    std::unique_ptr<QMimeData> dragOf(int row) {
        return std::unique_ptr<QMimeData>(proxy.mimeData({cell(row, 2)}));
    }

    plPropertyPanelLayerProxy proxy;
    uint32_t top = 0;
};

TEST_F(LayerProxyTest, ColumnEditsAreNamedUndoSteps) {
    ASSERT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(cell(1, 0).data(Qt::CheckStateRole), Qt::Checked) << "the current layer";
    EXPECT_EQ(cell(0, 3).data(Qt::ToolTipRole).toString(), "Selected Element Layer");
    struct Edit {
        const char* name;
        int column;
        QVariant value;
        int role;
        const char* undoName;
        std::function<bool(LayerProxyTest&)> done;
    };
    // All four edits go to row 0. Row 1 is the current layer, which the next test expects to
    // refuse the lock, and making it current again would change nothing.
    const Edit edits[] = {
        {"hide", 1, Qt::Unchecked, Qt::CheckStateRole, "Layer Change",
         [](LayerProxyTest& t) { return !t.layerAt(0).visible(); }},
        {"rename", 2, QStringLiteral("Ink"), Qt::EditRole, "Layer Change",
         [](LayerProxyTest& t) { return t.layerAt(0).name() == "Ink"; }},
        {"lock", 4, Qt::Checked, Qt::CheckStateRole, "Layer Change",
         [](LayerProxyTest& t) { return t.layerAt(0).locked(); }},
        {"make current", 0, Qt::Checked, Qt::CheckStateRole, "Current Layer",
         [](LayerProxyTest& t) { return pw::currentLayerOf(t.database()) == t.top; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        startClean();
        // Undo must bring back exactly these bytes, so each edit also starts from the same layer
        // state and the lock of one cannot spoil the next.
        const QByteArray before = document->archivedContents();
        EXPECT_TRUE(proxy.setData(cell(0, edit.column), edit.value, edit.role));
        settle();
        EXPECT_TRUE(edit.done(*this));
        EXPECT_EQ(document->undoManager().undoActionName(), edit.undoName);
        document->undoManager().undo();
        EXPECT_EQ(document->archivedContents(), before);
    }
}

TEST_F(LayerProxyTest, TheCurrentLayerIsNeitherLockedNorDeleted) {
    const QByteArray before = document->archivedContents();
    EXPECT_FALSE(proxy.setData(cell(1, 4), Qt::Checked, Qt::CheckStateRole));
    proxy.removeCurrentLayer(1);
    proxy.removeCurrentLayer(7);
    proxy.removeCurrentLayer(-1);
    settle();
    // Four requests are turned down above but only two beeps are expected, so some refusals stay
    // silent.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(document->archivedContents(), before);
    // The call deletes the layer of the row it is given. Row 0 works because it is not the current
    // layer.
    proxy.removeCurrentLayer(0);
    settle();
    EXPECT_EQ(proxy.rowCount(), 1);
}

TEST_F(LayerProxyTest, TheSelectionColumnMovesTheSelectionToTheRowsLayer) {
    addRectangle({0, 0, 10, 10});
    document->setSelectedElements({0});
    startClean();
    EXPECT_EQ(cell(1, 3).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(cell(0, 3).data(Qt::CheckStateRole), Qt::Unchecked);
    proxy.setData(cell(0, 3), Qt::Checked, Qt::CheckStateRole);
    settle();
    EXPECT_EQ(pw::styleLayer(*pw::elementAt(database(), 0)->attribute()), top);
    document->setSelectedElements({});
    settle();
    // No row may stay checked here, although the rectangle itself still lies on the layer of row
    // 0.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(cell(row, 3).data(Qt::CheckStateRole), Qt::Unchecked) << "empty selection";
}

TEST_F(LayerProxyTest, RowsDropOnlyBetweenRowsAndOnlyFromThisProcess) {
    const uint32_t first = layerAt(1).identifier();
    auto foreign = std::make_unique<QMimeData>();
    // The data holds a process id, a colon and a row. This one names an existing row but process
    // 1; the next one names this process but row 9 of a two-row table.
    foreign->setData(plPropertyPanelLayerProxy::MimeType, "1:0");
    auto notARow = std::make_unique<QMimeData>();
    notARow->setData(plPropertyPanelLayerProxy::MimeType,
                     QByteArray::number(QCoreApplication::applicationPid()) + ":9");
    EXPECT_FALSE(proxy.canDropMimeData(dragOf(1).get(), Qt::MoveAction, -1, -1, cell(0, 2)))
        << "onto a row";
    EXPECT_FALSE(proxy.canDropMimeData(foreign.get(), Qt::MoveAction, 0, -1, {}));
    EXPECT_FALSE(proxy.canDropMimeData(notARow.get(), Qt::MoveAction, 0, -1, {}));
    // Row 2 would be the gap below the last row, so 3 is the first position past the end.
    EXPECT_FALSE(proxy.canDropMimeData(dragOf(1).get(), Qt::MoveAction, 3, -1, {}));

    EXPECT_TRUE(proxy.dropMimeData(dragOf(1).get(), Qt::MoveAction, 0, -1, {}));
    settle();
    EXPECT_EQ(layerAt(0).identifier(), first);
    EXPECT_EQ(document->undoManager().undoActionName(), "Layer Ordering");

    proxy.setDocument(nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.setData(cell(0, 1), Qt::Unchecked, Qt::CheckStateRole));
}
