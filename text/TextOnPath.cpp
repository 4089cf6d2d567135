// The text on a path: its settings, text, selection, copy and archive.
#include "text/TextOnPath.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The platform's default container: wide and tall enough that no line ever breaks for room.
constexpr float DefaultContainerExtent = 1.0e7f;
// Kerning and baseline offsets beyond these put glyphs nowhere a drawing can show.
constexpr float LargestOffset = 10000.0f;

float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

float boundedOffset(float value) {
    return std::clamp(finiteOrZero(value), -LargestOffset, LargestOffset);
}

} // namespace

TextOnPath::TextOnPath() {
    setTextStorage(pf::AttributedString());
}

TextOnPath::TextOnPath(pf::KeyedUnarchiver& coder) : TextOnPath() {
    if (std::shared_ptr<pf::AttributedString> text =
            coder.decodeObjectOfClass<pf::AttributedString>("TextStorage"))
        setTextStorage(*text);
    setPosition(coder.decodeFloatForKey("ParametricPosition"));
    setKerning(coder.decodeFloatForKey("kerning"));
    setBaselineOffset(coder.decodeFloatForKey("baselineOffset"));
    setReverse(coder.decodeBoolForKey("reverse"));
}

TextOnPath::~TextOnPath() {
    // The container refers to the manager: detach before either goes.
    if (_layoutManager)
        _layoutManager->addTextContainer(nullptr);
}

std::unique_ptr<TextOnPath> TextOnPath::textOnPathWithString(const pf::AttributedString& string,
                                                             float position) {
    auto made = std::make_unique<TextOnPath>();
    made->setTextStorage(string);
    made->setPosition(position);
    return made;
}

float TextOnPath::positionForLength(double length, double total) {
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(length))
        return 0.0f;
    return float(length / total);
}

void TextOnPath::registerArchiveClass() {
    pf::CodingRegistry::registerClass<TextOnPath>(KVTextOnPath::ClassName);
}

void TextOnPath::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeUnsharedObject(_textStorage, "TextStorage");
    coder.encodeFloat(_parametricPosition, "ParametricPosition");
    coder.encodeFloat(_kerning, "kerning");
    coder.encodeFloat(_baselineOffset, "baselineOffset");
    coder.encodeBool(_reverse, "reverse");
}

std::unique_ptr<KVTextOnPath> TextOnPath::copy() const {
    return copyTextOnPath();
}

std::unique_ptr<TextOnPath> TextOnPath::copyTextOnPath() const {
    auto made = std::make_unique<TextOnPath>();
    made->setTextStorage(_textStorage);
    made->setPosition(_parametricPosition);
    made->setSelectionRange(_selectionRange);
    made->setKerning(_kerning);
    made->setBaselineOffset(_baselineOffset);
    made->setReverse(_reverse);
    return made;
}

void TextOnPath::setPosition(float position) {
    _parametricPosition = finiteOrZero(position);
}

void TextOnPath::setKerning(float kerning) {
    _kerning = boundedOffset(kerning);
    _cachedStorage.reset();
}

void TextOnPath::setBaselineOffset(float offset) {
    _baselineOffset = boundedOffset(offset);
}

void TextOnPath::setReverse(bool reverse) {
    if (reverse == _reverse)
        return;
    _reverse = reverse;
    _lastPath.reset();
}

void TextOnPath::setTextStorage(const pf::AttributedString& text) {
    _cachedStorage.reset();
    if (_layoutManager)
        _layoutManager->addTextContainer(nullptr);
    _textStorage = text;
    _layoutManager = std::make_unique<LayoutManager>();
    _textContainer = std::make_unique<TextContainer>();
    _textContainer->setContainerSize({DefaultContainerExtent, DefaultContainerExtent});
    // The first glyph starts at the origin marker, not a padding's width after it.
    _textContainer->setLineFragmentPadding(0.0f);
    _layoutManager->addTextContainer(_textContainer.get());
}

void TextOnPath::setSelectionRange(TextRange range) {
    const int n = _textStorage.length();
    range.location = std::clamp(range.location, 0, n);
    range.length = std::max(range.length, 0);
    if (range.location == n)
        range.length = 0;
    if (range.length > n - range.location)
        range.length = n - range.location;
    _selectionRange = range;
}

void TextOnPath::setMarkedText(const QString& text, int cursor) {
    _markedText = text;
    _markedCursor = std::clamp(cursor, 0, int(text.size()));
    _markedStorage.reset();
}

void TextOnPath::moveRight() {
    setSelectionRange({caretStopAfter(_selectionRange.location), 0});
}

void TextOnPath::moveLeft() {
    setSelectionRange({caretStopBefore(_selectionRange.location), 0});
}

// The caret stops only between characters as the reader sees them: never inside a surrogate pair
// nor between a letter and its combining marks.
int TextOnPath::caretStopAfter(int index) const {
    const QString& text = _textStorage.string();
    if (index >= text.size())
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(std::max(index, 0));
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? int(text.size()) : int(next);
}

int TextOnPath::caretStopBefore(int index) const {
    const QString& text = _textStorage.string();
    if (index <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(std::min(index, int(text.size())));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : int(previous);
}

// Backspace takes one code point: a combining mark alone, as typed, but a character outside
// the basic plane whole, never half of its surrogate pair.
int TextOnPath::codePointStartBefore(int index) const {
    const QString& text = _textStorage.string();
    index = std::clamp(index, 0, int(text.size()));
    if (index == 0)
        return 0;
    if (index >= 2 && text.at(index - 1).isLowSurrogate() && text.at(index - 2).isHighSurrogate())
        return index - 2;
    return index - 1;
}

void TextOnPath::invalidateCache() {
    _lastPath.reset();
}

} // namespace pw
