// The codes of winding rules, line caps and line joins shared by paths and graphics contexts.
#pragma once

namespace pf {

// Stored in documents as integers: keep the values.
enum class WindingRule : int { NonZero = 0, EvenOdd = 1 };
enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };

// The rule of a stored code: 0 is non-zero, every other code even-odd.
constexpr WindingRule windingRuleFromCode(int code) {
    return code == 0 ? WindingRule::NonZero : WindingRule::EvenOdd;
}

// The cap of a stored code; codes outside 0..2 give Butt.
constexpr LineCap lineCapFromCode(int code) {
    return code >= 0 && code <= 2 ? static_cast<LineCap>(code) : LineCap::Butt;
}

// The join of a stored code; codes outside 0..2 give Miter.
constexpr LineJoin lineJoinFromCode(int code) {
    return code >= 0 && code <= 2 ? static_cast<LineJoin>(code) : LineJoin::Miter;
}

} // namespace pf
