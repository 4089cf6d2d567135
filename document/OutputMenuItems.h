// The menu items of export, printing, image insertion and rasterizing.
#pragma once

class MyDocument;
class QMenu;

namespace pw {

// Adds "Insert Image…", "Export…" and "Print…" to `file`, "Convert to Image" and "Convert to
// Vectors" to `image`.
// Each runs through the Qt entry guard and is refused while a gesture runs.
void addOutputMenuItems(MyDocument& document, QMenu& file, QMenu& image);

} // namespace pw
