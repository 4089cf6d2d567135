// The settings tests' shared fixture.
#include "tests/model/SettingsFixture.h"

#include "model/units/DefaultLengthUnit.h"

#include "platform/services/UserDefaults.h"

#include <QStandardPaths>

namespace pwtest {

namespace {

// The settings read the user defaults: this program reads and writes a test file, never the
// user's own settings. Set before main() so that no test can read the defaults first.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

} // namespace

NoticeRecorder::NoticeRecorder(plDocumentProperty& settings) : settings(settings) {
    watched = settings.keyPaths();
    watched << "documentWidth"
            << "documentHeight"
            << "availableColorSpaces";
    for (const QString& key : watched)
        settings.addObserver(this, key, 0, nullptr);
}

NoticeRecorder::~NoticeRecorder() {
    for (const QString& key : watched)
        settings.removeObserver(this, key);
}

pf::PrintInfo SettingsTest::testPrintInfo() {
    pf::PrintInfo printInfo;
    printInfo.setPaperSize({612, 792});
    printInfo.setImageablePageBounds({18, 36, 570, 720});
    return printInfo;
}

int SettingsTest::defaultUnit() {
    return pw::DefaultLengthUnit::instance().unit();
}

void SettingsTest::SetUp() {
    (void)userDefaultsOfTests;
    _savedPrintInfo = pf::PrintInfo::sharedPrintInfo();
    pf::PrintInfo::setSharedPrintInfo(testPrintInfo());
    _savedUnit = pw::DefaultLengthUnit::instance().unit();
}

void SettingsTest::TearDown() {
    pw::DefaultLengthUnit::instance().setUnit(_savedUnit);
    pf::PrintInfo::setSharedPrintInfo(_savedPrintInfo);
    pf::UserDefaults::standardUserDefaults().registerDefaults(
        {{"ColorSpace", 0}, {"DefaultUnit", 0}});
}

} // namespace pwtest
