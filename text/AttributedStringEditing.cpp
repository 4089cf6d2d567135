// Editing helpers over attributed strings.
#include "text/AttributedStringEditing.h"

#include <algorithm>

namespace pw {

namespace {

// Cuts and rebuilds attributed strings run by run, leaving the input string untouched. Ranges are
// first forced into the string: the location, then the length against what remains after it, so in
// 10 characters {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. Replacement and attribute
// changes then join an untouched head, a new middle and an untouched tail.
TextRange clamped(const pf::AttributedString& string, TextRange range) {
    const int n = string.length();
    range.location = std::clamp(range.location, 0, n);
    range.length = std::clamp(range.length, 0, n - range.location);
    return range;
}

} // namespace

pf::AttributedString attributedSubstring(const pf::AttributedString& string, TextRange range) {
    range = clamped(string, range);
    pf::AttributedString result;
    int runStart = 0;
    for (const pf::AttributedString::Run& run : string.runs()) {
        // The overlap of this run with the range: runs of 4 and 6 characters cut by {2, 5} give 2
        // to 4 and 4 to 7, each with its own attributes.
        const int from = std::max(runStart, range.location);
        const int to = std::min(runStart + run.length, range.location + range.length);
        if (from < to)
            result.append(string.string().mid(from, to - from), run.attributes);
        runStart += run.length;
    }
    return result;
}

pf::AttributedString replacingCharacters(const pf::AttributedString& string, TextRange range,
                                         const pf::AttributedString& replacement) {
    range = clamped(string, range);
    pf::AttributedString result = attributedSubstring(string, {0, range.location});
    result.append(replacement);
    // Taken from the clamped range, so the tail's length cannot be negative. An empty range makes
    // this an insertion.
    const int end = range.location + range.length;
    result.append(attributedSubstring(string, {end, string.length() - end}));
    return result;
}

pf::TextAttributes typingAttributes(const pf::AttributedString& string, TextRange range) {
    range = clamped(string, range);
    // An empty string has no character 0 for the lookups below.
    if (string.isEmpty())
        return {};
    if (range.length > 0)
        return string.attributesAtIndex(range.location);
    // A caret at 5 takes after character 4; at 0 it takes after character 0.
    return string.attributesAtIndex(std::max(range.location - 1, 0));
}

pf::AttributedString changingAttributes(const pf::AttributedString& string, TextRange range,
                                        const std::function<void(pf::TextAttributes&)>& change) {
    range = clamped(string, range);
    pf::AttributedString result = attributedSubstring(string, {0, range.location});
    const pf::AttributedString middle = attributedSubstring(string, range);
    int at = 0;
    for (const pf::AttributedString::Run& run : middle.runs()) {
        pf::TextAttributes attributes = run.attributes;
        // Called once for each run, not each character, on a copy of its attributes.
        change(attributes);
        result.append(middle.string().mid(at, run.length), attributes);
        // Counts from the start of the middle part, not of the whole string.
        at += run.length;
    }
    const int end = range.location + range.length;
    result.append(attributedSubstring(string, {end, string.length() - end}));
    return result;
}

} // namespace pw
