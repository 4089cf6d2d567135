// The photo grid: geometry, clicks, the status line and its links, copy, drag data, drawing.
#include "photobrowser/PhotoView.h"

#include "photobrowser/ImageDownloadManager.h"
#include "photobrowser/KVCache.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/PhotoDragPayload.h"
#include "tests/photobrowser/PhotoServiceFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace pwtest;

namespace {

// Exercises a real PhotoView whose service is a loopback server. Each test builds a ViewRig and
// hands it dictionaries from photos(), whose ids run upward from firstId, so that by default index
// 0 holds id 1. It then acts through the view's calls, mouse and key events or label links, and
// reads the outcome from the widget, the labels, the recorded URLs or grabbed pixels. Thumbnails
// reach the view either directly through updatedImage() or by a download that painting starts.
std::vector<pw::PhotoDictionary> photos(int count, qint64 firstId = 1) {
    std::vector<pw::PhotoDictionary> list;
    for (int i = 0; i < count; ++i)
        list.push_back(photo(firstId + i));
    return list;
}

// A grid on a loopback service whose thumbnails are green, with its stores in a folder of its
// own and a URL opener that only records.
struct ViewRig {
    // Members are built in this order and destroyed in reverse. The folder therefore exists before
    // the cache that is given a path in it, and the view goes before the server, the stores and
    // the two status widgets it was handed.
    QTemporaryDir dir;
    LoopbackServer server{[](const LoopbackRequest&) {
        LoopbackReply reply;
        reply.body = thumbnailPng(Qt::green, Qt::green);
        return reply;
    }};
    KVCache cache{dir.filePath("cache")};
    PhotoColorDb colors;
    QLabel status;
    QToolButton license;
    PhotoView view{configurationFor(server.baseUrl()), cache, &colors};
    QList<QUrl> opened;

    ViewRig() {
        view.setStatusBar(&status, &license);
        view.setUrlOpener([this](const QUrl& url) { opened.append(url); });
        // At 500 pixels the grid has four columns with a gap of 8, the layout the click positions
        // below count on.
        view.setFrameWidth(500);
    }
    // An absolute path replaces the path of the base URL and keeps its scheme, host and port, so
    // the expected links follow whatever port the server got.
    QUrl onServer(const QString& path) const { return server.baseUrl().resolved(QUrl(path)); }
};

// The decoded partner of a red and blue thumbnailPng, since updatedImage() takes both the bytes
// and the image. The whole is filled blue, then the columns below width / 2 are painted red, 0 to
// 29 of 60.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

} // namespace

TEST(PhotoView, GridGeometryFollowsTheWidth) {
    ViewRig rig;
    rig.view.setImageArray(photos(9));
    const struct {
        int width, columns, gap;
    } cases[] = {{0, 1, 0}, {50, 1, 0}, {114, 1, 0}, {115, 1, 0}, {116, 1, 0}, {500, 4, 8}};
    // A cell is 115 pixels square, and the spare width is shared among the columns plus one. At
    // 500, four columns use 460 and the other 40 make five gaps of 8. A width below one cell still
    // gives one column with no gap.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.width);
        rig.view.setFrameWidth(test.width);
        EXPECT_EQ(rig.view.grid().columns(), test.columns);
        EXPECT_EQ(rig.view.grid().gap(), test.gap);
        // The row count rounds up: nine photos in four columns are (9 + 3) / 4 = 3 rows, 345
        // pixels.
        EXPECT_EQ(rig.view.height(), 115 * ((9 + test.columns - 1) / test.columns));
    }
    // Photo 5 is in column 1 of row 1: x is 8 + 115 + 8 = 131, and y is one row, 115.
    EXPECT_EQ(rig.view.grid().cellRect(5).topLeft(), QPoint(131, 115));
    EXPECT_EQ(rig.view.height(), 345);
}

TEST(PhotoView, OnlyAClickInAPhotosCellSelectsIt) {
    ViewRig rig;
    rig.view.setImageArray(photos(9));
    const struct {
        const char* name;
        int width;
        QPoint point;
        int selected;
    } cases[] = {
        {"photo 5", 500, {140, 130}, 5},
        {"photo 8, alone in the last row", 500, {60, 300}, 8},
        {"the gap after the first column", 500, {126, 50}, -1},
        {"the left margin", 500, {4, 50}, -1},
        {"the right margin", 500, {495, 50}, -1},
        {"below the last photo", 500, {150, 300}, -1},
        {"below the grid", 500, {60, 400}, -1},
        {"the right margin of two columns", 240, {238, 20}, -1},
        {"one narrow column", 50, {20, 130}, 1},
    };
    // At 500 the first column covers x 8 to 122 and the second starts at 131, so 126 falls between
    // them. The point (150, 300) is in a real cell of the last row, but its index would be 9, one
    // past the last photo. At 240 two columns leave 10 pixels, a gap of 3, and the second column
    // ends at 235.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        rig.view.setFrameWidth(test.width);
        // Resizing comes after setFrameWidth, which fits the height to the rows: 345 at width 500,
        // too short for the click at y 400.
        rig.view.resize(test.width, 600); // room for clicks below the photos
        // Starts from a selection that no case expects, so a result of -1 shows that the click
        // cleared it.
        rig.view.changeSelectedPhoto(3);
        QTest::mouseClick(&rig.view, Qt::LeftButton, {}, test.point);
        EXPECT_EQ(rig.view.selectedPhoto(), test.selected);
    }
}

TEST(PhotoView, StatusLineLinksOpenThePhotoOwnerAndLicencePages) {
    ViewRig rig;
    std::vector<pw::PhotoDictionary> list = photos(3);
    // The label shows markup, so text from the service has to arrive escaped, or a title could add
    // tags of its own.
    list[0]["title"] = "<b>Harbour</b> & sea";
    list[0]["ownername"] = "M. O'Neil <script>";
    list[0]["license"] = "4";
    list[1]["title"] = "";
    list[2]["ownername"] = "";
    rig.view.setImageArray(list);

    rig.view.changeSelectedPhoto(0);
    const QString text = rig.status.text();
    EXPECT_TRUE(text.contains("&lt;b&gt;Harbour&lt;/b&gt; &amp; sea")) << text.toStdString();
    EXPECT_TRUE(text.contains("M. O'Neil &lt;script&gt;")) << text.toStdString();
    EXPECT_FALSE(text.contains("<script>"));
    EXPECT_EQ(rig.license.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(rig.license.toolTip().isEmpty());

    // Emitting the signal stands for a click on the link; the argument is the link's target, which
    // tells the view which page to open.
    Q_EMIT rig.status.linkActivated("photo");
    Q_EMIT rig.status.linkActivated("owner");
    rig.license.click();
    const QRect cell = rig.view.grid().cellRect(1);
    // A double click both opens the photo's page and selects it, which the checks after the URL
    // list rely on.
    QTest::mouseDClick(&rig.view, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(rig.opened, QList<QUrl>({rig.onServer("/photos/12345678@N00/1"),
                                       rig.onServer("/photos/12345678@N00"),
                                       QUrl("https://creativecommons.org/licenses/by/2.0/"),
                                       rig.onServer("/photos/12345678@N00/2")}));

    EXPECT_EQ(rig.view.selectedPhoto(), 1);
    EXPECT_TRUE(rig.status.text().contains(">Untitled<"));
    EXPECT_NE(rig.license.cursor().shape(), Qt::PointingHandCursor); // licence "0"
    // Emptied so that the next check sees only what the licence button opens; licence "0" has no
    // page.
    rig.opened.clear();
    rig.license.click();
    EXPECT_TRUE(rig.opened.isEmpty());

    rig.view.changeSelectedPhoto(2);
    EXPECT_FALSE(rig.status.text().contains(" by")) << "no owner: " << rig.status.text().toStdString();

    // An index past the three photos clears the selection along with the status text and the
    // licence icon.
    rig.view.changeSelectedPhoto(7);
    EXPECT_EQ(rig.view.selectedPhoto(), -1);
    EXPECT_TRUE(rig.status.text().isEmpty());
    EXPECT_TRUE(rig.license.icon().isNull());
}

TEST(PhotoView, CopyPutsTheFullSizeUrlOnTheClipboard) {
    ViewRig rig;
    rig.view.setImageArray(photos(2));
    rig.view.changeSelectedPhoto(1);
    // Emptied first, so that content left from earlier cannot satisfy the checks.
    QApplication::clipboard()->clear();
    QTest::keyClick(&rig.view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Index 1 holds id 2. The path lacks the "_t" ending that thumbnail requests carry.
    const QUrl expected = rig.onServer("/65535/2_5ecre72.jpg");
    EXPECT_EQ(data->urls(), QList<QUrl>{expected});
    EXPECT_EQ(data->text(), expected.toString());
}

TEST(PhotoView, ADragCarriesThePhotoOnlyOnceItsThumbnailIsAtHand) {
    ViewRig rig;
    rig.view.setImageArray(photos(2));
    EXPECT_FALSE(rig.view.dragMimeData(0));
    // Thumbnails are matched by photo id, not by index: "1" is the photo at index 0.
    rig.view.updatedImage("1", thumbnailPng(Qt::red, Qt::blue), halves(QSize(60, 40)));
    const std::unique_ptr<QMimeData> data = rig.view.dragMimeData(0);
    ASSERT_TRUE(data);
    // Reads the payload back the way a drop target would, with the server as the base URL for the
    // hosts.
    const auto read = pw::photoFromMimeData(*data, rig.server.baseUrl());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value("imageUrl"), rig.onServer("/65535/1_5ecre71.jpg").toString());
    EXPECT_EQ(data->urls(), QList<QUrl>{rig.onServer("/65535/1_5ecre71.jpg")});
    EXPECT_FALSE(rig.view.dragMimeData(5));
}

TEST(PhotoView, ThumbnailsFillInAndRepaintFromMemory) {
    ViewRig rig;
    rig.colors.setPhoto("1", 1.0f, 1.0f, 0.0f); // a yellow frame
    rig.view.setImageArray(photos(3));
    rig.view.updatedImage("1", thumbnailPng(Qt::red, Qt::blue, QSize(200, 100)),
                          halves(QSize(200, 100)));
    rig.view.grab(); // paints: photos 2 and 3 are asked for
    // Two requests, not three, because photo 1 already got its thumbnail above.
    ASSERT_TRUE(waitFor([&] {
        return rig.view.downloadManager().currentDownloads() == 0 &&
               rig.server.requests().size() == 2;
    }));
    // The condition cannot come true, so this just runs the event loop for 50 ms, time for an
    // unwanted third request to show up.
    waitFor([] { return false; }, 50);

    // Nothing on disk is read again: the thumbnails drawn come from memory.
    ASSERT_TRUE(QDir(rig.dir.filePath("cache")).removeRecursively());
    const QImage picture = rig.view.grab().toImage();
    // Saved ahead of the pixel checks, so the picture is there to look at when one of them fails.
    picture.save(QString::fromStdString(outputPath("snapgrove-photo-view.png")));
    EXPECT_EQ(rig.server.requests().size(), 2);

    // 200 x 100 fit into 85 x 85: 85 x 42 (or 43), centred, framed in yellow.
    const QRect inner = rig.view.grid().innerRect(0);
    const int middle = inner.center().y();
    EXPECT_EQ(picture.pixelColor(inner.left() + 2, middle), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(inner.right() - 2, middle), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(inner.left() - 2, middle), QColor(Qt::yellow));
    EXPECT_EQ(picture.pixelColor(inner.left() - 6, middle), QColor(Qt::white));
    // The picture is about 42 pixels high in a square of 85, which leaves some 21 blank rows above
    // it; 5 rows down is still background.
    EXPECT_EQ(picture.pixelColor(inner.center().x(), inner.top() + 5), QColor(Qt::white));
    for (int index : {1, 2}) // downloaded green thumbnails, drawn at their size
        EXPECT_EQ(picture.pixelColor(rig.view.grid().innerRect(index).center()), QColor(Qt::green));
}
