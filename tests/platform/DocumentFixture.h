// A small document class and a scripted user for the document-layer tests.
#pragma once

#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "tests/platform/PackageFixture.h"

#include <QStringList>
#include <QWidget>

#include <deque>
#include <memory>

namespace pwtest {

// A document of one text, stored as the package's main entry; every edit is one undo step.
class NoteDocument : public pf::Document {
public:
    NoteDocument() {
        undoManager().setGroupsByEvent(false);
        setWindow(new QWidget);
    }

    const QByteArray& text() const { return _text; }
    void append(char c) {
        _text += c;
        undoManager().registerUndoWithTarget(this, [this] { removeLast(); });
    }

    bool readFromFileWrapper(const pf::FileWrapper& wrapper, const QString&, QString*) override {
        const pf::FileWrapper* main = wrapper.fileWrapperAtPath("Plotwright");
        if (!main)
            return false;
        _text = main->regularFileContents();
        return true;
    }
    std::optional<pf::FileWrapper> fileWrapperOfType(const QString&, QString*) override {
        pf::FileWrapper package = pf::FileWrapper::directory();
        package.addRegularFile("Plotwright", _text);
        return package;
    }

private:
    void removeLast() {
        const char c = _text.back();
        _text.chop(1);
        undoManager().registerUndoWithTarget(this, [this, c] { append(c); });
    }

    QByteArray _text;
};

inline pf::DocumentType noteType() {
    return {"NoteDocument", "Note", {"plotdoc"},
            sampleFormat(), 0,      [] { return std::make_unique<NoteDocument>(); }};
}

// Answers the document layer's questions from queues and records what was asked.
class ScriptedInteraction : public pf::DocumentInteraction {
public:
    std::deque<SaveChoice> saveChoices;
    std::deque<std::optional<QString>> savePaths;
    QStringList asked;  // "save changes to X", "save path for X", "revert X"
    QStringList errors; // "message | reason"

    SaveChoice askToSaveChanges(const pf::Document& document) override {
        asked << "save changes to " + document.displayName();
        return next(saveChoices, SaveChoice::Cancel);
    }
    bool askToRevert(const pf::Document& document) override {
        asked << "revert " + document.displayName();
        return true;
    }
    std::optional<QString> chooseSavePath(const pf::Document& document,
                                          const pf::DocumentType&) override {
        asked << "save path for " + document.displayName();
        return next(savePaths, std::optional<QString>());
    }
    QStringList chooseFilesToOpen(const std::vector<pf::DocumentType>&) override { return {}; }
    void presentError(const pf::Document*, const QString& message, const QString& reason) override {
        errors << message + " | " + reason;
    }

private:
    // The first answer left in `queue`, taken from it; `fallback` once none is left.
    template <typename T> static T next(std::deque<T>& queue, const T& fallback) {
        if (queue.empty())
            return fallback;
        const T value = queue.front();
        queue.pop_front();
        return value;
    }
};

} // namespace pwtest
