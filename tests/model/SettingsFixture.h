// What the document settings' tests share: a known page set-up, a recording document and unit
// changer, and a recorder of change notices.
#pragma once

#include "model/services/DocumentServices.h"
#include "model/core/Observer.h"
#include "model/settings/plDocumentProperty.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace pwtest {

// The document as the settings see it: a view scale, and the changedUnit calls it received.
struct FakeDocument : pw::DocumentServices {
    float scale = 1.0f;
    int changedUnitCalls = 0;
    float viewScale() const override { return scale; }
    void changedUnit() override { ++changedUnitCalls; }
};

// Records the key of every change notice, in the order they arrive.
struct NoticeRecorder : pw::Observer {
    // Watches every listed key of `settings` and the keys announced without being listed.
    explicit NoticeRecorder(plDocumentProperty& settings);
    ~NoticeRecorder() override;
    void observeValueForKeyPath(QStringView keyPath, pw::Observable&, const pw::Change&,
                                void*) override {
        keys << keyPath.toString();
    }
    plDocumentProperty& settings;
    QStringList watched;
    QStringList keys;
};

// Every test starts from the page set-up below as the application's, and leaves the process's
// default unit as it found it; the user defaults are those of a test file, never the user's own.
class SettingsTest : public ::testing::Test {
protected:
    // Paper 612 x 792 with the imageable area (18, 36, 570, 720): margins left 18, top 36,
    // right 24, bottom 36.
    static pf::PrintInfo testPrintInfo();

    void SetUp() override;
    void TearDown() override;

    // The process-wide unit the settings last made the default.
    static int defaultUnit();

private:
    pf::PrintInfo _savedPrintInfo;
    int _savedUnit = 0;
};

} // namespace pwtest
