// Vector files opened as new drawings through File › Open, as a user meets what the import has to
// say: the "Import Errors" window comes up in front of the new drawing's window, an SVG that takes
// seconds to convert waits behind the "Importing..." dialog while the windows keep answering, and
// a new drawing asked for meanwhile opens once the import ends.
#include "tests/user/HostilePictureFiles.h"
#include "tests/user/JourneyActions.h"
#include "tests/user/Ticker.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/user/WindowUser.h"

#include "import/conversion/PdfImportProcess.h"
#include "model/database/DrawingAccess.h"
#include "tests/support/BuildSlowdown.h"

#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using namespace pwuser;

class OpenedImport : public WindowUser {
protected:
    void SetUp() override {
        WindowUser::SetUp();
        pwuser::answerMessagesWithOk(_messageReader, _messages, true);
    }
    void TearDown() override {
        qunsetenv("PLOTWRIGHT_IMPORT_PROGRAM");
        if (QWidget* errors = shownWindow<QWidget>(QStringLiteral("importErrorsWindow")))
            errors->close();
        WindowUser::TearDown();
    }

    QString write(const QString& name, const QByteArray& data) {
        const QString path = _folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
        if (name.endsWith(QLatin1String(".sh")))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // File › Open with the name typed; returns once the new drawing is in front.
    void open(const QString& path) {
        const size_t before = documents().documents().size();
        answerNextFileDialog(path);
        choose("openDocument:");
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() > before; }, 60000))
            << _messages.join('\n').toStdString();
    }

    // An SVG, and the import program as it works on a large one: seconds before it answers.
    QString slowSvg() {
        const QString slow = write(
            "slow-import.sh", QStringLiteral("#!/bin/sh\n[ \"$1\" = svg-pdf ] && sleep %2\n"
                                             "exec '%1' \"$@\"\n")
                                  .arg(pw::PdfImportProcess::programPath())
                                  .arg(ConversionSeconds)
                                  .toUtf8());
        qputenv("PLOTWRIGHT_IMPORT_PROGRAM", slow.toUtf8());
        return write("large.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' "
                                  "height='100'><rect x='10' y='10' width='80' height='80' "
                                  "fill='blue'/></svg>");
    }

    // How long the slow conversion takes, and the longest the window may go unanswered
    // meanwhile: half of it. The sanitizers' checks make the window's own work of opening a
    // drawing take a second or two, so there the conversion takes longer, to stand apart.
    static constexpr int ConversionSeconds = pwtest::BuildSlowdown > 1 ? 10 : 3;
    static constexpr qint64 AllowedGapMs = ConversionSeconds * 500;

    QTemporaryDir _folder;
    QTimer _messageReader;
    QStringList _messages;
};

// A page with a square and a form that draws itself, which the import leaves out and says so.
QByteArray pageWithASelfDrawingForm() {
    return onePage(200, "<< /XObject << /F 5 0 R >> >>",
                   stream("", "0 0 1 rg 20 20 100 100 re f /F Do"),
                   {stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                           "/Resources << /XObject << /F 5 0 R >> >>",
                           "/F Do")});
}

} // namespace

TEST_F(OpenedImport, TheImportErrorsWindowComesUpInFrontOfTheNewDrawing) {
    open(write("self-drawing.pdf", pageWithASelfDrawingForm()));
    QWidget* errors = nullptr;
    ASSERT_TRUE(pwtest::waitFor([&] {
        errors = shownWindow<QWidget>(QStringLiteral("importErrorsWindow"));
        return errors != nullptr;
    }));
    EXPECT_TRUE(errors->findChild<QTextEdit*>()->toPlainText().contains("draws itself"));
    // The new drawing's window covers the middle of the screen, where the messages come up.
    QWidget& drawing = window();
    ASSERT_TRUE(drawing.frameGeometry().intersects(errors->frameGeometry()));
    if (!pwtest::XServerInput::available())
        return; // the offscreen platform stacks no windows
    // What the window manager shows in the middle of the messages, once it has mapped and
    // stacked both windows, is the messages' window; and it stays so once the window manager has
    // done all the program asked of it (the drawing's own activation among it).
    const auto errorsInFront = [errors] {
        return QApplication::topLevelAt(errors->mapToGlobal(errors->rect().center())) == errors;
    };
    EXPECT_TRUE(pwtest::WindowManagerWait::until(errorsInFront));
    ASSERT_TRUE(pwtest::WindowManagerWait::settled());
    EXPECT_TRUE(errorsInFront());
}

TEST_F(OpenedImport, ASlowSvgConvertsBehindTheProgressDialogWhileTheWindowsAnswer) {
    const QString svg = slowSvg();
    bool progressShown = false;
    const Ticker ticker([&] { progressShown |= shownWindow<QProgressDialog>() != nullptr; });
    open(svg);
    EXPECT_TRUE(progressShown);
    // The window answered throughout: never held for anything like the conversion's seconds.
    EXPECT_LT(ticker.longestGapMs(), AllowedGapMs);
    EXPECT_EQ(pw::elementCount(database()), 1u);
}

TEST_F(OpenedImport, ANewDrawingAskedForWhileImportingOpensOnceTheImportEnds) {
    const QString svg = slowSvg();
    const size_t before = documents().documents().size();
    bool typed = false;
    const Ticker ticker([&] {
        QProgressDialog* progress = shownWindow<QProgressDialog>();
        if (typed || !progress || !progress->isActiveWindow())
            return;
        typed = true;
        type(Qt::Key_N, Qt::ControlModifier);
    });
    open(svg);
    ASSERT_TRUE(typed);
    // The imported drawing, then the new one.
    ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == before + 2; }));
    EXPECT_EQ(pw::elementCount(drawingAt(before).database()), 1u);
    EXPECT_EQ(pw::elementCount(front().database()), 0u);
    EXPECT_LT(ticker.longestGapMs(), AllowedGapMs);
}
