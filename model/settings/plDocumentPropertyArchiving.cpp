// Document settings: the archive form, 35 keys.
#include "model/settings/plDocumentProperty.h"

#include "model/core/ArchivedColor.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/services/Logging.h"

#include <cmath>

// Writes the document settings into a keyed archive and reads them back. encodeWithCoder puts the
// fields out under string keys, and decodeFromArchive asks for the same keys, so a key or value
// type changed in one must change in the other. Four flags and the guide list have decode helpers
// of their own, which leave the current state alone when their key has no value. Decoding goes
// largely through the setters and ends by recomputing the grid once the settings are in place.
void plDocumentProperty::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeFloat(_gridSize, "GridSize");
    coder.encodeInt32(_gridAngularStep, "GridAngularStep");
    coder.encodeFloat(_steps, "Steps");
    coder.encodeBool(_drawGrid, "DrawGrid");
    coder.encodeBool(_snapToGrid, "SnapToGrid");
    coder.encodeBool(_drawOnTop, "DrawOnTop");
    coder.encodeInt32(_pageOrigin, "PageOrigin");
    coder.encodeInt32(_drawMargin, "DrawMargin");
    ArchivedColor::encode(coder, _gridColor, "GridColor");
    coder.encodeInt32(_currentUnit, "CurrentUnit");
    coder.encodeFloat(_snapAngle, "SnapAngle");
    coder.encodeSize(_documentSize, "DocumentSize");
    coder.encodeFloat(_leftMargin, "LeftMargin");
    coder.encodeFloat(_topMargin, "TopMargin");
    coder.encodeFloat(_rightMargin, "RightMargin");
    coder.encodeFloat(_bottomMargin, "BottomMargin");
    coder.encodePoint(_gridOrigin, "GridOrigin");
    coder.encodeInt32(_gridType, "GridType");
    coder.encodeBool(_snapToBorder, "SnapToBorder");
    coder.encodeBool(_snapToMargin, "SnapToMargin");
    coder.encodeBool(_snapToCenter, "SnapToCenter");
    coder.encodeBool(_snapToShapeVertex, "SnapToShapeVertex");
    coder.encodeBool(_snapToShapeEdge, "SnapToShapeEdge");
    coder.encodeBool(_snapAlignVertex, "SnapAlignVertex");
    // Number objects: archives written before these flags existed lack them.
    coder.encodeValue(pf::ArchiveValue(_smartSnap), "SmartSnap");
    coder.encodeValue(pf::ArchiveValue(_showGuide), "ShowGuide");
    coder.encodeValue(pf::ArchiveValue(_showPathTip), "ShowPathTip");
    coder.encodeValue(pf::ArchiveValue(_lockGuide), "LockGuide");
    // The space is stored as a number, and the three profile names go under separate keys. A
    // profile chosen for a space that is not current is therefore kept as well.
    coder.encodeInt32(_colorProfiles.space(), "ColorSpace");
    coder.encodeString(_colorProfiles.names()[ColorSpaceRGB], "ColorProfileRGB");
    coder.encodeString(_colorProfiles.names()[ColorSpaceCMYK], "ColorProfileCMYK");
    coder.encodeString(_colorProfiles.names()[ColorSpaceGray], "ColorProfileGray");
    coder.encodeBool(_customDocumentSize, "CustomDocumentSize");
    coder.encodeUnsharedObject(_printInfo, "PrintInfo");
    // guideDatabaseToSave() hands over only the valid guides, so an invalid guide still in memory
    // is not written.
    coder.encodeArray(guideDatabaseToSave(), "GuideDatabase");
}

// Overwrites the settings of an existing object one by one. There is no rollback, so values read
// before a failure stay set.
void plDocumentProperty::decodeFromArchive(pf::KeyedUnarchiver& coder) {
    setGridSize(coder.decodeFloatForKey("GridSize"));
    setGridAngularStep(coder.decodeInt32ForKey("GridAngularStep"));
    setSteps(coder.decodeFloatForKey("Steps"));
    setDrawGrid(coder.decodeBoolForKey("DrawGrid"));
    setSnapToGrid(coder.decodeBoolForKey("SnapToGrid"));
    setDrawOnTop(coder.decodeBoolForKey("DrawOnTop"));
    setPageOrigin(coder.decodeInt32ForKey("PageOrigin"));
    setDrawMargin(coder.decodeInt32ForKey("DrawMargin"));
    setGridColor(ArchivedColor::decode(coder, "GridColor", _gridColor));
    setCurrentUnit(coder.decodeInt32ForKey("CurrentUnit"));
    setSnapAngle(coder.decodeFloatForKey("SnapAngle"));
    const pf::Size size = coder.decodeSizeForKey("DocumentSize", _documentSize);
    // Both sides must be finite and not negative, or the pair is refused as a whole: -1 x 500
    // leaves the current size in place, while 0 x 0 is accepted. The finite test is what stops
    // infinity, which would pass the >= 0 comparison. A refused size is logged and decoding goes
    // on.
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0.0f &&
        size.height >= 0.0f)
        _documentSize = size;
    else
        pf::logMessage(QStringLiteral("A document size that is not a size was ignored"));
    setLeftMargin(coder.decodeFloatForKey("LeftMargin"));
    setTopMargin(coder.decodeFloatForKey("TopMargin"));
    setRightMargin(coder.decodeFloatForKey("RightMargin"));
    setBottomMargin(coder.decodeFloatForKey("BottomMargin"));
    setGridOrigin(coder.decodePointForKey("GridOrigin"));
    setGridType(coder.decodeInt32ForKey("GridType"));
    setSnapToBorder(coder.decodeBoolForKey("SnapToBorder"));
    setSnapToMargin(coder.decodeBoolForKey("SnapToMargin"));
    setSnapToCenter(coder.decodeBoolForKey("SnapToCenter"));
    setSnapToShapeVertex(coder.decodeBoolForKey("SnapToShapeVertex"));
    setSnapToShapeEdge(coder.decodeBoolForKey("SnapToShapeEdge"));
    setSnapAlignVertex(coder.decodeBoolForKey("SnapAlignVertex"));
    decodeOptionalFlags(coder);
    // This setter announces its change, whereas the three names below go straight into
    // _colorProfiles without a changeValueForKey here. The notices thus surround the change of
    // space only, before the archived names are stored.
    setColorSpace(coder.decodeInt32ForKey("ColorSpace"));
    _colorProfiles.setName(ColorSpaceRGB, coder.decodeStringForKey("ColorProfileRGB"));
    _colorProfiles.setName(ColorSpaceCMYK, coder.decodeStringForKey("ColorProfileCMYK"));
    _colorProfiles.setName(ColorSpaceGray, coder.decodeStringForKey("ColorProfileGray"));
    setCustomDocumentSize(coder.decodeBoolForKey("CustomDocumentSize"));
    // If no print info comes back, the present one is kept.
    if (auto printInfo = coder.decodeObjectOfClass<pf::PrintInfo>("PrintInfo"))
        setPrintInfo(*printInfo);
    decodeGuides(coder);
    // Must stay last: run earlier, it would work from a mix of old and newly read settings.
    recomputeGridManger();
}

// Walks a table of key and setter pairs, so another optional flag needs one more row here and a
// matching encodeValue call in encodeWithCoder.
void plDocumentProperty::decodeOptionalFlags(pf::KeyedUnarchiver& coder) {
    struct Flag {
        const char* key;
        // A pointer to the member setter, so that a flag read from an archive takes the same path
        // as one set by other code.
        void (plDocumentProperty::*set)(bool);
    };
    static constexpr Flag flags[] = {
        {"SmartSnap", &plDocumentProperty::setSmartSnap},
        {"ShowPathTip", &plDocumentProperty::setShowPathTip},
        {"ShowGuide", &plDocumentProperty::setShowGuide},
        {"LockGuide", &plDocumentProperty::setLockGuide},
    };
    for (const Flag& flag : flags) {
        const pf::ArchiveValue value = coder.decodeValueForKey(flag.key);
        // A null value means the archive has nothing for this flag. Its setter is not called and
        // the current value survives, instead of being forced to false.
        if (value.isNull())
            continue;
        const std::optional<double> number = value.number();
        // A value that is present but not a number is reported as an error under its key, unlike
        // an absent one.
        if (!number)
            coder.failWithError(flag.key, "expected a number");
        (this->*flag.set)(*number != 0.0);
    }
}

// Without the key the current guides remain. A stored but empty array replaces them with an empty
// list.
void plDocumentProperty::decodeGuides(pf::KeyedUnarchiver& coder) {
    if (!coder.containsValueForKey("GuideDatabase"))
        return;
    Guides guides;
    int dropped = 0;
    // The loop takes its elements by reference, so a valid guide can be moved out of the decoded
    // array.
    for (auto& guide : coder.decodeArrayOfClass<kvGuide>("GuideDatabase")) {
        if (guide->isValid())
            guides.push_back(std::move(guide));
        else
            ++dropped;
    }
    if (dropped > 0)
        pf::logMessage(
            QStringLiteral("%1 guide(s) without a usable line were dropped").arg(dropped));
    // The list is replaced in one step after filtering. With five archived guides of which two are
    // invalid, three are stored here and the log reports 2.
    setGuideDatabase(guides);
}
