// Document settings: creation, the key list, the page and the plain settings.
#include "model/settings/plDocumentProperty.h"

#include "model/services/DocumentServices.h"
#include "model/color/KVColorProfile.h"
#include "model/units/DefaultLengthUnit.h"

#include "platform/services/UserDefaults.h"

#include <algorithm>

namespace {

using P = plDocumentProperty;

// Keeps a document's settings in plain fields behind setters that notify observers, and passes the
// grid fields, page size and grid colour on to the grid manager. The constructor sends its
// defaults through these setters, then applies the user defaults and the shared print set-up;
// reading an archive starts from that finished state. Unless the size is custom, page size and
// margins follow the print set-up, with the size taken first because two margins are computed from
// it. The snap manager reads the settings through a pointer back to this object, so it needs no
// update when they change.
int clampedUnit(int unit) {
    return std::clamp(unit, pw::LengthUnit::Points, pw::LengthUnit::Centimetres);
}

} // namespace

const pw::PropertyTable& plDocumentProperty::properties() {
    using pw::property;
    // Built once, on first use, and shared by all instances. documentSize, documentMargin and
    // currentColorProfile have no setter here, as they change through other settings.
    // guideDatabase is read through a lambda because its getter is overloaded, with a deleted
    // version for temporaries, so its plain address would be ambiguous.
    static const pw::PropertyTable table{
        property<P>("gridSize", &P::gridSize, &P::setGridSize),
        property<P>("gridAngularStep", &P::gridAngularStep, &P::setGridAngularStep),
        property<P>("steps", &P::steps, &P::setSteps),
        property<P>("drawGrid", &P::drawGrid, &P::setDrawGrid),
        property<P>("snapToGrid", &P::snapToGrid, &P::setSnapToGrid),
        property<P>("snapToBorder", &P::snapToBorder, &P::setSnapToBorder),
        property<P>("snapToMargin", &P::snapToMargin, &P::setSnapToMargin),
        property<P>("drawOnTop", &P::drawOnTop, &P::setDrawOnTop),
        property<P>("pageOrigin", &P::pageOrigin, &P::setPageOrigin),
        property<P>("drawMargin", &P::drawMargin, &P::setDrawMargin),
        property<P>("gridColor", &P::gridColor, &P::setGridColor),
        property<P>("currentUnit", &P::currentUnit, &P::setCurrentUnit),
        property<P>("snapAngle", &P::snapAngle, &P::setSnapAngle),
        property<P>("documentSize", &P::documentSize),
        property<P>("documentMargin", &P::documentMargin),
        property<P>("gridOrigin", &P::gridOrigin, &P::setGridOrigin),
        property<P>("gridType", &P::gridType, &P::setGridType),
        property<P>("snapToCenter", &P::snapToCenter, &P::setSnapToCenter),
        property<P>("snapToShapeVertex", &P::snapToShapeVertex, &P::setSnapToShapeVertex),
        property<P>("snapToShapeEdge", &P::snapToShapeEdge, &P::setSnapToShapeEdge),
        property<P>("snapAlignVertex", &P::snapAlignVertex, &P::setSnapAlignVertex),
        property<P>("smartSnap", &P::smartSnap, &P::setSmartSnap),
        property<P>("showPathTip", &P::showPathTip, &P::setShowPathTip),
        property<P>("colorSpace", &P::colorSpace, &P::setColorSpace),
        property<P>("colorProfile", &P::colorProfile, &P::setColorProfile),
        property<P>("currentColorProfile", &P::currentColorProfile),
        property<P>("customDocumentSize", &P::customDocumentSize, &P::setCustomDocumentSize),
        property<P>("leftMargin", &P::leftMargin, &P::setLeftMargin),
        property<P>("topMargin", &P::topMargin, &P::setTopMargin),
        property<P>("rightMargin", &P::rightMargin, &P::setRightMargin),
        property<P>("bottomMargin", &P::bottomMargin, &P::setBottomMargin),
        property<P>("printInfo", &P::printInfo, &P::setPrintInfo),
        property<P>(
            "guideDatabase", [](const P& p) { return p.guideDatabase(); }, &P::setGuideDatabase),
        property<P>("showGuide", &P::showGuide, &P::setShowGuide),
        property<P>("lockGuide", &P::lockGuide, &P::setLockGuide),
    };
    return table;
}

plDocumentProperty::plDocumentProperty() {
    setGridSize(25.0f);
    setGridAngularStep(24);
    setSteps(1.0f);
    setDrawGrid(false);
    setSnapToGrid(false);
    setSnapToBorder(true);
    setSnapToMargin(false);
    setDrawOnTop(false);
    setPageOrigin(1);
    setDrawMargin(0);
    setGridColor(pf::Color(0.0f, 0.0f, 0.0f, 0.25f));
    setCurrentUnit(pw::LengthUnit::Points);
    setSnapAngle(0.7853982f);
    // A provisional page of 100 by 100; bounds of the same size give margins of 0. The call to
    // setPrintInfo at the end replaces both, so it has to stay after these two lines.
    setPrintPaperSize({100.0f, 100.0f});
    setPrinterDocumentMargin({0.0f, 0.0f, 100.0f, 100.0f});
    setGridOrigin({0.5f, 0.5f});
    setGridType(0);
    setSnapToCenter(true);
    setSnapToShapeVertex(false);
    setSnapToShapeEdge(false);
    setSnapAlignVertex(false);
    setSmartSnap(true);
    setShowPathTip(true);
    setShowGuide(true);
    setLockGuide(false);
    // The manager keeps a plain pointer to this object. That holds because the settings own the
    // manager and can be neither copied nor assigned.
    _snapManager->setDocumentProperty(this);
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    _colorProfiles.setSpace(defaults.integerForKey(QStringLiteral("ColorSpace")));
    // Written straight to the field, past setCurrentUnit, so the formatters' default has to be set
    // separately on the next line. That default is shared, so making a settings object changes it
    // outside this object too.
    _currentUnit = clampedUnit(defaults.integerForKey(QStringLiteral("DefaultUnit")));
    pw::DefaultLengthUnit::instance().setUnit(_currentUnit);
    setPrintInfo(pf::PrintInfo::sharedPrintInfo());
}

// Delegating completes the object before anything is read. If decoding throws, the destructor
// therefore runs and releases the members normally.
plDocumentProperty::plDocumentProperty(pf::KeyedUnarchiver& coder) : plDocumentProperty() {
    decodeFromArchive(coder);
}

plDocumentProperty::~plDocumentProperty() = default;

pw::Value plDocumentProperty::observedValue(QStringView key) const {
    if (key == u"documentWidth")
        return documentWidth();
    if (key == u"documentHeight")
        return documentHeight();
    if (key == u"availableColorSpaces")
        return availableColorSpaces();
    return Model::observedValue(key);
}

// --- Page set-up ---

void plDocumentProperty::setPrintInfo(pf::PrintInfo printInfo) {
    changeValueForKey(u"printInfo", [&] {
        _printInfo = std::move(printInfo);
        _printInfo.setHorizontalPagination(pf::PrintInfo::ClipPagination);
        _printInfo.setVerticalPagination(pf::PrintInfo::ClipPagination);
        // The size must be stored before the margins: setPrinterDocumentMargin subtracts the
        // bounds from _documentSize, and an old size would give wrong right and bottom margins.
        setPrintPaperSize(_printInfo.paperSize());
        setPrinterDocumentMargin(_printInfo.imageablePageBounds());
    });
}

void plDocumentProperty::setPrintPaperSize(pf::Size size) {
    // A custom size shuts out the paper size only here. setPrintInfo has still stored the new
    // set-up, which takes effect once the custom flag is turned off.
    if (_customDocumentSize)
        return;
    changeValueForKey(u"documentHeight", [&] {
        changeValueForKey(u"documentWidth", [&] {
            _documentSize = size;
            recomputeGridManger();
        });
    });
}

void plDocumentProperty::setPrinterDocumentMargin(const pf::Rect& r) {
    if (_customDocumentSize)
        return;
    _leftMargin = r.origin.x;
    _topMargin = r.origin.y;
    // Right and bottom are what the bounds leave over. Paper of 600 by 800 with bounds at (20, 30)
    // sized 560 by 740 gives bottom 800 - (740 + 30) = 30 and right 600 - (560 + 20) = 20.
    _bottomMargin = _documentSize.height - (r.size.height + _topMargin);
    _rightMargin = _documentSize.width - (r.size.width + _leftMargin);
    recomputeGridManger();
}

// --- Margins and page size ---

namespace {

// A value larger than `limit` becomes the limit; none stays none.
bool validateMargin(pw::Value& value, float limit) {
    if (!value.isNone() && value.value<float>() > limit)
        value = limit;
    return true;
}

} // namespace

bool plDocumentProperty::validateBottomMargin(pw::Value& value) const {
    // On a page 800 high with a top margin of 100 the limit is 700: a proposed 750 becomes 700,
    // while 650 is kept.
    return validateMargin(value, _documentSize.height - _topMargin);
}

bool plDocumentProperty::validateRightMargin(pw::Value& value) const {
    return validateMargin(value, _documentSize.width - _leftMargin);
}

bool plDocumentProperty::validateLeftMargin(pw::Value& value) const {
    return validateMargin(value, _documentSize.width - _rightMargin);
}

bool plDocumentProperty::validateTopMargin(pw::Value& value) const {
    return validateMargin(value, _documentSize.height - _bottomMargin);
}

// Stores the margin as given; the limit applies only if the caller runs validateBottomMargin
// first. The grids need no rebuild, since they depend on the page size and not on margins, and the
// snap manager reads the new margin at its next call.
void plDocumentProperty::setBottomMargin(float margin) {
    storeValue(u"bottomMargin", _bottomMargin, margin);
}

void plDocumentProperty::setRightMargin(float margin) {
    storeValue(u"rightMargin", _rightMargin, margin);
}

void plDocumentProperty::setTopMargin(float margin) {
    storeValue(u"topMargin", _topMargin, margin);
}

void plDocumentProperty::setLeftMargin(float margin) {
    storeValue(u"leftMargin", _leftMargin, margin);
}

void plDocumentProperty::setCustomDocumentSize(bool custom) {
    changeValueForKey(u"customDocumentSize", [&] {
        // The flag has to change before setPrintInfo runs, because the size and margin setters it
        // calls return at once while the flag is set.
        _customDocumentSize = custom;
        // Turning the flag on leaves the present size and margins as the starting values. Turning
        // it off passes _printInfo by value, so a copy exists before the member is assigned again.
        if (!custom)
            setPrintInfo(_printInfo);
    });
}

pf::Rect plDocumentProperty::documentMargin() const {
    // With a page of 600 by 800 and margins of 50 left, 40 top, 30 right and 60 bottom this is
    // (50, 40, 520, 700). Margins that together exceed the page give a negative width or height.
    return {_leftMargin, _topMargin, _documentSize.width - _leftMargin - _rightMargin,
            _documentSize.height - _topMargin - _bottomMargin};
}

// Does not look at the custom flag: while that is off, the next setPrintInfo replaces this height
// by the paper's. The margins keep their values, so a taller page enlarges the area between them.
void plDocumentProperty::setDocumentHeight(float height) {
    changeValueForKey(u"documentHeight", [&] {
        changeValueForKey(u"documentSize", [&] { _documentSize.height = height; });
        recomputeGridManger();
    });
}

void plDocumentProperty::setDocumentWidth(float width) {
    changeValueForKey(u"documentWidth", [&] {
        changeValueForKey(u"documentSize", [&] { _documentSize.width = width; });
        recomputeGridManger();
    });
}

// --- Snapping ---

std::optional<kvSnapManager::Geometry>
plDocumentProperty::snapGenerateGeometry(pf::Point point, float viewScale) const {
    return _snapManager->snapGenerateGeometry(point, viewScale);
}

// Stored without rebuilding the grids, because recomputeGridManger reads none of the shape
// snapping fields.
void plDocumentProperty::setSnapAlignVertex(bool snap) {
    storeValue(u"snapAlignVertex", _snapAlignVertex, snap);
}

void plDocumentProperty::setSnapToShapeEdge(bool snap) {
    storeValue(u"snapToShapeEdge", _snapToShapeEdge, snap);
}

void plDocumentProperty::setSnapToShapeVertex(bool snap) {
    storeValue(u"snapToShapeVertex", _snapToShapeVertex, snap);
}

void plDocumentProperty::setSnapToCenter(bool snap) {
    storeAndRecompute(u"snapToCenter", _snapToCenter, snap);
}

void plDocumentProperty::setSnapToMargin(bool snap) {
    storeAndRecompute(u"snapToMargin", _snapToMargin, snap);
}

void plDocumentProperty::setSnapToBorder(bool snap) {
    storeAndRecompute(u"snapToBorder", _snapToBorder, snap);
}

void plDocumentProperty::setSnapToGrid(bool snap) {
    // While this is on, snapGenerateGeometry gives no list whatever the centre, margin and border
    // switches say. Those switches keep their values and count again once it is off.
    storeAndRecompute(u"snapToGrid", _snapToGrid, snap);
}

void plDocumentProperty::setSmartSnap(bool snap) {
    storeValue(u"smartSnap", _smartSnap, snap);
}

void plDocumentProperty::setSnapAngle(float angle) {
    storeAndRecompute(u"snapAngle", _snapAngle, angle);
}

// --- Grid ---

void plDocumentProperty::setGridType(int type) {
    storeAndRecompute(u"gridType", _gridType, type);
}

void plDocumentProperty::setGridOrigin(pf::Point origin) {
    // Being fractions, the origin moves with the page: (0.5, 0.5) is (300, 400) on a page of 600
    // by 800. This is why a change of page size has to rebuild the grids.
    storeAndRecompute(u"gridOrigin", _gridOrigin, origin);
}

void plDocumentProperty::setGridSize(float size) {
    storeAndRecompute(u"gridSize", _gridSize, size);
}

void plDocumentProperty::setGridAngularStep(int step) {
    storeAndRecompute(u"gridAngularStep", _gridAngularStep, step);
}

void plDocumentProperty::setSteps(float steps) {
    storeAndRecompute(u"steps", _steps, steps);
}

void plDocumentProperty::setDrawGrid(bool draw) {
    storeAndRecompute(u"drawGrid", _drawGrid, draw);
}

void plDocumentProperty::setDrawOnTop(bool onTop) {
    storeAndRecompute(u"drawOnTop", _drawOnTop, onTop);
}

void plDocumentProperty::setGridColor(const pf::Color& color) {
    storeAndRecompute(u"gridColor", _gridColor, color);
}

namespace {

// The sub-step count the grid manager takes: the steps truncated towards zero, or 0 (no grid)
// when they are not a number an int can hold.
int subStepCount(float steps) {
    // The negated range test also catches NaN, and the upper bound keeps the cast defined, since
    // converting a float beyond the range of int is undefined behaviour. So 2.9 gives 2, while 0.5
    // and -3 give 0.
    if (!(steps >= 1.0f && steps < 2147483648.0f))
        return 0;
    return int(steps);
}

} // namespace

void plDocumentProperty::recomputeGridManger() {
    // The grid inputs are handed over together, so a setter has to store its field before calling
    // this. _steps keeps its fraction: a setting of 2.9 reads back as 2.9 although the grid gets
    // 2.
    _gridManager->setGridType(_gridType, _gridSize, subStepCount(_steps), _gridAngularStep,
                              _gridOrigin, _documentSize);
    _gridManager->setGridColor(_gridColor);
}

// --- Other settings ---

void plDocumentProperty::setPageOrigin(int origin) {
    storeAndRecompute(u"pageOrigin", _pageOrigin, origin);
}

void plDocumentProperty::setDrawMargin(int draw) {
    storeAndRecompute(u"drawMargin", _drawMargin, draw);
}

void plDocumentProperty::setCurrentUnit(int unit) {
    // A unit above the range, such as 9, is stored as 4. The next line reads the field rather than
    // the argument, so the formatters get the clamped value too.
    storeValue(u"currentUnit", _currentUnit, clampedUnit(unit));
    pw::DefaultLengthUnit::instance().setUnit(_currentUnit);
    // No document is attached during construction. Otherwise it is told last, when the field and
    // the formatters' default already agree, and also when the unit was set to the value it had.
    if (_document)
        _document->changedUnit();
}

void plDocumentProperty::setLockGuide(bool lock) {
    // Locking and hiding are independent: locked guides are still drawn while guides are shown,
    // and hidden ones can still be picked while guides are not locked.
    storeValue(u"lockGuide", _lockGuide, lock);
}

void plDocumentProperty::setShowGuide(bool show) {
    storeValue(u"showGuide", _showGuide, show);
}

void plDocumentProperty::setShowPathTip(bool show) {
    storeValue(u"showPathTip", _showPathTip, show);
}
