// A chart another program wrote, opened through File › Open: its labels show as text, one of
// them is edited in place and the drawing is exported under a typed name, every label still
// text in the export.
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"
#include "tests/support/TestSupport.h"

#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

namespace {

using pwuser::chooseMenuItem;
using pwuser::pressReturn;
using pwuser::shownWindow;
using pwuser::typeIntoNameField;

// The y axis's name, turned a quarter: one run of text in the file, as cairo writes it (other
// labels come as several runs, split where cairo kerns).
const QString Label = QStringLiteral("Height (mm)");
const QString NewLabel = QStringLiteral("Depth (cm)");

// A chart as gnuplot's cairo PDF terminal writes it: a title, both axes named, a boxed key and
// two series, at a font size other than gnuplot's own.
const char* const ChartScript = R"gp(set terminal pdfcairo size 6in,4in font "DejaVu Sans,10"
set output "chart.pdf"
set title "Measured growth"
set xlabel "Time (s)"
set ylabel "Height (mm)"
set key box
plot [0:10] x*x title "Squares", 20*sin(x)+50 title "Waves"
)gp";

// What another program prints for `arguments` run in `folder`; empty when it failed.
QString outputOf(const QString& program, const QStringList& arguments,
                 const QString& folder = {}) {
    return QString::fromUtf8(
        pwtest::programOutput(program, arguments, folder).value_or(QByteArray()));
}

// How often each word occurs in the text pdftotext finds in `pdf`.
std::map<QString, int> wordsOf(const QString& pdf) {
    std::map<QString, int> words;
    for (const QString& word :
         outputOf("pdftotext", {pdf, "-"}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        ++words[word];
    return words;
}

class ImportedChartUserTest : public WindowUser {
protected:
    void SetUp() override {
        WindowUser::SetUp();
        if (HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("gnuplot").isEmpty())
            GTEST_SKIP() << "gnuplot is not installed (Debian package gnuplot-nox)";
        QFile script(_folder.filePath("chart.gp"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(ChartScript);
        script.close();
        outputOf("gnuplot", {"chart.gp"}, _folder.path());
        ASSERT_TRUE(QFile::exists(chart()));
    }

    QString chart() const { return _folder.filePath("chart.pdf"); }

    // The live top-level text box showing exactly `text`; -1 when none does.
    int textBoxShowing(const QString& text) {
        for (int index : liveElements()) {
            const auto* shape =
                dynamic_cast<const plDatabaseShape*>(pw::elementAt(database(), index).get());
            if (shape && pw::styleHasFillText(*shape->attribute()) &&
                pw::styleFillText(*shape->attribute()).string() == text)
                return index;
        }
        return -1;
    }

    QTemporaryDir _folder;
};

} // namespace

TEST_F(ImportedChartUserTest, AnOpenedChartShowsEveryLabelWholeThroughAnEditAndExportsAsTyped) {
    const std::map<QString, int> original = wordsOf(chart());
    ASSERT_EQ(original.count("Height"), 1u) << "pdftotext reads the source's axis name";

    answerNextFileDialog(chart());
    type(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == 2u; }));
    showFront();
    screenshot("user-imported-chart.png");

    // Every label shows all of its text: no box holds back a word behind its overflow mark.
    type(Qt::Key_A, Qt::ControlModifier);
    type(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    pwtest::waitForSteadyView(canvas());
    QStringList labels;
    for (int index : liveElements()) {
        const plDatabaseShape* shape =
            dynamic_cast<const plDatabaseShape*>(pw::elementAt(database(), index).get());
        if (!shape || !pw::styleHasFillText(*shape->attribute()))
            continue;
        labels << pw::styleFillText(*shape->attribute()).string();
        EXPECT_FALSE(shape->extraText())
            << pw::styleFillText(*shape->attribute()).string().toStdString();
    }
    // The axis name edited in place: a double click on it, the new name typed over the old.
    const int title = textBoxShowing(Label);
    ASSERT_GE(title, 0) << "the labels shown: " << labels.join(" | ").toStdString();
    type(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    const pf::Rect bounds = shapeAt(title).bounds();
    doubleClickCanvas(viewPoint(pf::Point(pf::midX(bounds), pf::midY(bounds))));
    ASSERT_NE(editor(), nullptr) << "a double click on the title edits it";
    type(NewLabel);
    click(viewPoint(pf::Point(bounds.origin.x - 20.0f, bounds.origin.y - 40.0f))); // edit ends
    ASSERT_EQ(editor(), nullptr);
    ASSERT_GE(textBoxShowing(NewLabel), 0);
    pwtest::waitForSteadyView(canvas());
    EXPECT_FALSE(shapeAt(textBoxShowing(NewLabel)).extraText()) << "the new name shows whole";

    // File › Export of the whole drawing (nothing selected) with PNG chosen and a name typed
    // with ".pdf": a PDF is written.
    type(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(pw::selectedIndexes(database()).empty());
    chooseMenuItem(documentWindow(), "exportImage:");
    QPointer<QFileDialog> sheet = shownWindow<QFileDialog>(QStringLiteral("ExportSheet"));
    ASSERT_TRUE(sheet);
    pwuser::chooseExportType(*sheet->findChild<QWidget*>(QStringLiteral("ImageExportView")),
                             QStringLiteral("public.png"));
    const QString exported = _folder.filePath("edited-chart.pdf");
    pressReturn(typeIntoNameField(*sheet, exported));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() && QFile::exists(exported); }, 20000));
    EXPECT_FALSE(QFile::exists(exported + ".png"));

    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF")) << "the typed extension chose PDF";

    // Every other label is still text in the export, as often as in the chart, and the edited
    // one reads as typed.
    std::map<QString, int> expected = original;
    expected.erase(QStringLiteral("Height"));
    expected.erase(QStringLiteral("(mm)"));
    expected[QStringLiteral("Depth")] += 1;
    expected[QStringLiteral("(cm)")] += 1;
    const std::map<QString, int> found = wordsOf(exported);
    for (const auto& [word, count] : expected) {
        const auto at = found.find(word);
        EXPECT_EQ(at == found.end() ? 0 : at->second, count) << word.toStdString();
    }
    EXPECT_EQ(found.count(QStringLiteral("Height")), 0u) << "the old name is gone";
}
