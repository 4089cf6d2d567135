// The page chooser and the import's error window, driven as the user drives them.
#include "import/pdf/KVPDFParserPanels.h"

#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The blue rectangle is 80 wide on page 1 and 320 on page 4, so a picture of the chooser tells
// which page it shows.
QByteArray pagesPdf(int count) {
    pwtest::PdfBuilder builder;
    for (int page = 1; page <= count; ++page)
        builder.addPage("0 0 1 rg 100 100 " + std::to_string(80 * page) + " 300 re f");
    return builder.data();
}

// Buttons are found by their Qt object name, so renaming one in the chooser breaks these tests.
void click(const char* button) {
    QDialog* window = KVPDFParserPanels::sharedParserPanels().selectPDFPageWindow();
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
}

// Runs the chooser on `data` and, once it shows, `user` on it.
int choose(const QByteArray& data, const std::function<void()>& user) {
    // `selectPDFPage` returns only when the user is done, so the clicks are queued before the call
    // and run from the event loop inside it. If the window does not show within five seconds,
    // `user` is not run and `ran` stays false.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QDialog* window = KVPDFParserPanels::sharedParserPanels().selectPDFPageWindow();
        if (!pwtest::waitFor([window] { return window->isVisible(); }, 5000))
            return;
        ran = true;
        user();
    });
    const int chosen = KVPDFParserPanels::selectPDFPage(data);
    // An `ASSERT` cannot be used in a function that returns a value, so a chooser that did not
    // show is reported and the result still returned.
    EXPECT_TRUE(ran) << "the chooser did not show";
    return chosen;
}

} // namespace

// The panel counts pages from 1 but returns an index from 0, so page 4 gives 3. The buttons stop
// at both ends: five clicks on next go 2, 3, 4, 4, 4.
TEST(KVPDFParserPanels, FourPagesNextFiveTimesImportsTheLastPage) {
    KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
    const int chosen = choose(pagesPdf(4), [&] {
        EXPECT_EQ(panels.currentPage(), 1u);
        click("prevPage");
        EXPECT_EQ(panels.currentPage(), 1u);
        for (int i = 0; i < 5; ++i)
            click("nextPage");
        EXPECT_EQ(panels.currentPage(), 4u);
        panels.selectPDFPageWindow()->grab().save(
            QString::fromStdString(pwtest::outputPath("page-chooser.png")));
        click("import");
    });
    EXPECT_EQ(chosen, 3);
}

TEST(KVPDFParserPanels, CancelAndClosingChooseNothing) {
    KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
    EXPECT_EQ(choose(pagesPdf(3), [] { click("cancel"); }), -1);
    EXPECT_EQ(choose(pagesPdf(3), [&] { panels.selectPDFPageWindow()->close(); }), -1);
    // A completed choice on the same shared window: the second page is index 1.
    EXPECT_EQ(choose(pagesPdf(3), [&] {
                  click("nextPage");
                  click("import");
              }),
              1);
}

// With one page there is nothing to choose, so its index 0 comes back at once; data that is no PDF
// gives -1. Both are called without `choose`, which expects the window to show.
TEST(KVPDFParserPanels, OnePageAndNonPdfDataShowNothing) {
    KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
    EXPECT_EQ(KVPDFParserPanels::selectPDFPage(pagesPdf(1)), 0);
    EXPECT_FALSE(panels.selectPDFPageWindow()->isVisible());
    EXPECT_EQ(KVPDFParserPanels::selectPDFPage("no PDF here"), -1);
    EXPECT_FALSE(panels.selectPDFPageWindow()->isVisible());
}

TEST(KVPDFParserPanels, FileWithoutPagesShowsTheChooserButImportsNothing) {
    const QByteArray empty = pwtest::handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
    // The panel says page 1 even with no pages, yet importing must give -1, since index 0 would
    // name a page that does not exist.
    const int chosen = choose(empty, [&] {
        EXPECT_EQ(panels.currentPage(), 1u);
        click("nextPage");
        EXPECT_EQ(panels.currentPage(), 1u);
        click("import");
    });
    EXPECT_EQ(chosen, -1);
}

TEST(KVPDFParserPanels, ErrorWindowListsMessagesSeparatedByAnEmptyLine) {
    KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
    // The window is shared by the whole process, so it is hidden first; otherwise an earlier
    // import could have left it visible.
    panels.errorsWindow()->hide();
    KVPDFParserPanels::displayErrors({});
    EXPECT_FALSE(panels.errorsWindow()->isVisible());
    KVPDFParserPanels::displayErrors({"Unsupported colorspace DeviceN", "Font X not found"});
    EXPECT_TRUE(panels.errorsWindow()->isVisible());
    // Each message is followed by two line breaks, the last one too.
    EXPECT_EQ(panels.errorsTextView()->toPlainText(),
              QStringLiteral("Unsupported colorspace DeviceN\n\nFont X not found\n\n"));
    // A new list replaces the old text instead of adding to it.
    KVPDFParserPanels::displayErrors({"Only this"});
    EXPECT_EQ(panels.errorsTextView()->toPlainText(), QStringLiteral("Only this\n\n"));
    panels.errorsWindow()->hide();
}
