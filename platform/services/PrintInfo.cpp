// Page set-up values, their rules and their archive form.
#include "platform/services/PrintInfo.h"

#include "platform/archives/GeometryText.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/Logging.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// In points, 72 to the inch: A4 is 210 x 297 mm, or 595.28 x 841.89 rounded to whole points;
// Letter is 8.5 x 11 inches.
constexpr Size A4{595.0f, 842.0f};
constexpr Size Letter{612.0f, 792.0f};
constexpr float PrinterBorder = 18.0f;

bool isUsablePaper(Size size) {
    auto usable = [](float side) {
        return std::isfinite(side) && side > 0.0f && side <= PrintInfo::MaxPaperDimension;
    };
    return usable(size.width) && usable(size.height);
}

bool isFinite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The bounds cut to the paper; the whole paper when they are not finite or miss it.
Rect boundsOnPaper(const Rect& bounds, Size paper) {
    const Rect whole{0.0f, 0.0f, paper.width, paper.height};
    if (!isFinite(bounds))
        return whole;
    // Letter paper with bounds of {18, 18, 559, 806}: the bottom edge at 824 is cut to 792,
    // leaving {18, 18, 559, 774}.
    const Rect cut = intersectionRect(bounds, whole);
    return isEmpty(cut) ? whole : cut;
}

// NaN, the infinities, negative values and zero all give 0. There is no upper bound, and the
// paper's size is not consulted.
float usableMargin(float margin) {
    return std::isfinite(margin) && margin > 0.0f ? margin : 0.0f;
}

// Built on the first call, so its default paper follows the locale in force at that moment.
PrintInfo& shared() {
    static PrintInfo instance;
    return instance;
}

} // namespace

// With the border taken off each side, the bounds are {18, 18, 559, 806} on A4 and {18, 18, 576,
// 756} on Letter.
PrintInfo::PrintInfo() {
    _paperSize = QLocale().measurementSystem() == QLocale::MetricSystem ? A4 : Letter;
    _imageablePageBounds =
        insetRect({0.0f, 0.0f, _paperSize.width, _paperSize.height}, PrinterBorder, PrinterBorder);
}

// The default constructor runs first, so each field already holds the fallback passed to its
// decode call. The paper has to be read before the bounds, which are cut against it.
PrintInfo::PrintInfo(KeyedUnarchiver& coder) : PrintInfo() {
    QStringList repaired;
    auto note = [&](bool kept, const char* key) {
        if (!kept)
            repaired << QString::fromLatin1(key);
    };
    const Size paper = coder.decodeSizeForKey("PaperSize", _paperSize);
    note(isUsablePaper(paper), "PaperSize");
    setPaperSize(paper);
    // setPaperSize has already cut the default bounds to the paper just read, so an archive
    // without this key falls back to bounds that fit its own paper.
    const Rect bounds = coder.decodeRectForKey("ImageablePageBounds", _imageablePageBounds);
    setImageablePageBounds(bounds);
    // Bounds changed by the setter count as repaired, but a missing key never does.
    note(_imageablePageBounds == bounds || !coder.containsValueForKey("ImageablePageBounds"),
         "ImageablePageBounds");
    // Stores the code through its setter and reads it back; a difference means that it was
    // clamped. A stored Orientation of 5 comes back as 1 and is noted.
    auto code = [&](const char* key, int current, void (PrintInfo::*set)(int),
                    int (PrintInfo::*get)() const) {
        const int stored = coder.decodeInt32ForKey(key, current);
        (this->*set)(stored);
        note((this->*get)() == stored, key);
    };
    code("Orientation", _orientation, &PrintInfo::setOrientation, &PrintInfo::orientation);
    code("HorizontalPagination", _horizontalPagination, &PrintInfo::setHorizontalPagination,
         &PrintInfo::horizontalPagination);
    code("VerticalPagination", _verticalPagination, &PrintInfo::setVerticalPagination,
         &PrintInfo::verticalPagination);
    // A stored -10 becomes 0 and is noted, while a stored 0 is kept without a note. NaN is noted
    // too, since it compares unequal to everything.
    auto margin = [&](const char* key, float& field) {
        const float stored = coder.decodeFloatForKey(key, field);
        field = usableMargin(stored);
        note(field == stored, key);
    };
    margin("LeftMargin", _leftMargin);
    margin("RightMargin", _rightMargin);
    margin("TopMargin", _topMargin);
    margin("BottomMargin", _bottomMargin);
    if (!repaired.isEmpty())
        logMessage(QStringLiteral("Page set-up values out of range were replaced: %1")
                       .arg(repaired.join(QStringLiteral(", "))));
}

// The keys must match those the unarchiving constructor reads: a key renamed on one side only
// would read as missing and quietly give the default.
void PrintInfo::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeSize(_paperSize, "PaperSize");
    coder.encodeRect(_imageablePageBounds, "ImageablePageBounds");
    coder.encodeInt32(_orientation, "Orientation");
    coder.encodeInt32(_horizontalPagination, "HorizontalPagination");
    coder.encodeInt32(_verticalPagination, "VerticalPagination");
    coder.encodeFloat(_leftMargin, "LeftMargin");
    coder.encodeFloat(_rightMargin, "RightMargin");
    coder.encodeFloat(_topMargin, "TopMargin");
    coder.encodeFloat(_bottomMargin, "BottomMargin");
}

// The reference is to the one shared instance, so a caller that keeps it sees later changes made
// by setSharedPrintInfo; copy the value to hold on to it.
const PrintInfo& PrintInfo::sharedPrintInfo() {
    return shared();
}

void PrintInfo::setSharedPrintInfo(const PrintInfo& printInfo) {
    shared() = printInfo;
}

void PrintInfo::setPaperSize(Size size) {
    if (!isUsablePaper(size))
        return;
    _paperSize = size;
    // Cutting only ever shrinks usable bounds: going from A4 to Letter and back leaves the height
    // at 774, not the 806 it began with. Set the bounds again after the paper when they should
    // grow.
    _imageablePageBounds = boundsOnPaper(_imageablePageBounds, _paperSize);
}

void PrintInfo::setImageablePageBounds(const Rect& bounds) {
    _imageablePageBounds = boundsOnPaper(bounds, _paperSize);
}

// Clamped to the nearest code, not reset to the default: -1 gives portrait and 7 gives landscape.
void PrintInfo::setOrientation(int orientation) {
    _orientation = std::clamp(orientation, PortraitOrientation, LandscapeOrientation);
}

// The codes run from 0 to 2, so a larger one ends up as ClipPagination.
void PrintInfo::setHorizontalPagination(int pagination) {
    _horizontalPagination = std::clamp(pagination, AutoPagination, ClipPagination);
}

void PrintInfo::setVerticalPagination(int pagination) {
    _verticalPagination = std::clamp(pagination, AutoPagination, ClipPagination);
}

void PrintInfo::setLeftMargin(float margin) {
    _leftMargin = usableMargin(margin);
}

void PrintInfo::setRightMargin(float margin) {
    _rightMargin = usableMargin(margin);
}

void PrintInfo::setTopMargin(float margin) {
    _topMargin = usableMargin(margin);
}

void PrintInfo::setBottomMargin(float margin) {
    _bottomMargin = usableMargin(margin);
}

// The margins are listed left, top, right, bottom, unlike the archive's order; the defaults read
// "72 90 72 90".
QString PrintInfo::description() const {
    return QStringLiteral("PrintInfo paper=%1 imageable=%2 orientation=%3 pagination=%4/%5 "
                          "margins=%6 %7 %8 %9")
        .arg(QString::fromStdString(stringFromSize(_paperSize)),
             QString::fromStdString(stringFromRect(_imageablePageBounds)))
        .arg(_orientation)
        .arg(_horizontalPagination)
        .arg(_verticalPagination)
        .arg(_leftMargin)
        .arg(_topMargin)
        .arg(_rightMargin)
        .arg(_bottomMargin);
}

// Floats are compared exactly. The rules above keep NaN out of each field, so a value equals its
// own copy. A new field has to be added here as well as to the encoding and decoding.
bool operator==(const PrintInfo& a, const PrintInfo& b) {
    return a._paperSize == b._paperSize && a._imageablePageBounds == b._imageablePageBounds &&
           a._orientation == b._orientation && a._horizontalPagination == b._horizontalPagination &&
           a._verticalPagination == b._verticalPagination && a._leftMargin == b._leftMargin &&
           a._rightMargin == b._rightMargin && a._topMargin == b._topMargin &&
           a._bottomMargin == b._bottomMargin;
}

} // namespace pf
