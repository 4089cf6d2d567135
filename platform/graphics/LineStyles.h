// The codes of winding rules, line caps and line joins shared by paths and graphics contexts.
#pragma once

namespace pf {

// Stored in documents as integers: keep the values.
enum class WindingRule : int { NonZero = 0, EvenOdd = 1 };
enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

} // namespace pf
