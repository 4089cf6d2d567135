// A package whose thirty fill pictures are different EPS programs that never end, opened through
// File › Open: the pictures share one bound of work, so the open ends once it is spent with the
// rest crossed out and the reason named, instead of running each program to its own limit in
// turn; and one Cancel of the progress dialog ends the whole open with nothing opened.
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include "document/files/DrawingPackage.h"
#include "document/files/ImportProgress.h"
#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"
#include "platform/services/PostScriptConverter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using pwuser::shownWindow;

constexpr int Pictures = 30;
const QString SharedWorkSpent = QStringLiteral("used up the work they share");

// A small PNG of its own for each index, long enough to hold an EPS program in its place.
QByteArray distinctPng(int index) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 12, 200, 200));
    image.setText(QStringLiteral("Comment"),
                  QString(200, QLatin1Char('x')) + QString::number(index));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// An EPS program that never ends, of exactly `length` bytes, different for each index.
QByteArray loopingEps(int index, qsizetype length) {
    QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{} loop\n% picture " +
                     QByteArray::number(index) + " ";
    EXPECT_LE(eps.size(), length);
    return eps.leftJustified(length, '%', true);
}

class HostilePackage : public WindowUser {
protected:
    void SetUp() override {
        WindowUser::SetUp();
        pwuser::answerMessagesWithOk(_messageReader, _messages, true);
    }

    // A package of thirty shapes filled with pictures, each a looping EPS program: written as
    // the program archives PNG pictures, each PNG's bytes then replaced by a program of the same
    // length.
    QString writeHostilePackage() {
        pwtest::DocumentAccess drawing = front();
        QList<QByteArray> pngs;
        for (int i = 0; i < Pictures; ++i) {
            pngs << distinctPng(i);
            const std::shared_ptr<KVImage> picture =
                KVImage::imageWithData(pngs.last()).valueOr(nullptr);
            EXPECT_TRUE(picture);
            const pf::Point at(float(20 + (i % 6) * 60), float(20 + (i / 6) * 60));
            drawing.appendElement(plDatabaseShape::shapeCreateWithImage(
                picture, at, pf::Size(50, 50), pw::newStyle()));
        }
        QByteArray archive = drawing.archivedContents();
        for (int i = 0; i < Pictures; ++i) {
            EXPECT_EQ(archive.count(pngs[i]), 1) << i;
            archive.replace(pngs[i], loopingEps(i, pngs[i].size()));
        }
        const QString package = _folder.filePath(QStringLiteral("hostile.plotdoc"));
        EXPECT_TRUE(QDir().mkpath(package));
        QFile file(package + QLatin1Char('/') + QLatin1String(pw::DrawingPackage::ArchiveEntry));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
        return package;
    }

    // File › Open with the package's name typed; returns once `ended` holds (or a generous
    // while has passed: a busy machine gives the programs little of its processors).
    void open(const QString& package, const std::function<bool()>& ended) {
        answerNextFileDialog(package);
        choose("openDocument:");
        EXPECT_TRUE(pwtest::waitFor(ended, 240000));
    }

    int messagesContaining(const QString& text) const {
        return int(_messages.join(QLatin1Char('\n')).count(text));
    }

    QTemporaryDir _folder;
    QTimer _messageReader;
    QStringList _messages;
};

} // namespace

TEST_F(HostilePackage, ThirtyLoopingPicturesShareOneBoundOfWork) {
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no ghostscript";
    const QString package = writeHostilePackage();
    const size_t open = documents().documents().size();
    _messages.clear();
    this->open(package, [&] { return documents().documents().size() > open; });
    ASSERT_EQ(documents().documents().size(), open + 1) << _messages.join('\n').toStdString();
    showFront();
    EXPECT_EQ(elementCount(), Pictures);
    // Each picture is crossed out with its reason: the few run before the shared work was spent
    // ended as too complex, every one after it was never run.
    const int notRun = messagesContaining(SharedWorkSpent);
    const int tooComplex = messagesContaining(QStringLiteral("too complex"));
    EXPECT_EQ(notRun + tooComplex, Pictures) << _messages.join('\n').toStdString();
    // Ten seconds shared: two programs stopped at their own four seconds, the third at what
    // was left.
    const int runsInBudget =
        int(pw::PackagePicturesProcessorTime.count() / pf::PostScriptConverter::DefaultCpuSeconds);
    EXPECT_LE(tooComplex, runsInBudget);
    EXPECT_GE(notRun, Pictures - runsInBudget - 1);
}

TEST_F(HostilePackage, OneCancelEndsTheWholeOpen) {
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no ghostscript";
    const QString package = writeHostilePackage();
    const size_t open = documents().documents().size();
    int progressShown = 0;
    bool cancelled = false;
    bool wasShown = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* progress = shownWindow<QProgressDialog>();
        if (progress && !wasShown)
            ++progressShown;
        wasShown = progress != nullptr;
        if (progress && !cancelled) {
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            cancelled = true;
        }
    });
    watcher.start();
    _messages.clear();
    this->open(package,
               [&] { return !_messages.isEmpty() || documents().documents().size() > open; });
    watcher.stop();
    EXPECT_TRUE(cancelled) << "no progress dialog showed";
    EXPECT_EQ(progressShown, 1) << "a dialog came again after the Cancel";
    EXPECT_EQ(documents().documents().size(), open);
    EXPECT_EQ(messagesContaining(QStringLiteral("cancelled")), 1)
        << _messages.join('\n').toStdString();
    EXPECT_EQ(messagesContaining(QStringLiteral("nothing was changed")), 1);
    EXPECT_EQ(messagesContaining(SharedWorkSpent), 0);
}
