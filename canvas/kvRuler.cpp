// The ruler: its transform, tick step, drawing and mouse handling.
#include "canvas/kvRuler.h"

#include "canvas/plView.h"
#include "model/units/DefaultLengthUnit.h"
#include "model/units/LengthUnit.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/SystemFont.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double MinimumStepPixels = 60.0;
// Powers of the base tried for the step: base^-20 up to base^40 cover every zoom there is; a
// scale that no power fits (0, NaN) gives no ticks instead of a search without end.
constexpr int FirstPower = -20;
constexpr int LastPower = 40;
// More major ticks than any screen shows means a broken transform: draw none.
constexpr long long MaximumTicks = 10000;
constexpr float Background = 0.97f;
constexpr float TickGrey = 0.7f;

pf::Color grey(float white) {
    return pf::Color::gray(white, 1.0f);
}

// The middle of the device pixel at `x`, where an aliased hairline covers that pixel alone.
double pixelCentre(double x) {
    // Rounding down works on both sides of zero: 12.0 and 12.9 both give 12.5, and -0.3 gives
    // -0.5.
    return std::floor(x) + 0.5;
}

} // namespace

kvRuler::kvRuler(QWidget* parent) : QWidget(parent) {
    setOrientation(Horizontal);
    setMouseTracking(false);
    // A unit change only asks for a repaint, because the next drawRect runs updateStep, which
    // compares the units itself. With `this` as context, Qt drops the connection when the ruler is
    // destroyed.
    connect(&pw::DefaultLengthUnit::instance(), &pw::DefaultLengthUnit::changed, this,
            [this](int) { update(); });
}

// --- Connections ---

void kvRuler::setOrientation(int orientation) {
    // The ruler transform is built for the orientation in force when setViewportTransformation
    // runs, so set the orientation before the transform is handed over.
    _orientation = orientation;
    if (_orientation == Vertical)
        setFixedWidth(Thickness), setMinimumHeight(0), setMaximumHeight(QWIDGETSIZE_MAX);
    else
        setFixedHeight(Thickness), setMinimumWidth(0), setMaximumWidth(QWIDGETSIZE_MAX);
    update();
}

void kvRuler::setDocumentProperty(const plDocumentProperty* documentProperty) {
    _documentProperty = documentProperty;
    _currentUnit = -1;
    update();
}

void kvRuler::setNeedsDisplay(bool flag) {
    if (flag)
        update();
}

// Reduces the canvas transform to one axis: the images of the origin and of the unit point along
// the ruler give an offset o and a scale k, and document position p lands at 18 + o + k · p. With
// k = 2 and o = 100, position 10 is drawn at 138.
void kvRuler::setViewportTransformation(const pf::AffineTransform& transform) {
    const bool vertical = _orientation == Vertical;
    const pf::PointD p0 = transform.transformPoint(pf::PointD(0, 0));
    const pf::PointD p1 = transform.transformPoint(vertical ? pf::PointD(0, 1) : pf::PointD(1, 0));
    const double o = vertical ? p0.y : p0.x;
    const double k = vertical ? p1.y - p0.y : p1.x - p0.x;
    pf::AffineTransform r = pf::AffineTransform::translation(Thickness + o, 0.0);
    r.scale(k, 1.0);
    // A vertical ruler swaps the output axes: x = across and y = 18 + o + k · along. Callers can
    // then pass the same (along, across) pair for both orientations.
    if (vertical)
        r = pf::AffineTransform{r.m12, r.m11, r.m22, r.m21, r.tY, r.tX};
    _rulerViewTransf = r;
    // With k = 0 there is no inverse and the identity stands in; updateStep then finds no step, so
    // visibleTickRange returns before using it.
    _rulerInverseViewTransf = r.inverted().value_or(pf::AffineTransform());
    _currentUnit = -1;
    update();
}

pf::PointD kvRuler::rulerToView(double along, double across) const {
    return _rulerViewTransf.transformPoint(pf::PointD(along, across));
}

double kvRuler::alongOfView(pf::PointD viewPoint) const {
    return _rulerInverseViewTransf.transformPoint(viewPoint).x;
}

// --- Pointer and tick points ---

pf::Rect kvRuler::markerRect(float position) const {
    // Reaches one document unit to either side of the position. At scale 0.25 that is only half a
    // view unit in all, less than the pixel the marker is snapped to.
    const pf::PointD origin = rulerToView(double(position) - 1.0, 0.0);
    const pf::Size size = _rulerViewTransf.transformSize(pf::Size(2.0f, float(Thickness)));
    return pf::Rect{float(origin.x), float(origin.y), size.width, size.height};
}

void kvRuler::setMouseCursor(pf::Point point) {
    // The old place is taken before the position changes, so one repaint erases the former marker
    // and draws the new one.
    const pf::Rect before = markerRect(_mouseCursor);
    _mouseCursor = _orientation == Vertical ? point.y : point.x;
    const pf::Rect after = markerRect(_mouseCursor);
    const pf::Rect both = pf::unionRect(before, after);
    if (!std::isfinite(both.origin.x) || !std::isfinite(both.origin.y)) {
        update();
        return;
    }
    // The marker is drawn on whole pixels; widen by one for the rounding.
    update(QRectF(both.origin.x, both.origin.y, both.size.width, both.size.height)
               .toAlignedRect()
               .adjusted(-1, -1, 1, 1));
}

// Keeps only the coordinate along the ruler. While there is at least one tick point, drawMarkers
// leaves the pointer out.
void kvRuler::appendTickPoint(pf::Point point) {
    _tickPoints.push_back(_orientation == Vertical ? point.y : point.x);
    update();
}

void kvRuler::removeAllTickPoints() {
    _tickPoints.clear();
    update();
}

// --- Units ---

int kvRuler::currentUnit() const {
    return _documentProperty ? _documentProperty->currentUnit() : pw::LengthUnit::Points;
}

float kvRuler::multiplierFactor() const {
    return currentUnit() == pw::LengthUnit::Inches ? 4.0f : 10.0f;
}

float kvRuler::unitToPixel(float value) const {
    return float(double(value) * pw::LengthUnit::pointsPerUnit(currentUnit()));
}

// Rounds to whole units and pads with blanks on the right to four characters: 72 points in inches
// give "1" and three blanks.
QString kvRuler::stringFromFloat(float points) const {
    const double value = double(points) / pw::LengthUnit::pointsPerUnit(currentUnit());
    return QString::asprintf("%-4.0lf", value);
}

// Takes the first power of the base that is at least one whole unit and at least 60 view units
// long. In inches at scale 1, 4^0 spans 72 and is taken; at scale 0.25 it spans only 18, so 4^1,
// which spans 72, is taken.
void kvRuler::updateStep() {
    if (_currentUnit == currentUnit())
        return;
    _currentUnit = currentUnit();
    _numSubTicks = _currentUnit == pw::LengthUnit::Inches ? 8.0f : 10.0f;
    // Cleared first, so that a search without a match leaves 0, which visibleTickRange rejects.
    _drawStep = 0.0f;
    const double base = multiplierFactor();
    for (int n = FirstPower; n <= LastPower; ++n) {
        const double s = std::pow(base, n);
        const float step = unitToPixel(float(s));
        const pf::Size onScreen = _rulerViewTransf.transformSize(pf::Size(step, step));
        const double length = _orientation == Vertical ? onScreen.height : onScreen.width;
        // Labels print no decimals, so steps below one unit would repeat the same number.
        if (length >= MinimumStepPixels && s >= 1.0) {
            _drawStep = step;
            return;
        }
    }
}

// --- Drawing ---

bool kvRuler::visibleTickRange(long long& first, long long& last) const {
    if (!(_drawStep > 0.0f) || !std::isfinite(_drawStep))
        return false;
    // The inverse transform reads only the coordinate along the ruler, and the bounds are then
    // counted in steps. A ruler 418 wide at scale 1, with offset 0 and step 100, covers -0.18 to
    // 4, so first is -1 and last is 4.
    const double a = alongOfView(pf::PointD(0, 0));
    const double b = alongOfView(pf::PointD(width(), height()));
    const double low = std::min(a, b) / _drawStep, high = std::max(a, b) / _drawStep;
    if (!std::isfinite(low) || !std::isfinite(high) || high - low > double(MaximumTicks))
        return false;
    // One step before the first multiple inside, so a partly visible label still shows.
    first = (long long)std::trunc(low) - 1;
    last = (long long)std::floor(high);
    return true;
}

void kvRuler::drawRect(pf::GraphicsContext& context, const pf::Rect& dirty) {
    context.saveGState();
    context.setShouldAntialias(false);
    context.setFillColor(grey(Background));
    context.fillRect(dirty);

    pf::PlatformPath border;
    if (_orientation == Vertical) {
        border.moveTo({17.5, 0}), border.lineTo({17.5, double(height())});
        border.moveTo({0, 18.5}), border.lineTo({17.5, 18.5});
    } else {
        border.moveTo({0, 18.5}), border.lineTo({double(width()), 18.5});
    }
    context.setStrokeColor(grey(TickGrey));
    context.setLineWidth(1.0);
    context.stroke(border);

    // The step must be current before visibleTickRange divides by it.
    updateStep();
    long long first = 0, last = -1;
    const bool ticks = visibleTickRange(first, last);
    if (ticks)
        drawTicks(context, first, last);
    drawMarkers(context);
    if (ticks)
        drawLabels(context, first, last);

    // The corner is painted over last, since ticks, markers and labels that scroll before position
    // 18 run into it.
    context.setShouldAntialias(false);
    context.setFillColor(grey(Background));
    context.fillRect(pf::Rect{0, 0, 17, 17});
    context.restoreGState();
}

void kvRuler::drawTicks(pf::GraphicsContext& context, long long first, long long last) {
    pf::PlatformPath path;
    path.moveTo({0.5, 0}), path.lineTo({0.5, double(Thickness)});
    const bool vertical = _orientation == Vertical;
    // Draws from the given depth to the edge at 18, so a larger `from` means a shorter tick. Both
    // ends get the same snapped coordinate, which keeps the line on one pixel.
    auto tick = [&](double along, double from) {
        pf::PointD a = rulerToView(along, from), b = rulerToView(along, Thickness);
        if (vertical)
            a.y = b.y = pixelCentre(a.y);
        else
            a.x = b.x = pixelCentre(a.x);
        path.moveTo(a), path.lineTo(b);
    };
    const int subTicks = int(_numSubTicks);
    // An index per tick: adding the step to a float stalls far from the origin.
    for (long long i = first; i <= last; ++i) {
        const double v = double(i) * _drawStep;
        tick(v, 0.0);
        // Starts at 1 because 0 would repeat the major tick. The middle subdivision is 6 long and
        // the others 4. With 8 subdivisions of a 72-point step they lie 9 points apart, and the
        // middle one is j = 4.
        for (int j = 1; j < subTicks; ++j)
            tick(v + j * (double(_drawStep) / _numSubTicks), j == subTicks / 2 ? 12.0 : 14.0);
    }
    context.setLineWidth(0.0);
    context.setStrokeColor(grey(TickGrey));
    context.stroke(path);
}

void kvRuler::drawMarkers(pf::GraphicsContext& context) {
    const bool vertical = _orientation == Vertical;
    pf::PlatformPath path;
    auto marker = [&](float along) {
        pf::PointD a = rulerToView(along, 0.0), b = rulerToView(along, Thickness);
        if (!std::isfinite(vertical ? a.y : a.x))
            return;
        if (vertical)
            a.y = b.y = pixelCentre(a.y);
        else
            a.x = b.x = pixelCentre(a.x);
        path.moveTo(a), path.lineTo(b);
    };
    // While the selection is dragged only its edges are marked.
    if (_tickPoints.empty())
        marker(_mouseCursor);
    for (float t : _tickPoints)
        marker(t);
    const double dash[] = {2.0, 1.0};
    // The dash gets its own saved state so that it does not carry over to later strokes.
    context.saveGState();
    context.setLineDash(0.0, dash);
    context.setLineWidth(0.0);
    context.setStrokeColor(grey(0.5f));
    context.stroke(path);
    context.restoreGState();
}

void kvRuler::drawLabels(pf::GraphicsContext& context, long long first, long long last) {
    context.saveGState();
    context.setShouldAntialias(true);
    context.setFillColor(grey(0.3f));
    for (long long i = first; i <= last; ++i) {
        const double v = double(i) * _drawStep;
        // Positions before the origin are labelled by their distance from it: -200 points shows as
        // 200.
        drawText(context, stringFromFloat(float(std::abs(v))), rulerToView(v, 0.0));
    }
    context.restoreGState();
}

void kvRuler::drawText(pf::GraphicsContext& context, const QString& text, pf::PointD point) const {
    QString shown = text;
    if (_orientation == Vertical) {
        // The digits stand one below the other.
        shown.clear();
        // The last character also gets a line break, so the split below ends with an empty piece.
        // That piece and the padding blanks are skipped without moving the baseline.
        for (QChar c : text)
            shown += c, shown += QLatin1Char('\n');
        point.y += 3.0;
    }
    point.x += 3.0;
    const QFont font = pf::systemFont(10.0);
    const QFontMetricsF metrics(font);
    QPainterPath path;
    double baseline = point.y + metrics.ascent();
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() && _orientation == Vertical)
            continue;
        path.addText(QPointF(point.x, baseline), font, line);
        baseline += metrics.height();
    }
    context.fill(pf::PlatformPath::fromQPainterPath(path));
}

// Draws into an off-screen bitmap in device pixels, then copies it to the widget. At a ratio of
// 1.5 the thickness of 18 takes 27 pixels.
void kvRuler::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    pf::guardQtEntry(QStringLiteral("Ruler"), nullptr, [&] {
        const double ratio = devicePixelRatioF();
        pf::BitmapSurface surface(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                                  72.0 * ratio);
        if (!surface.isValid())
            return;
        pf::GraphicsContext& context = surface.context();
        context.setDrawingToScreen(true);
        // The shift must come before the flip; together they give the y-down context that drawRect
        // expects.
        context.translateCTM(0.0, surface.pixelsHigh() / ratio);
        context.scaleCTM(1.0, -1.0);
        const pf::Rect dirty{float(area.x()), float(area.y()), float(area.width()),
                             float(area.height())};
        context.clipToRect(dirty);
        drawRect(context, dirty);
        context.unwind();
        QPainter painter(this);
        // Only the dirty area was drawn, though the whole image is copied; Qt clips painting to
        // the region being repainted, so the rest keeps its pixels.
        painter.drawImage(QRectF(rect()), surface.image().qImage());
    });
}

// --- Mouse ---

pf::InputEvent kvRuler::eventForView(const pf::InputEvent& event) const {
    // The position goes through screen coordinates, rounded to whole pixels, because the ruler and
    // the canvas are separate widgets. Without a view it stays in ruler coordinates.
    pf::InputEvent moved = event;
    if (_view) {
        const QPoint global = mapToGlobal(QPointF(event.location().x, event.location().y)).toPoint();
        const QPointF local = _view->mapFromGlobal(QPointF(global));
        moved.setLocation(pf::Point(float(local.x()), float(local.y())));
    }
    return moved;
}

void kvRuler::mouseDragged(const pf::InputEvent& event) {
    if (!_view)
        return;
    const pf::Point p = event.location();
    // Tested in ruler coordinates, before the event is converted: 17.9 is inside, 18 is not.
    // mouseMoveEvent passes the press position, so the place where the drag began decides the kind
    // of guide.
    const bool inCorner = p.x >= 0 && p.y >= 0 && p.x < Thickness && p.y < Thickness;
    _view->drawNewGuide(inCorner ? Corner : _orientation, eventForView(event));
}

void kvRuler::mouseUp(const pf::InputEvent& event) {
    // Qt ends a double click with a second release, which still carries the count of 2 set by
    // mouseDoubleClickEvent.
    if (event.clickCount() > 1 && _document)
        _document->newGuide(*this);
    setCursor(Qt::ArrowCursor);
}

void kvRuler::mousePressEvent(QMouseEvent* event) {
    _clickCount = 1;
    _guideDragStarted = false;
    _pressLocation = event->position();
    event->accept();
}

void kvRuler::mouseDoubleClickEvent(QMouseEvent* event) {
    _clickCount = 2;
    _guideDragStarted = false;
    event->accept();
}

void kvRuler::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    pf::guardQtEntry(QStringLiteral("Ruler"), nullptr, [&] {
        const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event, _clickCount);
        // One drag makes one guide: after the first step the canvas's gesture has every event.
        if (_guideDragStarted) {
            if (_view)
                _view->handleGestureEvent(eventForView(input));
            return;
        }
        _guideDragStarted = true;
        // The gesture starts from the press, because the pointer has already moved on; the current
        // event then follows as its first step.
        pf::InputEvent start = input;
        start.setLocation(pf::Point(float(_pressLocation.x()), float(_pressLocation.y())));
        mouseDragged(start);
        if (_view)
            _view->handleGestureEvent(eventForView(input));
    });
}

void kvRuler::mouseReleaseEvent(QMouseEvent* event) {
    pf::guardQtEntry(QStringLiteral("Ruler"), nullptr, [&] {
        const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event, _clickCount);
        if (_guideDragStarted) {
            _guideDragStarted = false;
            // The canvas gets the release as well, so that its gesture can end.
            if (_view)
                _view->handleGestureEvent(eventForView(input));
        }
        mouseUp(input);
    });
}
