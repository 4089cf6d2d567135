// What the edit layer's tests share: a document and a canvas that record the refreshes they are
// asked for, over a real database, settings and undo manager, and drawings to edit.
#pragma once

#include "tests/model/ElementFixtures.h"
#include "tests/model/SettingsFixture.h"

#include "model/services/CanvasServices.h"
#include "model/services/EditDocumentServices.h"
#include "model/color/KVColorProfile.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/services/UndoManager.h"

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace pwtest {

// One line per call: "update [1 2]" (with the selection at that moment), "display [..]",
// "viewbounds", "profile <name>".
using CallLog = std::vector<std::string>;

inline std::string selectionText(const std::vector<int>& selection) {
    std::string text = "[";
    for (size_t i = 0; i < selection.size(); ++i)
        text += (i ? " " : "") + std::to_string(selection[i]);
    return text + "]";
}

class FakeEditDocument : public pw::EditDocumentServices, public pw::CanvasServices {
public:
    pf::UndoManager& undoManager() override { return undo; }
    pw::MutableArray<std::shared_ptr<plLayer>> layers() override {
        return db.mutableLayers();
    }
    plDatabase& database() override { return db; }
    plDocumentProperty& documentProperty() override { return settings; }
    void setColorProfile(const std::shared_ptr<KVColorProfile>& profile) override {
        log.push_back("profile " + profile->name().toStdString());
        settings.replaceCurrentColorProfile(*profile);
        db.changeColorprofile(profile);
        setNeedToUpdateEverything();
    }
    void setNeedToUpdateEverything() override {
        log.push_back("update " + selectionText(db.selectedElements()));
    }
    void setNeedsDisplay(bool needsDisplay) override {
        log.push_back((needsDisplay ? "display " : "no display ") +
                      selectionText(db.selectedElements()));
    }
    void updateViewbounds() override { log.push_back("viewbounds"); }

    // The archives of the database and the settings, one after the other.
    QByteArray archives() const {
        pf::KeyedArchiver archiver;
        archiver.encodeObject(std::shared_ptr<const pf::Coding>(&db, [](auto*) {}),
                              "Database");
        archiver.encodeObject(std::shared_ptr<const pf::Coding>(&settings, [](auto*) {}),
                              "DocumentProperty");
        return archiver.encodedData();
    }

    plDatabase db;
    plDocumentProperty settings;
    pf::UndoManager undo;
    CallLog log;
};

// Ends the user event: the undo manager closes the step it opened for it.
inline void endEvent() {
    QCoreApplication::processEvents();
}

// A document with the manager over it, the element classes registered and the settings made
// from the test page set-up.
class EditLayerTest : public SettingsTest {
protected:
    static void SetUpTestSuite() { registerElementClasses(); }
    void SetUp() override {
        SettingsTest::SetUp();
        document = std::make_unique<FakeEditDocument>();
        manager = std::make_unique<plDatabaseManager>(*document, *document);
        manager->setDatabase(&document->db);
    }
    void TearDown() override {
        manager.reset();
        document.reset();
        SettingsTest::TearDown();
    }

    plDatabase& database() { return document->db; }
    plDocumentProperty& settings() { return document->settings; }
    pf::UndoManager& undo() { return document->undo; }

    std::unique_ptr<FakeEditDocument> document;
    std::unique_ptr<plDatabaseManager> manager;
};

} // namespace pwtest
