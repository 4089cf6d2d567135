// dashPatternTable: the process-wide list of dash patterns that stroke dash styles refer to.
#pragma once

#include "platform/services/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// A dash pattern: lengths in units of the stroke width, on, off, on, off...
using DashPattern = std::vector<float>;

// Dash style 0 draws no stroke, 1 a solid one, and n >= 2 pattern n - 2 of this table. The
// table is filled at most once per process, and only while it is empty; it never changes after.
// Main thread only.
const std::vector<DashPattern>& dashPatternTable();

// The resource the table is filled from: a property list (XML or binary).
inline constexpr const char* DashPatternResource = ":/resources/styles.plist";

// The patterns of a "styles" property list: an array of dictionaries, each adding one pattern
// made of the numbers of its "Segments" array as floats, in order; a dictionary without
// "Segments" adds an empty pattern (which strokes solid), so pattern numbers stay those of the
// file. The reason when the data is not a property list of that shape.
pf::Result<std::vector<DashPattern>> dashPatternsFromPropertyList(const QByteArray& data);

// Fills the table with `patterns` when it is empty; true when it did.
bool fillDashPatternTable(std::vector<DashPattern> patterns);
// Fills the empty table from the "styles" resource compiled into the program; true when it did.
// A missing or unreadable resource leaves the table empty (every dash style >= 2 then strokes
// solid) and is logged.
bool fillDashPatternTableFromResource();

// True when `pattern` can dash a line: not empty, every length finite and >= 0, and a positive
// sum. Any other pattern strokes solid.
bool isUsableDashPattern(std::span<const float> pattern);
