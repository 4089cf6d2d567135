// The export options: defaults read and checked, type lists, CMYK mode, the options page and
// file extensions of each type, and what the options hand to the export and keep.
#include "document/files/ImageExportView.h"

#include "platform/services/UserDefaults.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The defaults live in a file inside a temporary folder of the test's own, so the tests start from
// an empty store and leave the user's settings alone.
class ImageExportViewTest : public ::testing::Test {
protected:
    // The folder is declared before the defaults, so it exists when their file name is built, and
    // it is removed after they are destroyed.
    ImageExportViewTest() : defaults(folder.filePath("defaults.ini")) {}

    QTemporaryDir folder;
    pf::UserDefaults defaults;
};

// Reduces a type list to its identifiers and keeps the order, which the tests compare as well.
QStringList identifiers(const std::vector<ImageExportView::ExportImageType>& list) {
    QStringList result;
    for (const auto& entry : list)
        result << entry.uti;
    return result;
}

TEST_F(ImageExportViewTest, RegisteredDefaults) {
    const ImageExportView view(defaults);
    EXPECT_EQ(view.resolution(), 300.0f);
    EXPECT_EQ(view.quality(), 0.5f);
    EXPECT_EQ(view.exportType(), "public.tiff");
    EXPECT_TRUE(view.transparent());
    EXPECT_EQ(view.tiffCompression(), ImageExportView::CompressionLZW);
}

TEST_F(ImageExportViewTest, StoredValuesThatCannotBeUsedFallBack) {
    struct Case {
        const char* key;
        QVariant stored;
    };
    // Covers text that is no number, values below and above the range, and zero. The text "nan" is
    // a case of its own, as it can convert to a number for which every comparison with a limit is
    // false.
    const Case cases[] = {
        {"ExportResolution", "abc"},
        {"ExportResolution", -5.0},
        {"ExportResolution", 0.0},
        {"ExportResolution", 1e9},
        {"ExportResolution", "nan"},
        {"ExportQuality", 7.0},
        {"ExportQuality", -0.1},
        {"ExportTiffCompression", 9},
        {"ExportTiffCompression", -1},
        {"ExportType", "com.example.nothing"},
        {"ExportType", ""},
    };
    // One bad value is stored at a time but every option is checked, so a value that spoils a
    // neighbouring option is noticed too.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
        defaults.setObject(c.stored, c.key);
        // The view is made after the value is stored, because the test is about what a new view
        // reads.
        const ImageExportView view(defaults);
        EXPECT_EQ(view.resolution(), 300.0f);
        EXPECT_EQ(view.quality(), 0.5f);
        EXPECT_EQ(view.tiffCompression(), ImageExportView::CompressionLZW);
        EXPECT_EQ(view.exportType(), "public.tiff");
        // Without this the bad value would still be there in the next round, and a failure could
        // no longer be put down to one key.
        defaults.removeObjectForKey(c.key);
    }
}

TEST_F(ImageExportViewTest, TypeListsEndWithEpsAndPdfAndCmykModeKeepsCmykTypes) {
    const QStringList all = identifiers(ImageExportView::allImageTypes());
    // Tested with ASSERT because front() and the last two entries are taken from the list below.
    ASSERT_GE(all.size(), 5);
    EXPECT_EQ(all.front(), "public.tiff");
    EXPECT_TRUE(all.contains("public.png"));
    EXPECT_TRUE(all.contains("public.jpeg"));
    EXPECT_EQ(all.mid(all.size() - 2),
              QStringList({"com.adobe.encapsulated-postscript", "com.adobe.pdf"}));
    EXPECT_EQ(all.count("com.adobe.pdf"), 1);
    EXPECT_EQ(identifiers(ImageExportView::cmykImageTypes()),
              QStringList({"public.tiff", "com.adobe.encapsulated-postscript", "com.adobe.pdf"}));

    // The view keeps the user's choice apart from the type in force. JPEG is not a CMYK type, so
    // switching the mode on gives TIFF, while PDF is in both lists and is taken as it is.
    ImageExportView view(defaults);
    view.setExportType("public.jpeg");
    view.setCMYKMode(true);
    EXPECT_EQ(view.exportType(), "public.tiff") << "the first CMYK type";
    EXPECT_EQ(identifiers(view.exportImageTypes()), identifiers(ImageExportView::cmykImageTypes()));
    view.setExportType("com.adobe.pdf");
    EXPECT_EQ(view.exportType(), "com.adobe.pdf");
    // Chosen while CMYK mode is on, JPEG is remembered although the mode has no such type, and it
    // becomes the export type once the mode ends.
    view.setExportType("public.jpeg");
    view.setCMYKMode(false);
    EXPECT_EQ(view.exportType(), "public.jpeg") << "the choice comes back with RGB";
}

TEST_F(ImageExportViewTest, EachTypeHasItsOptionsPageExtensionsAndReadableName) {
    struct Case {
        const char* type;
        int tab;
        QStringList extensions;
        const char* filter; // the dialog's type list names the type, never shows its identifier
    };
    const Case cases[] = {
        {"public.tiff", ImageExportView::CompressionTab, {"tiff", "tif"},
         "TIFF image (*.tiff *.tif)"},
        {"public.jpeg", ImageExportView::QualityTab, {"jpg", "jpeg", "jpe"},
         "JPEG image (*.jpg *.jpeg *.jpe)"},
        {"public.png", ImageExportView::NoOptionsTab, {"png"}, "PNG image (*.png)"},
        {"com.adobe.encapsulated-postscript", ImageExportView::NoOptionsTab, {"eps"},
         "EPS document (*.eps)"},
        {"com.adobe.pdf", ImageExportView::NoOptionsTab, {"pdf"}, "PDF document (*.pdf)"},
    };
    ImageExportView view(defaults);
    QFileDialog panel;
    // Keeps the dialog a Qt widget, so its suffix and name filters are handled by Qt and not by
    // the desktop's own dialog.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    view.setSavePanel(&panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Changing the type must update the attached panel at once. The first extension of the
        // list becomes the suffix the panel adds to a bare name.
        view.setExportType(c.type);
        EXPECT_EQ(view.exportTab(), c.tab);
        EXPECT_EQ(view.allowedFileExtensions(), c.extensions);
        EXPECT_EQ(panel.defaultSuffix(), c.extensions.front());
        EXPECT_EQ(panel.nameFilters(), QStringList{c.filter});
    }
    // The panel was declared after the view and is destroyed first, so the view must let go of it
    // here.
    view.setSavePanel(nullptr);
}

TEST_F(ImageExportViewTest, PathsGetAnAllowedExtension) {
    struct Case {
        const char* type;
        const char* chosen;
        const char* written;
    };
    // An allowed extension in any case leaves the path untouched. Any other ending is taken as
    // part of the name and kept: a.png becomes a.png.jpg, and the lone dot of "a." stays, giving
    // a..tiff.
    const Case cases[] = {
        {"public.jpeg", "/tmp/a", "/tmp/a.jpg"},
        {"public.jpeg", "/tmp/a.jpeg", "/tmp/a.jpeg"},
        {"public.jpeg", "/tmp/a.JPE", "/tmp/a.JPE"},
        {"public.jpeg", "/tmp/a.png", "/tmp/a.png.jpg"},
        {"com.adobe.encapsulated-postscript", "/tmp/a.ps", "/tmp/a.ps.eps"},
        {"com.adobe.encapsulated-postscript", "/tmp/a.eps", "/tmp/a.eps"},
        {"public.tiff", "/tmp/a.tif", "/tmp/a.tif"},
        {"public.tiff", "/tmp/a.", "/tmp/a..tiff"},
    };
    ImageExportView view(defaults);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.chosen);
        view.setExportType(c.type);
        EXPECT_EQ(view.pathWithAllowedExtension(c.chosen), QString(c.written));
    }
}

TEST_F(ImageExportViewTest, SelectionChoiceCountsOnlyWhileEnabled) {
    ImageExportView view(defaults);
    // The stored choice is 0 for the selection and 1 for the whole drawing.
    view.setEnableSelection(true);
    EXPECT_FALSE(view.exportOnlySelection()) << "the whole drawing until the user chooses";
    view.setEnableSelection(false);
    // A choice made while the option is disabled is kept but hidden: the getter answers 1 until
    // the option is enabled again, and then the 0 set here takes effect.
    view.setSelectionOnly(0);
    EXPECT_EQ(view.selectionOnly(), 1) << "disabled: the whole drawing";
    EXPECT_FALSE(view.exportOnlySelection());
    view.setEnableSelection(true);
    EXPECT_TRUE(view.exportOnlySelection());
    view.setSelectionOnly(1);
    EXPECT_FALSE(view.exportOnlySelection());
}

TEST_F(ImageExportViewTest, OptionsCarryTheCompressionCodesAndAreKeptForTheNextLaunch) {
    ImageExportView view(defaults);
    view.setExportType("public.jpeg");
    view.setResolution(144.0f);
    view.setQuality(0.8f);
    view.setTransparent(false);
    // The choice is an index and the options carry a different code for it: choice 2 goes out as
    // 32773. The last pass leaves choice 2 set, which the end of the test reads back as
    // CompressionPackBits.
    for (const auto& [choice, code] : {std::pair{0, 1}, {1, 5}, {2, 32773}}) {
        SCOPED_TRACE(choice);
        view.setTiffCompression(choice);
        const pw::ExportOptions options = view.optionsDictionary();
        EXPECT_EQ(options.tiffCompression, code);
        EXPECT_EQ(options.resolution, 144.0f);
        EXPECT_EQ(options.lossyCompressionQuality, 0.8f);
        EXPECT_FALSE(options.transparentImage);
    }
    // Writes the values to the file, which the second defaults object opens by the same name as a
    // new launch would.
    defaults.synchronize();

    pf::UserDefaults relaunched(folder.filePath("defaults.ini"));
    const ImageExportView next(relaunched);
    EXPECT_EQ(next.exportType(), "public.jpeg");
    EXPECT_EQ(next.resolution(), 144.0f);
    // The quality is compared with a tolerance because 0.8 has no exact binary form and has been
    // through the settings file.
    EXPECT_NEAR(next.quality(), 0.8f, 1e-6);
    EXPECT_FALSE(next.transparent());
    EXPECT_EQ(next.tiffCompression(), ImageExportView::CompressionPackBits);
}

} // namespace
