// Hostile PDF and EPS data turned into a picture by every road a user takes: Edit › Paste as
// Image, a file dropped on the canvas, Insert Image. The window keeps answering meanwhile (a
// timer on the main thread keeps ticking), the progress dialog shows, and its Cancel ends the
// work at once.
#include "tests/support/BuildSlowdown.h"
#include "tests/user/HostilePictureFiles.h"
#include "tests/user/JourneyActions.h"
#include "tests/user/Ticker.h"
#include "tests/user/WindowUser.h"

#include "document/window/plDocumentWindow.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

using namespace pwuser;

enum class Road { PasteAsImage, Drop, InsertImage };

const char* nameOf(Road road) {
    switch (road) {
    case Road::PasteAsImage:
        return "Paste as Image";
    case Road::Drop:
        return "a dropped file";
    case Road::InsertImage:
        return "Insert Image";
    }
    return "";
}

class PictureRoads : public WindowUser {
protected:
    void SetUp() override {
        WindowUser::SetUp();
        pwuser::answerMessagesWithOk(_messageReader, _messages);
        // A read held on the main thread holds it for seconds (up to the child's limit); the
        // window's own work around a picture (placing it, drawing it once) stays under 100 ms
        // on a machine of its own, longer in proportion while other programs keep every
        // processor busy; the sanitizers' checks make one draw several times longer.
        const qint64 aloneMs = pwtest::BuildSlowdown > 1 ? 500 * pwtest::BuildSlowdown : 100;
        _allowedGapMs = std::max(aloneMs, qint64(100 * loadFactor()) + idleGapMs());
    }

    // The longest gap between ticks of an idle window over half a second: what the machine's
    // other work costs the window beside the time it waits for a processor.
    static qint64 idleGapMs() {
        const Ticker ticker;
        QTest::qWait(500);
        return ticker.longestGapMs();
    }

    // How many times longer than on a machine of its own the window's own work takes while
    // other programs keep every processor busy (the tests run beside others): the processes
    // waiting to run per processor, at least 1.
    static double loadFactor() {
        QFile loadAverage("/proc/loadavg");
        if (!loadAverage.open(QIODevice::ReadOnly))
            return 1.0;
        const double waiting = loadAverage.readLine().split(' ').value(0).toDouble();
        return std::max(1.0, waiting / std::max(1, QThread::idealThreadCount()));
    }

    QString write(const QString& name, const QByteArray& data) {
        const QString path = _folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
            << path.toStdString() << ": " << file.errorString().toStdString();
        return path;
    }

    // Takes `road` with the file (or, for a paste, its bytes) and returns once the road has
    // placed a picture or told why it did not.
    void take(Road road, const QString& path, const QByteArray& data) {
        const size_t elements = liveElements().size();
        const qsizetype messages = _messages.size();
        switch (road) {
        case Road::PasteAsImage: {
            auto* offer = new QMimeData;
            offer->setData(path.endsWith(".eps") ? epsPasteboardType() : "application/pdf", data);
            QGuiApplication::clipboard()->setMimeData(offer);
            choose("pasteAsImage:");
            break;
        }
        case Road::Drop:
            drop(path);
            break;
        case Road::InsertImage:
            answerNextFileDialog(path);
            choose("chooseImage:");
            // The picture is read once the dialog has gone, from the event loop.
            EXPECT_TRUE(pwtest::waitFor(
                [&] { return liveElements().size() > elements || _messages.size() > messages; },
                30000));
            break;
        }
        EXPECT_TRUE(pwtest::waitFor([] { return !shownWindow<QProgressDialog>(); }, 30000));
    }

    // Takes `road` with the picture in a drawing of its own, where a drop hits no picture placed
    // before, and returns the longest the window could not answer meanwhile. Each try has bytes of
    // its own: a picture read before is not read again.
    qint64 takeTimed(Road road, const HostilePicture& picture, const char* attempt) {
        const QByteArray data = picture.data + "\n% " + nameOf(road) + " " + attempt + "\n";
        const QString path = write(QString(nameOf(road)) + " " + attempt + " " + picture.file, data);
        type(Qt::Key_N, Qt::ControlModifier);
        showFront();
        bool progressShown = false;
        const Ticker ticker([&] { progressShown |= shownWindow<QProgressDialog>() != nullptr; });
        _messages.clear();
        take(road, path, data);
        EXPECT_TRUE(progressShown);
        return ticker.longestGapMs();
    }

    // The file dragged from a file manager onto the middle of the canvas and dropped.
    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        plDocumentWindow& window = documentWindow();
        const QPoint at = canvas().mapTo(&window, canvas().rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &dropped);
    }

    // A bitmap type the pasteboard reads an image from, under which EPS bytes are offered (a
    // picture's kind is told by its bytes, not by the type it came under).
    static QString epsPasteboardType() { return QStringLiteral("image/png"); }

    QTemporaryDir _folder;
    QTimer _messageReader;
    QStringList _messages;
    qint64 _allowedGapMs = 100;

};

const Road roads[] = {Road::PasteAsImage, Road::Drop, Road::InsertImage};

bool needsGhostscript(const HostilePicture& picture) {
    return QByteArray(picture.file).endsWith(".eps") &&
           QStandardPaths::findExecutable("gs").isEmpty();
}

} // namespace

TEST_F(PictureRoads, KeepTheWindowAnsweringBehindTheProgressDialog) {
    for (const HostilePicture& picture : hostilePictures()) {
        if (needsGhostscript(picture))
            continue;
        for (const Road road : roads) {
            SCOPED_TRACE(std::string(picture.name) + " through " + nameOf(road));
            // A read held on the main thread holds it on every try; a stretch the rest of a busy
            // machine took from the window (a file dialog drawn late, memory paged back in) is
            // not met again on the next try.
            qint64 longestGapMs = takeTimed(road, picture, "first try");
            if (longestGapMs > _allowedGapMs)
                longestGapMs = takeTimed(road, picture, "second try");
            EXPECT_LE(longestGapMs, _allowedGapMs);
        }
    }
}

TEST_F(PictureRoads, CancelEndsTheWorkAtOnce) {
    const HostilePicture never = hostilePictures().constLast();
    ASSERT_TRUE(QByteArray(never.file).endsWith(".eps"));
    if (needsGhostscript(never))
        GTEST_SKIP() << "no ghostscript";
    for (const Road road : roads) {
        SCOPED_TRACE(nameOf(road));
        const QString path = write(QString(nameOf(road)) + " " + never.file, never.data);
        type(Qt::Key_N, Qt::ControlModifier);
        showFront();
        const size_t elements = liveElements().size();
        QElapsedTimer sinceCancel;
        qint64 cancelTookMs = -1;
        const Ticker ticker([&] {
            QProgressDialog* progress = shownWindow<QProgressDialog>();
            if (progress && !sinceCancel.isValid()) {
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                sinceCancel.start();
            } else if (!progress && sinceCancel.isValid() && cancelTookMs < 0) {
                cancelTookMs = sinceCancel.elapsed();
            }
        });
        _messages.clear();
        take(road, path, never.data);
        ASSERT_TRUE(sinceCancel.isValid()) << "the progress dialog never showed";
        EXPECT_TRUE(pwtest::waitFor([&] { return cancelTookMs >= 0; }));
        EXPECT_LT(cancelTookMs, 1000);
        EXPECT_EQ(liveElements().size(), elements);
        EXPECT_TRUE(_messages.join("\n").contains("cancelled")) << _messages.join("\n").toStdString();
    }
}
