// Pictures whose TIFF forms the workers are still making, taken through the clipboard, undo and
// a save, and a program that ends meanwhile. The ThreadSanitizer build (make tsan) checks every
// hand-over between the workers and the main thread on the way.
#include "document/files/DrawingPackage.h"
#include "document/pasteboard/PasteboardCommands.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentType.h"
#include "tests/document/DocumentCommandsFixture.h"
#include "tests/support/ResultValue.h"

#include "model/images/KVImage.h"
#include "platform/services/ProcessRunner.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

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
QStringList pictureColours(pwtest::DocumentAccess& document) {
    QStringList colours;
    plDatabase& database = document.database();
    for (int index = 0; index < pw::elementCount(database); ++index) {
        const std::shared_ptr<plDatabaseElement> element = pw::elementAt(database, index);
        if (pw::isDeletedSlot(*element) || !pw::styleFillImage(*element->attribute()))
            continue;
        const QImage stored =
            QImage::fromData(pw::styleFillImage(*element->attribute())->imageData());
        colours << (stored.isNull() ? QStringLiteral("unreadable")
                                    : stored.pixelColor(320, 240).name());
    }
    return colours;
}

// Pastes a picture of each hue, copies and pastes it again, and undoes that on every other
// round, without waiting for any picture's form.
void pasteCopyAndUndo(pwtest::DocumentAccess& document, int rounds) {
    pw::PasteboardCommands pasteboard(document.myDocument());
    for (int round = 0; round < rounds; ++round) {
        QGuiApplication::clipboard()->setImage(bitmapOfHue(round * 360 / rounds));
        pasteboard.paste();
        pasteboard.copy();
        pasteboard.paste();
        if (round % 2 == 1)
            document.undoManager().undo();
    }
}

// Every picture readable, each round's colour among them.
void expectOneColourPerRound(const QStringList& colours, int rounds) {
    ASSERT_GE(colours.size(), rounds);
    EXPECT_FALSE(colours.contains("unreadable"));
    EXPECT_EQ(QSet<QString>(colours.begin(), colours.end()).size(), rounds)
        << colours.join(' ').toStdString();
}

} // namespace

class PicturesBeingEncodedTest : public DocumentCommandsFixture {};

TEST_F(PicturesBeingEncodedTest, PasteCopyUndoAndSaveKeepEachPicturesOwnBitmap) {
    pasteCopyAndUndo(*document, 6);
    QTemporaryDir folder;
    const QString path = folder.filePath("Pictures.plotdoc");
    ASSERT_TRUE(pwtest::succeeded(
        document->platformDocument().saveToFile(path, pw::DrawingPackage::documentType())));
    const QStringList colours = pictureColours(*document);
    expectOneColourPerRound(colours, 6);
    pwtest::TestDocument reopened;
    ASSERT_TRUE(pwtest::succeeded(
        reopened.platformDocument().readFromFile(path, pw::DrawingPackage::documentType())));
    EXPECT_EQ(pictureColours(reopened), colours);
}

// Run as a program of its own by the test below: pastes, copies, undoes and saves pictures
// whose forms are still being made to the file the variable names, pastes more, and ends at
// once, their forms still being made.
TEST_F(PicturesBeingEncodedTest, EndsAtOnce) {
    const QString path = qEnvironmentVariable(EndWhileEncodingVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "the program run by TheProgramEndsWhilePicturesAreEncoded";
    pasteCopyAndUndo(*document, 8);
    ASSERT_TRUE(pwtest::succeeded(
        document->platformDocument().saveToFile(path, pw::DrawingPackage::documentType())));
    pasteCopyAndUndo(*document, 8);
}

// The application waits for the forms begun as it ends, while the image writers still work; what
// was saved before holds every picture.
TEST(PicturesBeingEncoded, TheProgramEndsWhilePicturesAreEncoded) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Saved meanwhile.plotdoc");
    // Through the program's runner, which ThreadSanitizer can follow (it cannot follow QProcess).
    QProcessEnvironment environment;
    environment.insert(EndWhileEncodingVariable, path);
    pf::ProcessLimits limits;
    limits.timeoutMs = 300000;
    const pf::ProcessResult run = pf::ProcessRunner::run(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=PicturesBeingEncodedTest.EndsAtOnce"}, {}, limits, environment);
    ASSERT_TRUE(run.succeeded()) << run.messages.right(6000).toStdString();
    pwtest::TestDocument saved;
    ASSERT_TRUE(pwtest::succeeded(
        saved.platformDocument().readFromFile(path, pw::DrawingPackage::documentType())));
    expectOneColourPerRound(pictureColours(saved), 8);
}
