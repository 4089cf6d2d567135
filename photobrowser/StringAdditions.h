// A string's leading integer, as the colour index keys photos by it.
#pragma once

#include <QString>

#include <cstdint>

// The signed 64-bit integer at the start of `text`: leading spaces are skipped, an optional
// "+" or "-" is read, then decimal digits up to the first other character ("123abc" gives 123).
// 0 when no digit comes first ("abc", ""). Values beyond the 64-bit range give INT64_MAX or
// INT64_MIN.
int64_t longLongValue(const QString& text);
