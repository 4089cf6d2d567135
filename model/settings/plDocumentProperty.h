// plDocumentProperty: a document's settings — grid, snapping, page size and margins, unit, colour
// space and profiles, page set-up and guides.
#pragma once

#include "model/core/NotFound.h"
#include "model/settings/ColorProfileChoice.h"
#include "model/settings/GuideList.h"
#include "model/settings/KVGridManager.h"
#include "model/core/MutableArray.h"
#include "model/core/kvObject.h"
#include "model/settings/kvSnapManager.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/services/PrintInfo.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class KVColorProfile;

namespace pf {
class GraphicsContext;
}

namespace pw {
class DocumentServices;
}

// Every open document owns one. It owns the document's grid manager, kept in step with the grid
// fields and the page size (every grid, snapping and page setter rebuilds the grids), its snap
// manager, its own copy of a page set-up, the guide list (GuideList), in which a deleted guide
// stays marked invalid so that guide indexes never change while the document is open, and the
// colour profile choice (ColorProfileChoice).
//
// Values that come from files or user defaults are kept in their ranges: the colour space is
// clamped to 0..2 and the unit to 0..4; grid values that cannot make a sound grid give no grid
// and no snapping (see KVGridManager).
//
// Change notices: each setter of a listed key tells that key's observers; the setters that
// change derived values also announce them, in the nesting given at each setter.
//
// Main thread only.
class plDocumentProperty : public pw::Model<plDocumentProperty> {
public:
    static constexpr const char* ClassName = "plDocumentProperty";
    static const pw::PropertyTable& properties(); // the 35 observable keys, in their fixed order

    using Guides = pw::GuideList::Guides;

    // Colour spaces, which index the selected profile names.
    static constexpr int ColorSpaceRGB = pw::ColorProfileChoice::RGB;
    static constexpr int ColorSpaceCMYK = pw::ColorProfileChoice::CMYK;
    static constexpr int ColorSpaceGray = pw::ColorProfileChoice::Gray;

    // Grid 25 (angular step 24, one step, rectangular, origin at the page centre, not drawn nor
    // snapped to); snapping to the border and centre, smart snapping, path tips and guides shown;
    // grid colour black at alpha 0.25; snap angle π/4; the generic profile names; colour space
    // and unit from the user defaults "ColorSpace" and "DefaultUnit"; page size and margins from
    // a copy of the application's page set-up.
    plDocumentProperty();
    // The defaults above, then the archive's 35 keys through the setters (see
    // plDocumentPropertyArchiving.cpp). Throws pf::ArchiveError on a value of the wrong kind.
    explicit plDocumentProperty(pf::KeyedUnarchiver& coder);
    ~plDocumentProperty() override;
    plDocumentProperty(const plDocumentProperty&) = delete;
    plDocumentProperty& operator=(const plDocumentProperty&) = delete;

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // --- Guides ---
    // The first valid guide in list order within 5 / (the document's view scale) of the point;
    // pw::NotFound when guides are locked or none is near. Hidden guides are found too.
    int pickGuide(pf::Point point) const;
    // When guides are shown, the valid ones drawn over `rect` without antialiasing.
    void drawGuidesInRect(pf::GraphicsContext& context, const pf::Rect& rect) const;
    // The valid guides in list order (what the archive keeps).
    Guides guideDatabaseToSave() const;
    // Replaces the list by a copy of `guides` (the guide objects themselves are shared).
    void setGuideDatabase(const Guides& guides);
    // All guides, invalid ones included.
    const Guides& guideDatabase() const& { return _guides.all(); }
    const Guides& guideDatabase() const&& = delete;
    // The list for insertions and replacements that its observers hear of.
    pw::MutableArray<std::shared_ptr<kvGuide>> mutableGuideDatabase() {
        return {*this, QStringLiteral("guideDatabase"), _guides.all()};
    }

    // --- Page set-up ---
    pf::PrintInfo printInfo() const { return _printInfo; }
    // Keeps a copy set to clip pagination both ways, then takes the page size from its paper
    // and the margins from its imageable bounds (unless the size is custom).
    void setPrintInfo(pf::PrintInfo printInfo);
    // Unless the size is custom: the page size, announced as "documentHeight" and
    // "documentWidth".
    void setPrintPaperSize(pf::Size size);
    // Unless the size is custom: the margins that leave `imageableBounds` on the page (no notices).
    void setPrinterDocumentMargin(const pf::Rect& imageableBounds);

    // --- Margins and page size ---
    // Binding validation of a margin: a value larger than the room the opposite margin leaves
    // on the page is replaced by that room; none stays none. Always true.
    bool validateBottomMargin(pw::Value& value) const;
    bool validateRightMargin(pw::Value& value) const;
    bool validateLeftMargin(pw::Value& value) const;
    bool validateTopMargin(pw::Value& value) const;
    float bottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin);
    float rightMargin() const { return _rightMargin; }
    void setRightMargin(float margin);
    float topMargin() const { return _topMargin; }
    void setTopMargin(float margin);
    float leftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin);
    bool customDocumentSize() const { return _customDocumentSize; }
    // Turning it off takes size and margins from the page set-up again at once.
    void setCustomDocumentSize(bool custom);

    // (left, top, width - left - right, height - top - bottom).
    pf::Rect documentMargin() const;
    // (0, 0, width, height).
    pf::Rect documentRect() const {
        return {0.0f, 0.0f, _documentSize.width, _documentSize.height};
    }
    // One dimension, custom or not; announced as "documentWidth" ("documentHeight") around
    // "documentSize".
    void setDocumentHeight(float height);
    void setDocumentWidth(float width);
    float documentHeight() const { return _documentSize.height; }
    float documentWidth() const { return _documentSize.width; }
    pf::Size documentSize() const { return _documentSize; }

    // --- Colour ---
    // Makes the profile's space current and its name that space's selection; announced as
    // "colorProfile" inside "colorSpace".
    void replaceCurrentColorProfile(const KVColorProfile& profile);
    // The installed profile of the current space's selected name; the space's generic profile
    // when none has that name (null only when that is missing too).
    std::shared_ptr<KVColorProfile> currentColorProfile() const;
    // The selected name's position in the current space's name list; 0 when it is not there.
    int colorProfile() const;
    // Selects the name at `index` of the current space's list, announced as
    // "currentColorProfile" inside "colorProfile"; an index outside the list changes nothing.
    void setColorProfile(int index);
    // The names of the installed profiles of the current space, in list order.
    QStringList availableColorSpaces() const;
    int colorSpace() const { return _colorProfiles.space(); }
    // Clamped to 0..2; announced as "colorProfile" inside "availableColorSpaces" inside
    // "currentColorProfile" inside "colorSpace".
    void setColorSpace(int space);
    // The selected profile name of each space.
    std::array<QString, 3> selectedColorProfileNames() const { return _colorProfiles.names(); }
    // Puts back the selected name of every space (as undo does), announced as
    // "currentColorProfile" inside "colorProfile".
    void setSelectedColorProfileNames(const std::array<QString, 3>& names);

    // --- Snapping ---
    // The snap manager's page candidates (none while grid snapping is on).
    std::optional<kvSnapManager::Geometry> snapGenerateGeometry(pf::Point point,
                                                                float viewScale) const;
    bool snapAlignVertex() const { return _snapAlignVertex; }
    void setSnapAlignVertex(bool snap);
    bool snapToShapeEdge() const { return _snapToShapeEdge; }
    void setSnapToShapeEdge(bool snap);
    bool snapToShapeVertex() const { return _snapToShapeVertex; }
    void setSnapToShapeVertex(bool snap);
    bool snapToCenter() const { return _snapToCenter; }
    void setSnapToCenter(bool snap);
    bool snapToMargin() const { return _snapToMargin; }
    void setSnapToMargin(bool snap);
    bool snapToBorder() const { return _snapToBorder; }
    void setSnapToBorder(bool snap);
    bool snapToGrid() const { return _snapToGrid; }
    void setSnapToGrid(bool snap);
    bool smartSnap() const { return _smartSnap; }
    void setSmartSnap(bool snap);
    // Radians.
    float snapAngle() const { return _snapAngle; }
    void setSnapAngle(float angle);

    // --- Grid ---
    int gridType() const { return _gridType; }
    void setGridType(int type);
    // Fractions of the page size.
    pf::Point gridOrigin() const { return _gridOrigin; }
    void setGridOrigin(pf::Point origin);
    float gridSize() const { return _gridSize; }
    void setGridSize(float size);
    int gridAngularStep() const { return _gridAngularStep; }
    void setGridAngularStep(int step);
    float steps() const { return _steps; }
    void setSteps(float steps);
    bool drawGrid() const { return _drawGrid; }
    void setDrawGrid(bool draw);
    bool drawOnTop() const { return _drawOnTop; }
    void setDrawOnTop(bool onTop);
    pf::Color gridColor() const { return _gridColor; }
    void setGridColor(const pf::Color& color);
    // The managers live as long as the settings: not to be taken from a temporary.
    KVGridManager& gridManager() & { return *_gridManager; }
    const KVGridManager& gridManager() const& { return *_gridManager; }
    const KVGridManager& gridManager() const&& = delete;
    const kvSnapManager& snapManager() const& { return *_snapManager; }
    const kvSnapManager& snapManager() const&& = delete;
    // Gives the grid manager the grid fields and the page size, then the grid colour.
    void recomputeGridManger();

    // --- Other settings ---
    int pageOrigin() const { return _pageOrigin; }
    void setPageOrigin(int origin);
    int drawMargin() const { return _drawMargin; }
    void setDrawMargin(int draw);
    int currentUnit() const { return _currentUnit; }
    // Clamped to 0..4; becomes the unit formatters' default, and the document hears
    // changedUnit.
    void setCurrentUnit(int unit);
    bool lockGuide() const { return _lockGuide; }
    void setLockGuide(bool lock);
    bool showGuide() const { return _showGuide; }
    void setShowGuide(bool show);
    bool showPathTip() const { return _showPathTip; }
    void setShowPathTip(bool show);

    // The owning document (not owned); none until it sets itself after making or reading this.
    void setDocument(pw::DocumentServices* document) { _document = document; }
    pw::DocumentServices* document() const { return _document; }

protected:
    // Also answers the keys announced without being listed: "documentWidth", "documentHeight"
    // and "availableColorSpaces".
    pw::Value observedValue(QStringView key) const override;

private:
    // Stores `value` in `field` under `key` with its notices, then rebuilds the grids.
    template <class Field, class Value>
    void storeAndRecompute(QStringView key, Field& field, Value&& value) {
        storeValue(key, field, std::forward<Value>(value));
        recomputeGridManger();
    }
    void decodeFromArchive(pf::KeyedUnarchiver& coder);
    void decodeOptionalFlags(pf::KeyedUnarchiver& coder);
    void decodeGuides(pf::KeyedUnarchiver& coder);

    float _gridSize = 25.0f;
    int _gridAngularStep = 24;
    float _steps = 1.0f;
    int _gridType = 0;
    bool _drawGrid = false;
    bool _drawOnTop = false;
    bool _snapToGrid = false;
    bool _snapToBorder = true;
    bool _snapToMargin = false;
    bool _snapToCenter = true;
    bool _snapToShapeVertex = false;
    bool _snapToShapeEdge = false;
    bool _snapAlignVertex = false;
    bool _smartSnap = true;
    bool _showPathTip = true;
    bool _showGuide = true;
    bool _lockGuide = false;
    bool _customDocumentSize = false;
    int _pageOrigin = 1;
    int _drawMargin = 0;
    pf::Color _gridColor{0.0f, 0.0f, 0.0f, 0.25f};
    int _currentUnit = 0;
    float _snapAngle = 0.7853982f;
    pf::Size _documentSize;
    float _leftMargin = 0.0f;
    float _topMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    pf::Point _gridOrigin{0.5f, 0.5f};
    pw::ColorProfileChoice _colorProfiles;
    // Made before the constructor runs, so that every setter may rebuild the grids.
    std::unique_ptr<KVGridManager> _gridManager = std::make_unique<KVGridManager>();
    std::unique_ptr<kvSnapManager> _snapManager = std::make_unique<kvSnapManager>();
    pf::PrintInfo _printInfo; // this document's own copy
    pw::DocumentServices* _document = nullptr;
    pw::GuideList _guides;
};
