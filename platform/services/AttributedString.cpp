// Attributed text: runs, appending, and the keyed archive form.
#include "platform/services/AttributedString.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace pf {

// Keeps the text in one string beside a list of runs that cover it from start to end, and turns
// both into an archive and back. All text enters through append(), from the constructors as well,
// and that is where empty pieces are dropped and equal neighbours merged. Encoding writes the
// whole text and one dictionary per run. Decoding reads each dictionary through a RunReader,
// checks its values, cuts the run's piece off the text and appends it. Bad run data ends in an
// ArchiveError, so the string is not constructed.
AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) {
    append(text, attributes);
}

// Walks the runs, taking each length off the index: with runs of 3 and 4 units, index 5 becomes 2
// and falls in the second. The time grows with the number of runs. The string must not be empty,
// as there is then no run to refer to.
const TextAttributes& AttributedString::attributesAtIndex(int index) const& {
    assert(index >= 0 && index < length());
    for (const Run& run : _runs) {
        if (index < run.length)
            return run.attributes;
        index -= run.length;
    }
    return _runs.back().attributes;
}

void AttributedString::append(const QString& text, const TextAttributes& attributes) {
    if (text.isEmpty())
        return;
    _string += text;
    // Extending the last run is what keeps neighbours different: "ab" and "cd" with equal
    // attributes give one run of 4, not two of 2.
    if (!_runs.empty() && _runs.back().attributes == attributes)
        _runs.back().length += int(text.size());
    else
        _runs.push_back({int(text.size()), attributes});
}

// Goes through the other form piece by piece so that the seam is merged too, when the last run
// here equals the first one there.
void AttributedString::append(const AttributedString& other) {
    int start = 0;
    for (const Run& run : other._runs) {
        append(other._string.mid(start, run.length), run.attributes);
        start += run.length;
    }
}

// --- Archive form. ---

namespace {

// Writes every attribute, defaults included. The keys are the stored form and must stay the same
// as those decodedRun() looks up.
ArchiveValue::Dictionary archivedRun(const AttributedString::Run& run) {
    const TextAttributes& a = run.attributes;
    return {
        {"Length", ArchiveValue(int32_t(run.length))},
        {"FontFamily", ArchiveValue(a.fontFamily)},
        {"FontFace", ArchiveValue(a.fontFace)},
        {"FontSize", ArchiveValue(a.fontSize)},
        {"Color", ArchiveValue(ArchiveValue::Array{a.color.red, a.color.green, a.color.blue,
                                                   a.color.alpha})},
        {"Alignment", ArchiveValue(int32_t(a.alignment))},
        {"LineSpacing", ArchiveValue(a.lineSpacing)},
        {"Kern", ArchiveValue(a.kern)},
        {"BaselineOffset", ArchiveValue(a.baselineOffset)},
        {"Underline", ArchiveValue(a.underline)},
        {"Link", ArchiveValue(a.link)},
    };
}

// Being noreturn, it lets the readers below use a pointer or number after a failed check without
// another branch. A message reads: AttributedString: "Runs" entry "Kern" is not finite.
[[noreturn]] void failRun(const char* key, const char* problem) {
    throw ArchiveError(std::string("AttributedString: \"Runs\" entry \"") + key + "\" " + problem);
}

// Reads the attributes of one archived run; missing entries keep the defaults.
class RunReader {
public:
    explicit RunReader(const ArchiveValue::Dictionary& run) : _run(run) {}

    // An entry that is present but null counts as missing.
    const ArchiveValue* find(const char* key) const {
        const auto it = _run.find(QString::fromLatin1(key));
        return it == _run.end() || it->second.isNull() ? nullptr : &it->second;
    }

    // Takes integers as well, so a size stored as 12 reads as 12.0.
    static double number(const ArchiveValue& value, const char* key) {
        double result = 0.0;
        if (const int64_t* i = value.get<int64_t>())
            result = double(*i);
        else if (const double* d = value.get<double>())
            result = *d;
        else
            failRun(key, "is not a number");
        // Needed before the range checks in decodedRun(): a NaN compares false with everything and
        // would pass a test such as "<= 0".
        if (!std::isfinite(result))
            failRun(key, "is not finite");
        return result;
    }

    void read(const char* key, double& field) const {
        if (const ArchiveValue* value = find(key))
            field = number(*value, key);
    }

    void read(const char* key, QString& field) const {
        const ArchiveValue* value = find(key);
        if (!value)
            return;
        const QString* text = value->get<QString>();
        if (!text)
            failRun(key, "is not a string");
        field = *text;
    }

    void read(const char* key, bool& field) const {
        const ArchiveValue* value = find(key);
        if (!value)
            return;
        // An integer is accepted too: 0 is false, anything else true.
        if (const bool* b = value->get<bool>())
            field = *b;
        else if (const int64_t* i = value->get<int64_t>())
            field = *i != 0;
        else
            failRun(key, "is not a boolean");
    }

    void read(const char* key, Color& field) const {
        const ArchiveValue* value = find(key);
        if (!value)
            return;
        const ArchiveValue::Array* parts = value->get<ArchiveValue::Array>();
        if (!parts || parts->size() != 4)
            failRun(key, "is not four numbers");
        float c[4];
        // Each part must be a finite number before it is clamped, so 1.5 becomes 1 while a NaN or
        // a string fails under the colour's key.
        for (int i = 0; i < 4; ++i)
            c[i] = float(std::clamp(number((*parts)[i], key), 0.0, 1.0));
        field = Color(c[0], c[1], c[2], c[3]);
    }

private:
    // A reference: the dictionary must outlive the reader.
    const ArchiveValue::Dictionary& _run;
};

// Builds a run from its dictionary. Only the length is required; the rest starts from the defaults
// of TextAttributes and is replaced where an entry exists.
AttributedString::Run decodedRun(const ArchiveValue& value) {
    const ArchiveValue::Dictionary* dictionary = value.get<ArchiveValue::Dictionary>();
    if (!dictionary)
        throw ArchiveError("AttributedString: a \"Runs\" entry is not a dictionary");
    const RunReader reader(*dictionary);

    AttributedString::Run run;
    const ArchiveValue* length = reader.find("Length");
    const int64_t* units = length ? length->get<int64_t>() : nullptr;
    // A run of zero length is refused as well, since every run covers at least one unit.
    if (!units || *units <= 0)
        failRun("Length", "is not a positive integer");
    // Tested while still 64 bits wide; narrowing to int first could turn a huge length into a
    // plausible one.
    if (*units > INT32_MAX)
        failRun("Length", "is longer than any text");
    run.length = int(*units);

    TextAttributes& a = run.attributes;
    reader.read("FontFamily", a.fontFamily);
    reader.read("FontFace", a.fontFace);
    reader.read("FontSize", a.fontSize);
    // The conversion to a text document divides by the font size, so zero must not get in.
    if (a.fontSize <= 0.0)
        failRun("FontSize", "is not positive");
    reader.read("Color", a.color);
    // Read as a double to share the number checks. A missing entry leaves Natural, 4, which
    // passes; 2.5 differs from its floor and 5 is above the last value, so both fail before the
    // cast to the enum. A new alignment after Natural must move the upper bound.
    double alignment = double(a.alignment);
    reader.read("Alignment", alignment);
    if (alignment != std::floor(alignment) || alignment < 0.0 ||
        alignment > double(TextAlignment::Natural))
        failRun("Alignment", "is not an alignment");
    a.alignment = TextAlignment(int(alignment));
    reader.read("LineSpacing", a.lineSpacing);
    if (a.lineSpacing < 0.0)
        failRun("LineSpacing", "is negative");
    reader.read("Kern", a.kern);
    reader.read("BaselineOffset", a.baselineOffset);
    reader.read("Underline", a.underline);
    reader.read("Link", a.link);
    return run;
}

} // namespace

void AttributedString::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeString(_string, "String");
    // The empty string writes an empty array, which reads back as the empty string.
    ArchiveValue::Array runs;
    runs.reserve(_runs.size());
    for (const Run& run : _runs)
        runs.emplace_back(archivedRun(run));
    coder.encodeValue(ArchiveValue(std::move(runs)), "Runs");
}

AttributedString::AttributedString(KeyedUnarchiver& coder) {
    const QString text = coder.decodeStringForKey("String");
    const ArchiveValue runs = coder.decodeValueForKey("Runs");
    if (runs.isNull()) {
        append(text, {});
        return;
    }
    const ArchiveValue::Array* array = runs.get<ArchiveValue::Array>();
    if (!array)
        throw ArchiveError("AttributedString: \"Runs\" is not an array");

    int start = 0;
    for (const ArchiveValue& value : *array) {
        const Run run = decodedRun(value);
        // Compares with what is left of the text instead of adding lengths, which could overflow:
        // with 5 units and 3 used, a run of 4 exceeds the 2 left.
        if (run.length > text.size() - start)
            throw ArchiveError("AttributedString: the runs are longer than the text");
        // Appending also merges equal neighbours that an archive may hold, so the decoded string
        // compares equal to one built directly.
        append(text.mid(start, run.length), run.attributes);
        start += run.length;
    }
    // Text left over has no attributes and is refused; this includes an empty array beside a text
    // that is not empty.
    if (start != text.size())
        throw ArchiveError("AttributedString: the runs are shorter than the text");
}

void AttributedString::registerCodingClass() {
    // A local static is initialised once, even when several threads call this together.
    static const bool registered = [] {
        CodingRegistry::registerClass<AttributedString>(ClassName);
        return true;
    }();
    (void)registered;
}

} // namespace pf
