// The operation list and resource store of one PDF content-stream scan.
#include "import/conversion/KVPDFDatabase.h"

#include "import/pdfresources/PdfSoftMask.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using pw::PdfOperationKind;

namespace {

// A group's alphas in its records: its own times those it is laid down with, so that a record
// copied again into an outer group multiplies once more.
void multiplyAlphas(pw::PdfParameterDictionary& combined, const pw::PdfParameterDictionary& own,
                    const pw::PdfParameterDictionary& live) {
    for (const QString& key : {QStringLiteral("ca"), QStringLiteral("CA")}) {
        const std::optional<float> outer = pw::floatValueForKey(live, key);
        if (!outer || !std::isfinite(*outer))
            continue;
        combined[key] = *outer * pw::floatValueForKey(own, key).value_or(1.0f);
    }
}

} // namespace

KVPDFDatabase::KVPDFDatabase() : KVPDFDatabase(std::make_shared<pw::PdfPageScan>()) {}

KVPDFDatabase::KVPDFDatabase(std::shared_ptr<pw::PdfPageScan> pageScan)
    : _pageScan(pageScan ? std::move(pageScan) : std::make_shared<pw::PdfPageScan>()) {}

QString KVPDFDatabase::description() const {
    QStringList images;
    for (const auto& [name, image] : _imageDictionary)
        images << QStringLiteral("%1 %2x%3")
                      .arg(name)
                      .arg(image.deflated ? image.deflated->width() : image.pixels.pixelsWide())
                      .arg(image.deflated ? image.deflated->height() : image.pixels.pixelsHigh());
    QStringList spaces;
    for (const auto& [name, space] : _colorSpaceDictionary)
        spaces << QStringLiteral("%1 (%2 components)").arg(name).arg(space.numberOfComponents());
    QStringList operations;
    for (const pw::PdfOperationRecord& record : _operations)
        operations << QString::fromLatin1(pw::operationName(record.operation));
    return QStringLiteral("KVPDFDatabase :") + QStringLiteral("{%1}").arg(images.join(", ")) +
           QStringLiteral("{%1}").arg(spaces.join(", ")) +
           QStringLiteral("(%1)").arg(operations.join(", "));
}

void KVPDFDatabase::appendImage(const pf::Image& image, const QString& name) {
    // At the level the reply deflates pictures with, so that it carries these as they are.
    constexpr int ReplyCompression = 1;
    pf::DeflatedImage deflated = pf::DeflatedImage::of(image, ReplyCompression);
    if (deflated.isEmpty())
        _imageDictionary[name] = {image, nullptr};
    else
        _imageDictionary[name] = {pf::Image(),
                                  std::make_shared<const pf::DeflatedImage>(std::move(deflated))};
}

void KVPDFDatabase::appendColorSpace(const pw::PdfColorSpace& space, const QString& name,
                                     int64_t rereadBytes) {
    _colorSpaceDictionary.insert_or_assign(name, space);
    if (rereadBytes > 0)
        _colorSpaceRereadBytes.insert_or_assign(name, rereadBytes);
    else
        _colorSpaceRereadBytes.erase(name);
}

int64_t KVPDFDatabase::colorSpaceRereadBytes(const QString& name) const {
    const auto found = _colorSpaceRereadBytes.find(name);
    return found == _colorSpaceRereadBytes.end() ? 0 : found->second;
}

void KVPDFDatabase::appendExtGState(const pw::PdfParameterDictionary& parameters,
                                    const QString& name) {
    _extGStateDictionary[name] = parameters;
}

bool KVPDFDatabase::isImageNamedLoaded(const QString& name) const {
    return _imageDictionary.contains(name);
}

bool KVPDFDatabase::isColorspaceNamedLoaded(const QString& name) const {
    return _colorSpaceDictionary.contains(name) || _patternSpaceNames.contains(name);
}

bool KVPDFDatabase::isExtGStateNamedLoaded(const QString& name) const {
    return _extGStateDictionary.contains(name);
}

bool KVPDFDatabase::isFontNamedLoaded(const QString& name) const {
    return _fontDictionary.contains(name) || _paintedFonts.contains(name);
}

void KVPDFDatabase::gsave() {
    if (_pageScan->isRecordingStopped())
        return;
    if (savedStateCount() >= MaxSavedStates) {
        _pageScan->stopRecording();
        return;
    }
    recordWithParameters(PdfOperationKind::saveGraphicState);
    _graphicStateArray.push_back(_currentGraphicState);
    _savedTextSpacing.push_back(_textSpacing);
    _savedFonts.push_back(_currentFont);
    _savedPatternColorspace.emplace_back(_patternColorspace, _patternColorspaceName);
}

void KVPDFDatabase::inheritStateAtDo(const KVPDFDatabase& outer) {
    _currentGraphicState.inheritPaintingState(outer._currentGraphicState);
    _textSpacing = outer._textSpacing;
    _currentFont = outer._currentFont;
}

void KVPDFDatabase::grestore() {
    recordWithParameters(PdfOperationKind::restoreGraphicState);
    if (_graphicStateArray.empty())
        return;
    _currentGraphicState = std::move(_graphicStateArray.back());
    _graphicStateArray.pop_back();
    _textSpacing = _savedTextSpacing.back();
    _savedTextSpacing.pop_back();
    _currentFont = std::move(_savedFonts.back());
    _savedFonts.pop_back();
    std::tie(_patternColorspace, _patternColorspaceName) = _savedPatternColorspace.back();
    _savedPatternColorspace.pop_back();
}

void KVPDFDatabase::setColorspace(const QString& name) {
    if (name == QLatin1String("Pattern") || _patternSpaceNames.contains(name)) {
        _patternColorspace = true;
        return;
    }
    _patternColorspace = false;
    if (const auto found = _colorSpaceDictionary.find(name); found != _colorSpaceDictionary.end())
        _currentGraphicState.setColorSpace(found->second);
}

void KVPDFDatabase::setStrokeColorSpace(const QString& name) {
    if (const auto found = _colorSpaceDictionary.find(name); found != _colorSpaceDictionary.end())
        _currentGraphicState.setStrokeColorSpace(found->second);
}

void KVPDFDatabase::setImage(const QString& name) {
    const auto found = _imageDictionary.find(name);
    if (found == _imageDictionary.end())
        _currentGraphicState.setImage(pf::Image());
    else if (found->second.deflated)
        _currentGraphicState.setDeflatedImage(found->second.deflated);
    else
        _currentGraphicState.setImage(found->second.pixels);
}

// A parameter set changes only the parameters it names: "CA" alone leaves the fill alpha "ca"
// as an earlier set gave it. Its line parameters set the line style as `w`, `J`, `j` and `M` do.
void KVPDFDatabase::setExtGSpace(const QString& name) {
    const auto found = _extGStateDictionary.find(name);
    if (found == _extGStateDictionary.end())
        return;
    const pw::PdfParameterDictionary& parameters = found->second;
    KVPDFGraphicState& state = _currentGraphicState;
    state.setExtGState(KVPDFGraphicState::combineExtGState(state.extGState(), parameters));
    const auto number = [&parameters](const char* key) {
        const std::optional<float> value = pw::floatValueForKey(parameters, QString::fromLatin1(key));
        return value && std::isfinite(*value) ? value : std::nullopt;
    };
    if (const std::optional<float> width = number("LW"); width && *width >= 0.0f)
        state.setLineWidth(*width);
    if (const std::optional<float> cap = number("LC"); cap && *cap > -1.0f && *cap < 3.0f)
        state.setLineCap(int(*cap));
    if (const std::optional<float> join = number("LJ"); join && *join > -1.0f && *join < 3.0f)
        state.setLineJoin(int(*join));
    if (const std::optional<float> limit = number("ML"); limit && *limit >= 1.0f)
        state.setMitterLimit(*limit);
}

void KVPDFDatabase::record(PdfOperationKind kind, KVPDFGraphicState snapshot) {
    if (!takeOperation(snapshot))
        return;
    pushResolvingSoftMask({kind, std::move(snapshot)}, _currentGraphicState.softMask());
}

// A record leaves the store with the live soft mask drawn into it: an outer store applies only
// its own.
void KVPDFDatabase::pushResolvingSoftMask(pw::PdfOperationRecord record,
                                          const std::shared_ptr<const pw::PdfSoftMask>& mask) {
    if (mask)
        record = pw::maskedRecord(record, *mask);
    record.graphicState.setSoftMask(nullptr);
    keep(std::move(record));
}

void KVPDFDatabase::keep(pw::PdfOperationRecord record) {
    const std::optional<pw::PdfGradient>& gradient = record.graphicState.fillGradient();
    if (record.operation == PdfOperationKind::fill && gradient && !gradient->twoColourGradient())
        _fillsWithGradientPictures = true;
    if (_recordSink)
        _recordSink(record);
    else
        _operations.push_back(std::move(record));
}

void KVPDFDatabase::recordWithParameters(PdfOperationKind kind) {
    if (_pageScan->isRecordingStopped())
        return;
    KVPDFGraphicState snapshot = _currentGraphicState;
    snapshot.applyCurrentExtGState();
    record(kind, std::move(snapshot));
}

// A white fill of the whole page is the page's own background; any other colour over the page
// is drawn content (an SVG's or a slide's background), kept.
void KVPDFDatabase::appendFill() {
    const pf::Color colour = _currentGraphicState.color().toRGB();
    const bool white = colour.red >= 0.999f && colour.green >= 0.999f && colour.blue >= 0.999f;
    if (!white || !_currentGraphicState.isPathSameAsHintRectangle(_currentGraphicState.bp()))
        recordWithParameters(PdfOperationKind::fill);
    _currentGraphicState.setBp(pf::PlatformPath());
}

void KVPDFDatabase::appendGradientFill(const pw::PdfGradient& gradient) {
    if (_pageScan->isRecordingStopped())
        return;
    KVPDFGraphicState snapshot = _currentGraphicState;
    snapshot.applyCurrentExtGState();
    KVPDFGraphicState::ClippingPaths clips = snapshot.clippingPaths();
    // The last clip is the shape painted; the form's box or the page when there is none.
    pf::PlatformPath area =
        _shadingArea.value_or(pf::PlatformPath::rect(pf::Rect(pf::ZeroPoint, snapshot.sizeHints())));
    if (!clips.empty()) {
        area = *clips.back();
        clips.pop_back();
    }
    snapshot.setClippingPathArray(std::move(clips));
    snapshot.setBp(area);
    snapshot.setCurrentMatrix(pf::AffineTransform());
    snapshot.setFillGradient(gradient.transformed(_currentGraphicState.currentMatrix()));
    record(PdfOperationKind::fill, std::move(snapshot));
}

void KVPDFDatabase::appendStroke() {
    if (const std::optional<pw::PdfGradient>& gradient = _currentGraphicState.strokeGradient())
        appendGradientStroke(*gradient);
    else
        recordWithParameters(PdfOperationKind::stroke);
    _currentGraphicState.setBp(pf::PlatformPath());
}

// The outline is taken in user space, where width, dash and joins are given, and the CTM maps
// it as it maps the path. A hairline has no outline: it strokes in the gradient's first colour.
void KVPDFDatabase::appendGradientStroke(const pw::PdfGradient& gradient) {
    if (_pageScan->isRecordingStopped())
        return;
    KVPDFGraphicState snapshot = _currentGraphicState;
    snapshot.applyCurrentExtGState();
    const pf::PlatformPath outline = snapshot.strokeOutline();
    if (outline.isEmpty()) {
        const pf::Color first = gradient.startColor();
        snapshot.setStrokeColor(pw::PdfColor::rgb(first.red, first.green, first.blue,
                                                  snapshot.strokeColor().alpha()));
        record(PdfOperationKind::stroke, std::move(snapshot));
        return;
    }
    snapshot.setBp(outline);
    snapshot.setColor(snapshot.color().withAlpha(snapshot.strokeColor().alpha()));
    snapshot.setFillGradient(gradient);
    record(PdfOperationKind::fill, std::move(snapshot));
}

void KVPDFDatabase::appendImage() {
    recordWithParameters(PdfOperationKind::image);
    _currentGraphicState.setImage(pf::Image());
    _currentGraphicState.setImageInterpolates(true);
}

void KVPDFDatabase::appendClipping() {
    reportIgnoredClip(_currentGraphicState.appendClipping(_currentGraphicState.bp()));
    _currentGraphicState.setBp(pf::PlatformPath());
    if (!_pageScan->isRecordingStopped())
        record(PdfOperationKind::clipping, _currentGraphicState);
}

// Invisible text paints nothing the page's budget counts: the clip has a bound of its own.
void KVPDFDatabase::addToTextClip(const pf::PlatformPath& glyphs) {
    if (_textClip.elementCount() + glyphs.elementCount() > MaxTextClipElements) {
        _pageScan->reportTooComplex();
        return;
    }
    _textClip.appendPath(glyphs);
}

void KVPDFDatabase::appendTextClipping() {
    if (_textClip.isEmpty())
        return;
    const pf::PlatformPath path = _currentGraphicState.bp();
    _textClip.setWindingRule(pf::WindingRule::NonZero);
    _currentGraphicState.setBp(std::exchange(_textClip, pf::PlatformPath()));
    appendClipping();
    _currentGraphicState.setBp(path);
}

void KVPDFDatabase::reportIgnoredClip(KVPDFGraphicState::ClippingOutcome outcome) {
    if (outcome == KVPDFGraphicState::ClippingOutcome::OverLimit)
        _pageScan->reportTooComplex();
}

void KVPDFDatabase::appendRecordedOperation(pw::PdfOperationRecord record) {
    if (takeOperation(record.graphicState))
        keep(std::move(record));
}

// A form's records were counted against the budget when its store made them, and each is
// placed once: it moves into this store without counting again, even once recording has
// stopped, so that what the form drew within the budget is kept.
void KVPDFDatabase::appendOperationFromXForm(pw::PdfOperationRecord record,
                                             bool transparencyGroup) {
    appendMergedOperation(std::move(record), _currentGraphicState.currentMatrix(),
                          transparencyGroup);
}

// A cell's records are copied once per cell: each copy is a new record.
void KVPDFDatabase::appendOperationFromPattern(pw::PdfOperationRecord record,
                                               const pf::AffineTransform& cellToStore) {
    if (takeOperation(record.graphicState))
        appendMergedOperation(std::move(record), cellToStore, false);
}

void KVPDFDatabase::appendMergedOperation(pw::PdfOperationRecord record,
                                          const pf::AffineTransform& outer,
                                          bool transparencyGroup) {
    KVPDFGraphicState& snapshot = record.graphicState;
    const KVPDFGraphicState& live = _currentGraphicState;

    // PDF maps a form's content through its own matrix first and the page's CTM after it.
    snapshot.appendTransform(outer);
    if (const std::optional<pw::PdfGradient>& gradient = snapshot.fillGradient())
        snapshot.setFillGradient(gradient->transformed(outer));

    KVPDFGraphicState::ClippingPaths clips = live.clippingPaths();
    for (const auto& clip : snapshot.clippingPaths())
        clips.push_back(std::make_shared<const pf::PlatformPath>(clip->transformed(outer)));
    if (!snapshot.setClippingPathArray(std::move(clips)))
        _pageScan->reportTooComplex();

    // The form inherits the live parameters it does not set itself; its colours already carry
    // its own alphas, so only the inherited ones are applied (clip records carry none). A
    // group is drawn apart and then laid down with the live alphas: they multiply its own.
    pw::PdfParameterDictionary inherited = live.extGState();
    if (!transparencyGroup)
        for (const auto& [key, value] : snapshot.extGState())
            inherited.erase(key);
    if (record.operation != PdfOperationKind::clipping)
        snapshot.applyExtGStateAlpha(inherited);
    pw::PdfParameterDictionary combined =
        KVPDFGraphicState::combineExtGState(live.extGState(), snapshot.extGState());
    if (transparencyGroup)
        multiplyAlphas(combined, snapshot.extGState(), live.extGState());
    snapshot.setExtGState(combined);
    pushResolvingSoftMask(std::move(record), live.softMask());
}
