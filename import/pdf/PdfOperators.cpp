// The graphics-state, path, painting, clipping and external-object operators, and the table.
#include "import/pdf/PdfOperators.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfInlineImage.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdfresources/PdfFormBox.h"
#include "import/pdfresources/PdfGroupPicture.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "import/pdfresources/PdfSoftMask.h"

#include <array>
#include <cmath>

namespace pw {

namespace {

using pf::PointD;

// Pops `count` numbers (the last operand first) into `values` in operand order; false when
// one is missing, ill-typed or not finite.
template <size_t N> bool popNumbers(PdfScanner& scanner, std::array<float, N>& values) {
    // The index is tested before it is decremented, so the unsigned counter stops at 0 without
    // wrapping. For `1 0 0 1 50 20 cm` the first pop is 20 and goes to values[5], the last is 1
    // and goes to values[0].
    for (size_t i = N; i-- > 0;) {
        const std::optional<float> value = scanner.popNumber();
        // The numbers already popped are not put back and the array is only partly filled, so a
        // caller must drop it when this returns false.
        if (!value)
            return false;
        values[i] = *value;
    }
    return true;
}

// --- Graphics state. ---

void saveState(PdfScanner&, KVPDFDatabase& store) {
    store.gsave();
}

void restoreState(PdfScanner&, KVPDFDatabase& store) {
    store.grestore();
}

// PDF composes the operand before the CTM: a point is mapped by the operand first.
void concatenateMatrix(PdfScanner& scanner, KVPDFDatabase& store) {
    std::array<float, 6> m;
    if (!popNumbers(scanner, m))
        return;
    // With a CTM that scales by 2 and an operand that moves by (10, 0), the origin goes to 10 and
    // then to 20; appending the operand instead would leave it at 10.
    store.graphicState().prependTransform(pf::AffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]));
}

void setParameters(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator GS Error: %1", [&] {
        const PdfOperand object = required(scanner.popObject(), "GS: Impossible Pop Object");
        if (object.type != PdfOperand::Type::Name)
            throw PdfOperatorFailure("GS: Impossible Get GS Name");
        // The store is told only the name, so the resource is loaded under that name first; the
        // soft mask is applied last. A failed pop or a wrong type throws before any of the three
        // calls, leaving the store as it was.
        loadExtGStateResource(scanner, object.bytes, store);
        store.setExtGSpace(QString::fromUtf8(object.bytes));
        applySoftMaskOf(scanner, object.bytes, store);
    });
}

// Without a number on top of the operands the line width stays as it was.
void setLineWidth(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<float> width = scanner.popNumber())
        store.graphicState().setLineWidth(*width);
}

// Caps and joins are 0, 1 or 2 (the number truncated); PDF defines no other.
std::optional<int> lineStyleNumber(PdfScanner& scanner) {
    const std::optional<float> number = scanner.popNumber();
    // The bounds are those that truncate to 0, 1 or 2: -0.5 gives 0 and 2.9 gives 2, while -1 and
    // 3 are refused. Writing the range negated also refuses a NaN, for which both comparisons are
    // false.
    if (!number || !(*number > -1.0f && *number < 3.0f))
        return std::nullopt;
    return static_cast<int>(*number);
}

void setLineCap(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<int> cap = lineStyleNumber(scanner))
        store.graphicState().setLineCap(*cap);
}

void setLineJoin(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<int> join = lineStyleNumber(scanner))
        store.graphicState().setLineJoin(*join);
}

// In `[3 2] 1 d` the phase is on top, so it is popped before the array. Both are popped before
// either is checked.
void setDash(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<float> phase = scanner.popNumber();
    const std::optional<std::vector<PdfOperand>> array = scanner.popArray();
    if (!phase || !array)
        return;
    // The lengths gather in a local vector, so one bad element leaves the state's old array and
    // phase both untouched. An empty array passes the loop and is set as it is, which in PDF means
    // a solid line.
    std::vector<float> dashes;
    dashes.reserve(array->size());
    for (const PdfOperand& element : *array) {
        // The test for finiteness comes after the narrowing, because a number that is finite as a
        // double may be too large for a float.
        const auto length = static_cast<float>(element.number);
        if (element.type != PdfOperand::Type::Number || !std::isfinite(length))
            return;
        dashes.push_back(length);
    }
    store.graphicState().setDashArray(std::move(dashes));
    store.graphicState().setDashPhase(*phase);
}

// --- Path construction. ---

// The coordinates of a path operator, popped last first: reasons name the operator and the
// coordinate ("m: impossible to pop y").
template <size_t N>
std::array<float, N> requiredCoordinates(PdfScanner& scanner,
                                         const std::array<const char*, N>& reasons) {
    // The reasons follow the order of popping and the result the order of the operands. For `10 20
    // m`, 20 is popped first under the reason for y and lands in values[1], then 10 lands in
    // values[0]. The first missing number throws, so calls belong inside runChecked.
    std::array<float, N> values;
    for (size_t i = 0; i < N; ++i)
        values[N - 1 - i] = required(scanner.popNumber(), reasons[i]);
    return values;
}

// Throws when the path has no current point, so this serves both as a check, where callers ignore
// the result, and as the source of the start point for `v`.
PointD currentPoint(KVPDFDatabase& store, const char* reason) {
    return required(store.graphicState().bp().currentPoint(), reason);
}

void moveTo(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator m Error: %1", [&] {
        const auto p =
            requiredCoordinates<2>(scanner, {"m: impossible to pop y", "m: impossible to pop x"});
        store.graphicState().bp().moveTo({p[0], p[1]});
    });
}

void lineTo(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator l Error: %1", [&] {
        const auto p =
            requiredCoordinates<2>(scanner, {"l: impossible to pop y", "l: impossible to pop x"});
        // Called for its check alone: a line needs a point to start from, and the throw comes
        // before the path is changed.
        currentPoint(store, "l: no current point");
        store.graphicState().bp().lineTo({p[0], p[1]});
    });
}

void curveTo(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator c Error: %1", [&] {
        const auto p =
            requiredCoordinates<6>(scanner, {"c: impossible to pop y", "c: impossible to pop x",
                                             "c: impossible to pop y", "c: impossible to pop x",
                                             "c: impossible to pop y", "c: impossible to pop x"});
        currentPoint(store, "c: no current point");
        // The platform's curveTo takes the end point first and then the two control points,
        // whereas PDF writes the end point last; hence p[4] and p[5] lead.
        store.graphicState().bp().curveTo({p[4], p[5]}, {p[0], p[1]}, {p[2], p[3]});
    });
}

// `v`: the first control point is the current point.
void curveFromCurrentPoint(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator v Error: %1", [&] {
        const auto p =
            requiredCoordinates<4>(scanner, {"v: impossible to pop y", "v: impossible to pop x",
                                             "v: impossible to pop y", "v: impossible to pop x"});
        // The point is read before curveTo moves it. The four operands are the second control
        // point and the end point, so p[2] and p[3] are the end.
        const PointD start = currentPoint(store, "v: no current point");
        store.graphicState().bp().curveTo({p[2], p[3]}, start, {p[0], p[1]});
    });
}

// `y`: the second control point is the end point.
void curveToEndPoint(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator y Error: %1", [&] {
        const auto p =
            requiredCoordinates<4>(scanner, {"y: impossible to pop y", "y: impossible to pop x",
                                             "y: impossible to pop y", "y: impossible to pop x"});
        currentPoint(store, "y: no current point");
        store.graphicState().bp().curveTo({p[2], p[3]}, {p[0], p[1]}, {p[2], p[3]});
    });
}

void closePath(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().bp().closePath();
}

// As PDF defines it: a move to (x, y), lines to (x + w, y), (x + w, y + h) and (x, y + h), and
// a close; with a positive size this is the platform's counter-clockwise rectangle.
void appendRectangle(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator re Error: %1", [&] {
        const auto r =
            requiredCoordinates<4>(scanner, {"re: impossible to pop h", "re: impossible to pop w",
                                             "re: impossible to pop y", "re: impossible to pop x"});
        // `10 20 30 40 re` gives x 10, y 20, right 40 and top 60. The sums are made in double so
        // that adding a size to a large coordinate is not rounded to float. A negative width or
        // height is kept, and puts right or top on the other side of the start.
        const double x = r[0], y = r[1], right = x + double(r[2]), top = y + double(r[3]);
        pf::PlatformPath& path = store.graphicState().bp();
        path.moveTo({x, y});
        path.lineTo({right, y});
        path.lineTo({right, top});
        path.lineTo({x, top});
        path.closePath();
    });
}

// --- Painting and clipping. ---

// Paints the current path with `step`, then applies a clip that `W` or `W*` left pending to
// the path as it was painted.
void paint(PdfScanner& scanner, KVPDFDatabase& store, void (*step)(PdfScanner&, KVPDFDatabase&)) {
    const std::optional<pf::WindingRule> clipRule = scanner.takePendingClip();
    std::optional<pf::PlatformPath> clip;
    // The copy has to be taken before the step runs, since a step may discard the path: in `W n`,
    // endPath replaces it with an empty one and there would be nothing left to clip to.
    if (clipRule)
        clip = store.graphicState().bp();
    step(scanner, store);
    if (!clip)
        return;
    // The clip has its own rule, separate from that of the paint: `W* f` fills by the non-zero
    // rule and then clips by the even-odd one.
    clip->setWindingRule(*clipRule);
    // appendClipping is given no path, so the copy goes back into the state as the current path
    // before the call.
    store.graphicState().setBp(*clip);
    store.appendClipping();
}

// The rule is kept on the path itself, so it must be set before the path is painted.
void setRule(KVPDFDatabase& store, pf::WindingRule rule) {
    store.graphicState().bp().setWindingRule(rule);
}

void stroke(PdfScanner&, KVPDFDatabase& store) {
    store.appendStroke();
}

// The step of `n`: it paints nothing and drops the path, so that the next one starts empty. A
// pending clip still works because paint has copied the path by then.
void endPath(PdfScanner&, KVPDFDatabase& store) {
    store.graphicState().setBp(pf::PlatformPath());
}

void fillNonZero(PdfScanner& scanner, KVPDFDatabase& store) {
    setRule(store, pf::WindingRule::NonZero);
    paint(scanner, store, fillWithPattern);
}

void fillEvenOdd(PdfScanner& scanner, KVPDFDatabase& store) {
    setRule(store, pf::WindingRule::EvenOdd);
    paint(scanner, store, fillWithPattern);
}

// The path is closed before paint is called, so the closing segment is part of the stroke and also
// of the copy taken for a pending clip.
void closeFillStroke(PdfScanner& scanner, KVPDFDatabase& store) {
    store.graphicState().bp().closePath();
    paint(scanner, store, fillThenStroke);
}

void fillStroke(PdfScanner& scanner, KVPDFDatabase& store) {
    paint(scanner, store, fillThenStroke);
}

void closeFillStrokeEvenOdd(PdfScanner& scanner, KVPDFDatabase& store) {
    store.graphicState().bp().closePath();
    setRule(store, pf::WindingRule::EvenOdd);
    paint(scanner, store, fillThenStroke);
}

void fillStrokeEvenOdd(PdfScanner& scanner, KVPDFDatabase& store) {
    setRule(store, pf::WindingRule::EvenOdd);
    paint(scanner, store, fillThenStroke);
}

void closeStroke(PdfScanner& scanner, KVPDFDatabase& store) {
    store.graphicState().bp().closePath();
    paint(scanner, store, stroke);
}

void strokePath(PdfScanner& scanner, KVPDFDatabase& store) {
    paint(scanner, store, stroke);
}

void endPathWithoutPainting(PdfScanner& scanner, KVPDFDatabase& store) {
    paint(scanner, store, endPath);
}

// Only the rule is noted, in the scanner, and the state's clip does not change yet: PDF applies
// `W` after the painting operator that follows, and paint does so here.
void clipNonZero(PdfScanner& scanner, KVPDFDatabase&) {
    scanner.setPendingClip(pf::WindingRule::NonZero);
}

void clipEvenOdd(PdfScanner& scanner, KVPDFDatabase&) {
    scanner.setPendingClip(pf::WindingRule::EvenOdd);
}

// --- External objects. ---

// Counts the image as a drawing program decodes it: at its declared size, with its mask.
void countDrawnImage(QPDFObjectHandle image, PdfPageScan& pageScan) {
    for (QPDFObjectHandle stream :
         {image, image.getDict().getKey("/SMask"), image.getDict().getKey("/Mask")}) {
        // `/Mask` may be an array of colour ranges instead of an image, and either key may be
        // absent; such values have no samples to count and are passed over.
        if (!stream.isStream())
            continue;
        QPDFObjectHandle width = stream.getDict().getKey("/Width");
        QPDFObjectHandle height = stream.getDict().getKey("/Height");
        if (width.isNumber() && height.isNumber())
            pageScan.countDrawnImage(width.getNumericValue(), height.getNumericValue());
    }
}

void paintXObject(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator Do Error: %1", [&] {
        const PdfOperand object = required(scanner.popObject(), "Do: Impossible Pop Object");
        if (object.type != PdfOperand::Type::Name)
            throw PdfOperatorFailure("Do: Impossible Get Do Name");
        QPDFObjectHandle xObject = scanner.contentStream().resource("XObject", object.bytes);
        // A name that leads to no stream, or a stream without a subtype, is skipped without a log
        // entry, unlike the operand failures above. Subtypes other than `/Image` and `/Form` also
        // paint nothing.
        if (!xObject.isStream())
            return;
        QPDFObjectHandle subtype = xObject.getDict().getKey("/Subtype");
        if (!subtype.isName())
            return;
        if (subtype.getName() == "/Image") {
            // Counted ahead of the stencil test, so that stencil masks, which leave early, are
            // counted too.
            countDrawnImage(xObject, *store.pageScan());
            // A stencil mask paints the fill colour of the moment: it is not kept by name.
            if (QPDFObjectHandle mask = xObject.getDict().getKey("/ImageMask");
                mask.isBool() && mask.getBoolValue()) {
                paintStencilMask(xObject, store);
                return;
            }
            // The order matters: the image is loaded under its name before the name is made
            // current, and the smoothing flag is set before appendImage, because a record keeps a
            // snapshot of the state and later changes would not reach it.
            loadImageXObject(object.bytes, xObject, store);
            store.setImage(QString::fromUtf8(object.bytes));
            store.graphicState().setImageInterpolates(asksForSmoothing(xObject.getDict()));
            store.appendImage();
        } else if (subtype.getName() == "/Form") {
            // The form is scanned into a store of its own, so its operations can be merged into
            // one picture or clipped to its box before they reach this store. The box needs the
            // form's matrix and so is worked out after the scan.
            const std::unique_ptr<KVPDFDatabase> form =
                scanFormXObject(scanner, object.bytes, xObject, store, true);
            if (!form)
                return;
            // The form draws only inside its box, in the space its matrix maps it into.
            const std::optional<pf::PlatformPath> box =
                formBoxPath(xObject, form->defaultMatrix());
            const bool group = isTransparencyGroup(xObject);
            // A transparency group is first tried as a single picture. When that is declined, its
            // operations are added one by one as for a plain form, with the flag still marking
            // them as a group's.
            if (group && appendedAsOnePicture(*form, box, store))
                return;
            // Records are passed on in the order in which the form drew them, since later paint
            // covers earlier paint. Without a box they go over unclipped.
            for (const PdfOperationRecord& record : form->operations())
                store.appendOperationFromXForm(box ? clippedToFormBox(record, *box) : record,
                                               group);
        }
    });
}

} // namespace

// Case tells operators apart: `q` saves and `Q` restores, `J` sets the cap and `j` the join.
void addStateOperators(PdfOperatorTable& table) {
    table.setCallback("q", saveState);
    table.setCallback("Q", restoreState);
    table.setCallback("cm", concatenateMatrix);
    table.setCallback("gs", setParameters);
    table.setCallback("w", setLineWidth);
    table.setCallback("J", setLineCap);
    table.setCallback("j", setLineJoin);
    table.setCallback("d", setDash);
}

void addXObjectOperators(PdfOperatorTable& table) {
    table.setCallback("Do", paintXObject);
    // The handler hangs on `ID` because by then the entries written after `BI` have been read as
    // operands and the image data comes next.
    table.setCallback("ID", paintInlineImage);
}

// `f` and `F` share a handler, as PDF defines them as equal. Each painting operator here goes
// through paint, so a new one must do so as well or a clip left by `W` would stay pending past it.
void addPathOperators(PdfOperatorTable& table) {
    table.setCallback("m", moveTo);
    table.setCallback("l", lineTo);
    table.setCallback("c", curveTo);
    table.setCallback("v", curveFromCurrentPoint);
    table.setCallback("y", curveToEndPoint);
    table.setCallback("h", closePath);
    table.setCallback("re", appendRectangle);
    table.setCallback("f", fillNonZero);
    table.setCallback("F", fillNonZero);
    table.setCallback("f*", fillEvenOdd);
    table.setCallback("b", closeFillStroke);
    table.setCallback("B", fillStroke);
    table.setCallback("b*", closeFillStrokeEvenOdd);
    table.setCallback("B*", fillStrokeEvenOdd);
    table.setCallback("s", closeStroke);
    table.setCallback("S", strokePath);
    table.setCallback("n", endPathWithoutPainting);
    table.setCallback("W", clipNonZero);
    table.setCallback("W*", clipEvenOdd);
}

const PdfOperatorTable& pdfOperatorTable() {
    // The lambda fills a local table and returns it, which lets the static be const. It is
    // initialised on the first call, and the reference returned stays valid until the program
    // ends.
    static const PdfOperatorTable table = [] {
        PdfOperatorTable operators;
        addStateOperators(operators);
        addPathOperators(operators);
        addColorOperators(operators);
        addTextOperators(operators);
        addXObjectOperators(operators);
        return operators;
    }();
    return table;
}

} // namespace pw
