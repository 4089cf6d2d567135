// The drawing the export and compare benchmarks share: shapes of the five kinds on a letter page.
#pragma once

#include <memory>

class plDatabase;
class plDocumentProperty;

namespace pwbench {

constexpr float DrawingWidth = 612.0f;
constexpr float DrawingHeight = 792.0f;

// Appends `count` filled and stroked shapes of the five kinds with some gradients, dashes,
// transparency and rotation over the whole page, the same for the same count.
void appendGeneratedShapes(plDatabase& database, int count);

// The letter page the shapes lie on, set in a document's settings.
void setGeneratedPage(plDocumentProperty& settings);

// A drawing of `count` generated shapes; shared, so that its holder needs no database class.
std::shared_ptr<plDatabase> generatedDrawing(int count);

} // namespace pwbench
