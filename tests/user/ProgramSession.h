// The whole program as main() starts it, once per test process. Each test begins as after a fresh
// start: one new untitled drawing in front, whatever earlier tests left closed without saving.
#pragma once

#include "document/MyDocument.h"
#include "document/window/ProgramStart.h"
#include "platform/document/DocumentController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

class ProgramSession : public ::testing::Test {
protected:
    static pw::ProgramStart& program() {
        // Lives as long as the process, as the program's own start-up does in main().
        static pw::ProgramStart* started = [] {
            auto* start = new pw::ProgramStart;
            return start;
        }();
        return *started;
    }

    static pf::DocumentController& documents() { return program().documents(); }

    void SetUp() override {
        pf::DocumentController& open = documents();
        while (!open.documents().empty())
            open.documents().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static bool firstWindow = program().openFirstWindow();
        if (!firstWindow || documents().documents().empty()) {
            ASSERT_NE(documents().openUntitledDocument(), nullptr);
        }
        QApplication::processEvents();
    }

    void TearDown() override {
        pf::DocumentController& open = documents();
        while (!open.documents().empty())
            open.documents().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MyDocument& frontDocument() {
        return static_cast<MyDocument&>(*documents().documents().back());
    }
    QWidget& window() { return *frontDocument().window(); }
};
