// A document with its window and a few shapes on given layers, for the command tests.
#pragma once

#include "document/MyDocument.h"
#include "document/PreferenceCache.h"
#include "document/plApplicationController.h"

#include "model/plAttribute.h"
#include "model/plDatabase.h"
#include "model/plDatabaseShape.h"
#include "model/plElementExtra.h"
#include "model/plLayer.h"

#include "platform/services/SystemBeep.h"
#include "platform/services/UserDefaults.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Public throughout: tables of cases reach it through a reference.
class DocumentCommandsFixture : public ::testing::Test {
public:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        pw::preferenceCache().keepToolActive = false;
        newDocument();
        _previousBeep = pf::setBeepHandler([this] { ++beeps; });
    }

    void newDocument() {
        document.reset();
        document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
        beeps = 0;
    }

    void TearDown() override { pf::setBeepHandler(_previousBeep); }

    plDatabase& database() { return document->database(); }

    // A rectangle on `layer` (an identifier), appended without an undo step.
    int addRectangle(pf::Rect rect, uint32_t layer = 0) {
        auto style = std::make_shared<plAttribute>();
        style->setLayer(layer);
        return database().appendDbElement(
            plDatabaseShape::shapeCreate(1, rect, style, std::make_shared<plElementExtra>()));
    }

    // A new layer at position 0 (the top), without an undo step; answers its identifier.
    uint32_t addLayer() {
        std::shared_ptr<plLayer> layer = database().layerWithUniqueName();
        database().mutableLayers().insert(0, layer);
        return layer->identifier();
    }

    // Runs queued refreshes, then forgets what the set-up recorded.
    void startClean() {
        settle();
        document->undoManager().removeAllActions();
    }

    // One event ends: queued refreshes run and the event's undo group closes.
    void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<MyDocument> document;
    int beeps = 0;

private:
    std::function<void()> _previousBeep;
};
