// Pictures whose TIFF forms the workers are still making, taken through the clipboard, undo and
// a save, and a program that ends meanwhile. The ThreadSanitizer build (make tsan) checks every
// hand-over between the workers and the main thread on the way.
#include "tests/document/DocumentCommandsFixture.h"

#include "model/images/KVImage.h"
#include "platform/services/ProcessRunner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

constexpr char EndWhileEncodingVariable[] = "PW_END_WHILE_ENCODING";

// A bitmap large enough that its TIFF form takes the workers a while.
QImage bitmapOfHue(int hue) {
    QImage bitmap(640, 480, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(QColor::fromHsv(hue, 255, 255));
    return bitmap;
}

// The colour of each live picture's stored bytes, in index order.
QStringList pictureColours(MyDocument& document) {
    QStringList colours;
    plDatabase& database = document.database();
    for (unsigned index = 0; index < database.count(); ++index) {
        const plDatabase::ElementPointer element = database.getElement(index);
        if (plDatabase::isDeletedSlot(*element) || !element->attribute()->fillImage())
            continue;
        const QImage stored = QImage::fromData(element->attribute()->fillImage()->imageData());
        colours << (stored.isNull() ? QStringLiteral("unreadable")
                                    : stored.pixelColor(320, 240).name());
    }
    return colours;
}

} // namespace

class PicturesBeingEncodedTest : public DocumentCommandsFixture {};

TEST_F(PicturesBeingEncodedTest, PasteCopyUndoAndSaveKeepEachPicturesOwnBitmap) {
    for (int round = 0; round < 6; ++round) {
        QGuiApplication::clipboard()->setImage(bitmapOfHue(round * 60));
        document->paste();
        document->copy();
        document->paste();
        if (round % 2 == 1)
            document->undoManager().undo();
        settle();
    }
    const QStringList colours = pictureColours(*document);
    ASSERT_GE(colours.size(), 6);
    EXPECT_FALSE(colours.contains("unreadable"));
    EXPECT_EQ(QSet<QString>(colours.begin(), colours.end()).size(), 6) << "one colour per round";

    QTemporaryDir folder;
    const QString path = folder.filePath("Pictures.plotdoc");
    QString error;
    ASSERT_TRUE(document->saveToFile(path, MyDocument::documentType(), &error))
        << error.toStdString();
    MyDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, MyDocument::documentType(), &error))
        << error.toStdString();
    EXPECT_EQ(pictureColours(reopened), colours);
}

// Run as a program of its own by the test below: pastes pictures and ends at once, their forms
// still being made.
TEST_F(PicturesBeingEncodedTest, EndsAtOnce) {
    if (qEnvironmentVariableIsEmpty(EndWhileEncodingVariable))
        GTEST_SKIP() << "the program run by TheProgramEndsWhilePicturesAreEncoded";
    for (int round = 0; round < 8; ++round) {
        QGuiApplication::clipboard()->setImage(bitmapOfHue(round * 40));
        document->paste();
    }
}

// The application waits for the forms begun as it ends, while the image writers still work.
TEST(PicturesBeingEncoded, TheProgramEndsWhilePicturesAreEncoded) {
    // Through the program's runner, which ThreadSanitizer can follow (it cannot follow QProcess).
    QProcessEnvironment environment;
    environment.insert(EndWhileEncodingVariable, "1");
    pf::ProcessLimits limits;
    limits.timeoutMs = 300000;
    const pf::ProcessResult run = pf::ProcessRunner::run(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=PicturesBeingEncodedTest.EndsAtOnce"}, {}, limits, environment);
    EXPECT_TRUE(run.succeeded()) << run.messages.right(6000).toStdString();
}
