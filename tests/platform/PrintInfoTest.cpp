// Page set-ups: defaults, the rules the setters keep, the archive, and damaged archives repaired.
#include "platform/services/PrintInfo.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using pf::PrintInfo;

namespace {

// NaN compares unequal to everything, itself included, so the tests check for the value a setter
// falls back to and never compare with NaN.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Registers the class name before decoding, so a test can call this first. A failed read gives
// null, with the reason in `error` when the caller passes one.
std::shared_ptr<PrintInfo> read(const QByteArray& data, QString* error = nullptr) {
    pf::CodingRegistry::registerClass<PrintInfo>(PrintInfo::ClassName);
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<PrintInfo>(data),
                                error);
}

// An archive of class "PrintInfo" holding whatever `write` puts in.
struct Forged : pf::Coding {
    explicit Forged(std::function<void(pf::KeyedArchiver&)> write) : write(std::move(write)) {}
    // Borrowing PrintInfo's name makes the reader build a PrintInfo from these keys, so values its
    // setters would refuse can still reach the decoder.
    std::string_view archiveClassName() const override { return PrintInfo::ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override { write(coder); }
    std::function<void(pf::KeyedArchiver&)> write;
};

QByteArray forged(std::function<void(pf::KeyedArchiver&)> write) {
    return pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<Forged>(write));
}

// Global because a Qt message handler is a plain function pointer and can't capture. It keeps its
// lines between tests, so a test clears it first.
QStringList logged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

} // namespace

TEST(PrintInfo, DefaultsFollowTheLocale) {
    const PrintInfo info;
    // Both of Qt's imperial systems, UK as well as US, count as not metric and expect 612 by 792,
    // with printable bounds of 576 by 756 at (18, 18).
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const pf::Size paper = metric ? pf::Size(595, 842) : pf::Size(612, 792);
    EXPECT_EQ(info.paperSize(), paper);
    EXPECT_EQ(info.imageablePageBounds(), pf::Rect(18, 18, paper.width - 36, paper.height - 36));
    EXPECT_EQ(info.orientation(), PrintInfo::PortraitOrientation);
    EXPECT_EQ(info.horizontalPagination(), PrintInfo::AutoPagination);
    EXPECT_EQ(info.verticalPagination(), PrintInfo::AutoPagination);
    EXPECT_EQ(info.leftMargin(), 72.0f);
    EXPECT_EQ(info.rightMargin(), 72.0f);
    EXPECT_EQ(info.topMargin(), 90.0f);
    EXPECT_EQ(info.bottomMargin(), 90.0f);
}

TEST(PrintInfo, SettersKeepTheValueUsable) {
    PrintInfo info;
    info.setPaperSize({600, 800});
    info.setImageablePageBounds({10, 20, 500, 700});
    // One bad side refuses the whole size: the earlier 600 by 800 stays, and the good side is not
    // taken over.
    for (pf::Size bad : {pf::Size(NaN, 800), pf::Size(600, Inf), pf::Size(0, 800),
                         pf::Size(-600, 800), pf::Size(600, 14401)}) {
        info.setPaperSize(bad);
        EXPECT_EQ(info.paperSize(), pf::Size(600, 800));
    }
    // The origin stays and only the extent shrinks: 300 - 10 = 290 wide and 400 - 20 = 380 high.
    info.setPaperSize({300, 400}); // a smaller paper cuts the printable area
    EXPECT_EQ(info.imageablePageBounds(), pf::Rect(10, 20, 290, 380));
    // Unlike a bad paper size, bad bounds don't keep the previous value: they become the whole
    // sheet.
    info.setImageablePageBounds({NaN, 0, 10, 10});
    EXPECT_EQ(info.imageablePageBounds(), pf::Rect(0, 0, 300, 400));
    info.setImageablePageBounds({500, 500, 10, 10});
    EXPECT_EQ(info.imageablePageBounds(), pf::Rect(0, 0, 300, 400)) << "off the paper";

    // Codes out of range go to the nearest end. The ranges differ, so 2 is cut to 1 as an
    // orientation but stands as a pagination.
    const struct {
        int offered, orientation, pagination;
    } codes[] = {{-1, 0, 0}, {1, 1, 1}, {2, 1, 2}, {9, 1, 2}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.offered);
        info.setOrientation(c.offered);
        info.setHorizontalPagination(c.offered);
        info.setVerticalPagination(c.offered);
        EXPECT_EQ(info.orientation(), c.orientation);
        EXPECT_EQ(info.horizontalPagination(), c.pagination);
        EXPECT_EQ(info.verticalPagination(), c.pagination);
    }
    // Unusable margins become 0 and don't stay at their defaults of 72 and 90.
    info.setLeftMargin(NaN);
    info.setTopMargin(-4);
    info.setRightMargin(Inf);
    info.setBottomMargin(12.5f);
    EXPECT_EQ(info.leftMargin(), 0.0f);
    EXPECT_EQ(info.topMargin(), 0.0f);
    EXPECT_EQ(info.rightMargin(), 0.0f);
    EXPECT_EQ(info.bottomMargin(), 12.5f);
}

TEST(PrintInfo, ArchiveRoundTripAndSharedCopies) {
    PrintInfo info;
    // Paper comes first because the bounds are judged against it: 12.25 + 800 and 30 + 500 fit in
    // 842 by 595. The four margins differ, so swapped keys would show in the comparison.
    info.setPaperSize({842, 595});
    info.setImageablePageBounds({12.25f, 30, 800, 500});
    info.setOrientation(PrintInfo::LandscapeOrientation);
    info.setHorizontalPagination(PrintInfo::FitPagination);
    info.setVerticalPagination(PrintInfo::ClipPagination);
    info.setLeftMargin(1);
    info.setRightMargin(2);
    info.setTopMargin(3);
    info.setBottomMargin(4);
    QString error;
    const auto back = read(
        pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<PrintInfo>(info)), &error);
    ASSERT_NE(back, nullptr) << error.toStdString();
    EXPECT_EQ(*back, info) << back->description().toStdString();

    // The application's set-up is handed out as copies.
    const PrintInfo saved = PrintInfo::sharedPrintInfo();
    // The shared set-up outlives this test, so it is put back at the end. Only EXPECT checks stand
    // in between, as a failed ASSERT would return before that.
    PrintInfo::setSharedPrintInfo(info);
    PrintInfo copy = PrintInfo::sharedPrintInfo();
    copy.setOrientation(PrintInfo::PortraitOrientation);
    EXPECT_EQ(PrintInfo::sharedPrintInfo().orientation(), PrintInfo::LandscapeOrientation);
    PrintInfo::setSharedPrintInfo(saved);
}

TEST(PrintInfo, DamagedArchivesAreRepairedAndSaySo) {
    logged.clear();
    // The handler is process-wide. It covers both reads and is restored before the first ASSERT,
    // which could otherwise leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const auto repaired = read(forged([](pf::KeyedArchiver& c) {
        c.encodeSize({NaN, 800}, "PaperSize");
        c.encodeRect({0, 0, Inf, 10}, "ImageablePageBounds");
        c.encodeInt32(7, "HorizontalPagination");
        c.encodeInt32(-3, "Orientation");
        c.encodeFloat(NaN, "TopMargin");
        c.encodeFloat(5, "LeftMargin");
    }));
    const auto missing = read(forged([](pf::KeyedArchiver&) {}));
    qInstallMessageHandler(previous);

    ASSERT_NE(repaired, nullptr);
    const PrintInfo defaults;
    // Repair follows the setters: the NaN width costs the whole size, 7 is cut to the last
    // pagination, -3 to the first orientation, and the NaN margin becomes 0, not 90.
    EXPECT_EQ(repaired->paperSize(), defaults.paperSize());
    EXPECT_EQ(repaired->imageablePageBounds(),
              pf::Rect(0, 0, defaults.paperSize().width, defaults.paperSize().height));
    EXPECT_EQ(repaired->horizontalPagination(), PrintInfo::ClipPagination);
    EXPECT_EQ(repaired->orientation(), PrintInfo::PortraitOrientation);
    EXPECT_EQ(repaired->topMargin(), 0.0f);
    EXPECT_EQ(repaired->leftMargin(), 5.0f);
    // Both reads share this log, so a count of one also shows that the empty archive logged
    // nothing.
    ASSERT_EQ(logged.size(), 1) << "one line for the whole object; none for missing keys";
    for (const char* key :
         {"PaperSize", "ImageablePageBounds", "HorizontalPagination", "Orientation", "TopMargin"})
        EXPECT_TRUE(logged[0].contains(key)) << key;
    EXPECT_FALSE(logged[0].contains("LeftMargin"));
    ASSERT_NE(missing, nullptr);
    // A missing key gives the default, so here the printable bounds keep their inset of 18, while
    // damaged bounds above became the full sheet.
    EXPECT_EQ(*missing, defaults);

    QString error;
    // A value of the wrong type is not repaired: the whole read fails and the error names the key.
    EXPECT_EQ(read(forged([](pf::KeyedArchiver& c) { c.encodeString("A4", "PaperSize"); }), &error),
              nullptr);
    EXPECT_TRUE(error.contains("PaperSize")) << error.toStdString();
}
