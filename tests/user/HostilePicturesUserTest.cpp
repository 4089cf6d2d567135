// Hostile PDF and EPS files placed as pictures through File › Import with the parse switch off,
// and the drawing holding them saved and opened again through File › Open: each ends within its
// bound, a picture that cannot be drawn shows as a crossed box with a message naming why, the
// drawing's other elements stay, and an ordinary PDF picture draws as it always did.
#include "tests/user/HostilePictureFiles.h"
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include "model/database/DrawingAccess.h"
#include "tests/support/SteadyView.h"

#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace pwuser;

// What the canvas shows a quarter of the picture's height below its centre (off the crossed
// box's diagonals, inside the ordinary picture's blue).
enum class Shows { CrossedBox, BluePicture, AnyPicture, Nothing };

class HostilePictures : public WindowUser {
protected:
    QString write(const QString& name, const QByteArray& data) {
        const QString path = _folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
        return path;
    }

    // File › Import with the file's name typed and the parse switch turned off.
    void importAsPicture(const QString& path) {
        whenShown<QFileDialog>([path](QFileDialog& dialog) {
            QLineEdit& name = typeIntoNameField(dialog, path);
            auto* parse = dialog.findChild<QCheckBox*>(QStringLiteral("parseImport"));
            ASSERT_NE(parse, nullptr);
            if (parse->isChecked())
                QTest::mouseClick(parse, Qt::LeftButton, {}, QPoint(4, parse->height() / 2));
            EXPECT_FALSE(parse->isChecked());
            pressReturn(name);
        });
        choose("importFile:");
        showFront(); // the dialogs gone, the drawing's window takes the keys again
    }

    // File › Save, File › Close and File › Open of the front drawing, each path typed into the
    // file dialog; another window stays open meanwhile.
    void saveCloseAndOpen(const QString& path) {
        const auto typePath = [path](QFileDialog& dialog) {
            pressReturn(typeIntoNameField(dialog, path));
        };
        const size_t open = documents().documents().size();
        whenShown<QFileDialog>(typePath);
        choose("saveDocument:");
        ASSERT_TRUE(QFileInfo(path).isDir());
        showFront();
        choose("performClose:");
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == open - 1; }));
        showFront();
        whenShown<QFileDialog>(typePath);
        choose("openDocument:");
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == open; }));
        showFront();
    }

    // While the test runs, every message box is read and answered with OK as soon as it shows,
    // however long the work before it takes on a busy machine.
    void answerMessages() {
        pwuser::answerMessagesWithOk(_messageReader, _messages);
    }
    QString messages() const { return _messages.join(QLatin1Char('\n')); }

    QRgb pixelBelowCentreOf(int index) {
        type(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // nothing selected
        pwtest::waitForSteadyView(canvas());
        const pf::Rect bounds = pw::elementAt(database(), index)->bounds();
        const QPointF at = viewPoint({pf::midX(bounds), pf::midY(bounds) + bounds.size.height / 4});
        return canvas().grab().toImage().pixel(at.toPoint());
    }

    void expectShows(Shows shows, int index) {
        if (shows == Shows::AnyPicture || shows == Shows::Nothing)
            return;
        const QRgb pixel = pixelBelowCentreOf(index);
        if (shows == Shows::BluePicture) {
            EXPECT_GT(qBlue(pixel), 200) << std::hex << pixel;
            EXPECT_LT(qRed(pixel) + qGreen(pixel), 100) << std::hex << pixel;
            return;
        }
        EXPECT_EQ(qRed(pixel), qGreen(pixel)) << std::hex << pixel;
        EXPECT_EQ(qGreen(pixel), qBlue(pixel)) << std::hex << pixel;
        EXPECT_GT(qRed(pixel), 200) << std::hex << pixel;
    }

    QTemporaryDir _folder;
    QTimer _messageReader;
    QStringList _messages;
};

} // namespace

TEST_F(HostilePictures, EndWithinTheirBoundsAsACrossedBoxWithAMessage) {
    const bool hasGhostscript = !QStandardPaths::findExecutable("gs").isEmpty();
    const QString tooComplex = "too complex";
    const struct {
        const char* name;
        const char* file;
        QByteArray data;
        Shows shows;
        QString message; // in the alert; none when empty
    } cases[] = {
        {"an ordinary picture", "ordinary.pdf", ordinaryPicture(), Shows::BluePicture, {}},
        {"forms drawing ten forms a level", "fanout.pdf", formFanOut(), Shows::CrossedBox,
         tooComplex},
        {"a million nested saves", "saves.pdf", nestedSaves(), Shows::CrossedBox, tooComplex},
        {"a pattern drawing itself", "pattern.pdf", selfReferringPattern(), Shows::AnyPicture, {}},
        {"a profile inflated again and again", "icc.pdf", iccBomb(), Shows::CrossedBox, tooComplex},
        {"an image claiming 100,000 pixels a side", "image.pdf", hugeImage(), Shows::CrossedBox,
         tooComplex},
        {"an EPS program that never ends", "loop.eps", EpsLoop, Shows::Nothing, tooComplex},
    };
    answerMessages();
    // The message tells which bound ended the work: "too complex" is the work bound, reached in
    // seconds, not the time limit.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (QByteArray(test.file).endsWith(".eps") && !hasGhostscript)
            continue;
        // A new drawing with a rectangle; the one before keeps a window open while this one is
        // closed and opened again.
        type(Qt::Key_N, Qt::ControlModifier);
        showFront();
        drawRectangle({100, 100}, {200, 160});
        ASSERT_EQ(elementCount(), 1);
        const pf::Rect rectangle = pw::elementAt(database(), 0)->bounds();
        const QString path = write(test.file, test.data);
        _messages.clear();
        importAsPicture(path);
        EXPECT_EQ(_messages.size(), test.message.isEmpty() ? 0 : 1) << messages().toStdString();
        EXPECT_TRUE(messages().contains(test.message)) << messages().toStdString();
        if (test.shows != Shows::Nothing) {
            EXPECT_TRUE(messages().contains(test.file) || test.message.isEmpty());
        }
        if (test.shows == Shows::Nothing) {
            EXPECT_EQ(elementCount(), 1);
            continue;
        }
        ASSERT_EQ(elementCount(), 2);
        EXPECT_EQ(pw::elementAt(database(), 0)->bounds(), rectangle);
        expectShows(test.shows, 1);

        // The saved drawing holds the file's own bytes, and opens again the same way.
        _messages.clear();
        saveCloseAndOpen(_folder.filePath(QString(test.file) + ".plotdoc"));
        if (HasFatalFailure())
            return;
        ASSERT_EQ(elementCount(), 2);
        EXPECT_EQ(pw::elementAt(database(), 0)->bounds(), rectangle);
        EXPECT_TRUE(front().archivedContents().contains(test.data));
        EXPECT_EQ(_messages.size(), test.message.isEmpty() ? 0 : 1) << messages().toStdString();
        EXPECT_TRUE(messages().contains(test.message)) << messages().toStdString();
        expectShows(test.shows, 1);
    }
}
