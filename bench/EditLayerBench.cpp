// Speed of the edit layer with undo registration: 10,000 appends, 10,000 transforms of the
// appended elements, and undoing all of them, each change its own undo step; and a drag that
// moves 100 selected elements 100 times in one step.
#include "bench/BenchApplication.h"
#include "model/services/CanvasServices.h"
#include "model/services/EditDocumentServices.h"
#include "model/color/KVColorProfile.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/database/plLayer.h"

#include "platform/services/UndoManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Changes = 10000;

// A document and canvas that refresh nothing; each change is one explicit undo group, as a
// gesture makes it, so no event loop has to close them.
struct Document : pw::EditDocumentServices, pw::CanvasServices {
    Document() { undo.setGroupsByEvent(false); }
    pf::UndoManager& undoManager() override { return undo; }
    pw::MutableArray<std::shared_ptr<plLayer>> layers() override { return db.mutableLayers(); }
    plDatabase& database() override { return db; }
    plDocumentProperty& documentProperty() override { return settings; }
    void setColorProfile(const std::shared_ptr<KVColorProfile>& profile) override {
        db.changeColorprofile(profile);
    }
    void setNeedToUpdateEverything() override { ++refreshes; }
    void setNeedsDisplay(bool) override { ++refreshes; }
    void updateViewbounds() override { ++refreshes; }

    plDatabase db;
    plDocumentProperty settings;
    pf::UndoManager undo;
    int refreshes = 0;
};

struct Editing {
    Editing() : manager(document, document) { manager.setDatabase(&document.db); }

    template <class Change> void step(Change&& change) {
        document.undo.beginUndoGrouping();
        change();
        document.undo.endUndoGrouping();
    }

    void appendAll() {
        for (int i = 0; i < Changes; ++i)
            step([&] {
                manager.appendElement(plDatabaseShape::shapeCreate(
                    1 + i % 5, {float(i % 100) * 10.0f, float(i / 100) * 10.0f, 8, 8}, nullptr,
                    nullptr));
            });
    }

    void transformAll() {
        const auto rotation = pf::AffineTransform::rotationByDegrees(7);
        for (int i = 0; i < Changes; ++i)
            step([&] { manager.transformElement(i, rotation); });
    }

    // Every move transforms each dragged element; the whole drag is one step.
    void drag(int elements, int moves) {
        const auto move = pf::AffineTransform::translation(1, 1);
        step([&] {
            for (int m = 0; m < moves; ++m)
                for (int i = 0; i < elements; ++i)
                    manager.transformElement(i, move);
        });
    }

    Document document;
    plDatabaseManager manager;
};

void BM_AppendWithUndo(benchmark::State& state) {
    // The settings read user defaults and fonts reach Qt: both need an application.
    pwbench::ensureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        auto editing = std::make_unique<Editing>();
        state.ResumeTiming();
        editing->appendAll();
        state.PauseTiming();
        editing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Changes);
}
BENCHMARK(BM_AppendWithUndo)->Unit(benchmark::kMillisecond);

// Times `work` on a drawing of the 10,000 appended elements, made and freed untimed.
template <class Work> void timeAfterAppending(benchmark::State& state, Work&& work) {
    pwbench::ensureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        auto editing = std::make_unique<Editing>();
        editing->appendAll();
        state.ResumeTiming();
        work(*editing);
        state.PauseTiming();
        editing.reset();
        state.ResumeTiming();
    }
}

void BM_TransformWithUndo(benchmark::State& state) {
    timeAfterAppending(state, [](Editing& editing) { editing.transformAll(); });
    state.SetItemsProcessed(state.iterations() * Changes);
}
BENCHMARK(BM_TransformWithUndo)->Unit(benchmark::kMillisecond);

// Undoes the 10,000 transforms and then the 10,000 appends, one step at a time.
void BM_UndoAll(benchmark::State& state) {
    pwbench::ensureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        auto editing = std::make_unique<Editing>();
        editing->appendAll();
        editing->transformAll();
        state.ResumeTiming();
        while (editing->document.undo.undo()) {
        }
        state.PauseTiming();
        editing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Changes * 2);
}
BENCHMARK(BM_UndoAll)->Unit(benchmark::kMillisecond);

void BM_DragMovesWithUndo(benchmark::State& state) {
    constexpr int Dragged = 100;
    constexpr int Moves = 100;
    timeAfterAppending(state, [](Editing& editing) { editing.drag(Dragged, Moves); });
    state.SetItemsProcessed(state.iterations() * Dragged * Moves);
}
BENCHMARK(BM_DragMovesWithUndo)->Unit(benchmark::kMillisecond);

} // namespace
