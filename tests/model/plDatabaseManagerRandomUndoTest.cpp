// The edit layer's promise, checked on random edits: undoing every step brings back each earlier
// state byte for byte (database and settings archives), and redoing every step comes back to
// the last.
#include "tests/model/EditLayerFixture.h"

#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseText.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using ElementPointer = plDatabase::ElementPointer;

// Random operations of the whole edit layer with arguments that name existing slots, layers and
// guides. Element kinds come from `makers`; kinds added later (groups) join that list.
class RandomEdits {
public:
    // The seed fixes the sequence of random draws, so a failing seed can be run again. Adding or
    // reordering makers changes what a given seed produces. Manager and document are held by
    // reference and have to outlive this object.
    RandomEdits(unsigned seed, plDatabaseManager& manager, pwtest::FakeEditDocument& document)
        : _random(seed), _manager(manager), _document(document) {
        makers = {
            [](RandomEdits& r) { return r.shape(plDatabaseShape::ShapeRectangle); },
            [](RandomEdits& r) { return r.shape(plDatabaseShape::ShapeOval); },
            [](RandomEdits& r) { return r.shape(plDatabaseShape::ShapeRoundRect); },
            [](RandomEdits& r) { return r.shape(plDatabaseShape::ShapePolygon); },
            [](RandomEdits& r) { return r.shape(plDatabaseShape::ShapeStar); },
            [](RandomEdits& r) { return r.pathShape(); },
            [](RandomEdits& r) -> ElementPointer {
                return plDatabaseText::createWithText(pf::AttributedString("Edit"), r.rect(),
                                                      nullptr);
            },
            [](RandomEdits& r) -> ElementPointer {
                return plDatabaseGroup::groupCreateFromElements(r.members());
            },
            [](RandomEdits& r) -> ElementPointer {
                return plDatabaseGroup::maskCreateFromElements(r.members());
            },
            [](RandomEdits& r) -> ElementPointer {
                return plDatabaseGroup::compoundCreateFromElements(r.members());
            },
            [](RandomEdits& r) -> ElementPointer {
                // A group within a group, with a star beside it, so that undo also has to restore
                // members two levels down.
                auto nested = plDatabaseGroup::groupCreateFromElements(r.members());
                return plDatabaseGroup::groupCreateFromElements(
                    {std::move(nested), r.shape(plDatabaseShape::ShapeStar)});
            },
        };
    }

    std::vector<std::function<ElementPointer(RandomEdits&)>> makers;

    // One random operation; the name says which.
    const char* step() {
        // An empty database offers no slot to edit, and index() would ask for a number below zero
        // elements. Appending is the one choice that works from here.
        if (database().count() == 0)
            return append();
        // Few live elements keep the archives small, and so the test fast.
        if (liveCount() > 6 && number(2) == 0) {
            _manager.deleteElement(index());
            return "deleteElement";
        }
        // Draws 0 to 32. The cases 30, 31 and the default repeat transform(), the horizontal flip
        // and styleValue(), which makes these three twice as likely as the rest.
        switch (number(33)) {
        case 0: return append();
        case 1: return transform();
        case 2:
            _manager.deleteElement(index());
            return "deleteElement";
        case 3:
            _manager.setElement(element(), index());
            return "setElement";
        case 4:
            _manager.replaceElementAtIndex(index(), element());
            return "replaceElementAtIndex";
        case 5:
            // One more than the count, so that the position after the last element is drawn as
            // well: with 4 slots the result is 0 to 4.
            _manager.insertElement(element(), number(int(database().count()) + 1));
            return "insertElement";
        case 6: return shuffleArray();
        case 7: return styleValue();
        case 8: return style();
        case 9:
            _manager.changeFilterGenerator(index(), chain());
            return "changeFilterGenerator";
        case 10: return extra();
        case 11:
            _manager.setElementPath(index(), KVBezierPath::bezierPathWithOvalInRect(rect()));
            return "setElementPath";
        case 12:
            // Width and height start at 1 here, unlike those from rect(), which can come down to
            // zero.
            _manager.setElementAtIndex(index(), {affine(), pf::Size(real(1, 90), real(1, 90))});
            return "setElementAtIndex";
        case 13:
            _manager.flipHorizontally(index());
            return "flipHorizontally";
        case 14:
            _manager.flipVertically(index());
            return "flipVertically";
        case 15:
            _manager.rotateAngle(index(), real(-180, 180));
            return "rotateAngle";
        case 16:
            _manager.setElementTransformation(index(), affine());
            return "setElementTransformation";
        case 17:
            _manager.setElementBound(index(), rect());
            return "setElementBound";
        case 18:
            _manager.changeCurrentLayer(layer()->identifier());
            return "changeCurrentLayer";
        case 19:
            // Both positions may equal the layer count, one past the last layer, so dragging to
            // the end is covered.
            _manager.dragLayerPosition(unsigned(number(layerCount() + 1)),
                                       unsigned(number(layerCount() + 1)));
            return "dragLayerPosition";
        case 20: return changeLayer();
        case 21:
            // The last layer is kept, because layer() and element() need at least one to choose
            // from; a new layer is added instead.
            if (layerCount() < 2)
                return addLayer();
            _manager.removeLayer(unsigned(number(layerCount())));
            return "removeLayer";
        case 22: return addLayer();
        case 23: return reverseLayers();
        case 24:
            _manager.addGuide(guide());
            return "addGuide";
        case 25:
            // number() needs at least one guide to draw from, so without guides this step does
            // nothing and the test skips it.
            if (guideCount() == 0)
                return "nothing";
            _manager.deleteGuide(number(guideCount()));
            return "deleteGuide";
        case 26:
            if (guideCount() == 0)
                return "nothing";
            _manager.replaceGuide(guide(), number(guideCount()));
            return "replaceGuide";
        case 27:
            if (guideCount() == 0)
                return "nothing";
            _manager.setGuide(number(guideCount()), number(2) == 0);
            return "setGuide";
        case 28: return colorProfile();
        case 29:
            // Changes the selection and not the document, so the test does not count it as a step.
            _manager.setSelectedElements({index()});
            return "setSelectedElements";
        case 30: return transform();
        case 31:
            _manager.flipHorizontally(index());
            return "flipHorizontally";
        default: return styleValue();
        }
    }

    // Draws from 0 to n - 1 inclusive, so n must be at least 1; for n = 3 the results are 0, 1 and
    // 2.
    int number(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    float real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_random); }
    // Origins may be negative and sizes may be close to zero, so the edits also meet tiny and
    // nearly flat boxes.
    pf::Rect rect() { return {real(-50, 400), real(-50, 400), real(0, 120), real(0, 120)}; }

private:
    plDatabase& database() { return _document.db; }
    plDocumentProperty& settings() { return _document.settings; }
    // Any slot, deleted ones included, so operations are also tried on empty slots. The database
    // must not be empty.
    int index() { return number(int(database().count())); }
    // Deleted elements leave a slot behind in the array, so the array's size says nothing about
    // how many elements are left.
    int liveCount() {
        int live = 0;
        for (const ElementPointer& element : database().databaseArray())
            live += plDatabase::isDeletedSlot(*element) ? 0 : 1;
        return live;
    }
    int layerCount() { return int(database().layers().size()); }
    int guideCount() { return int(settings().guideDatabase().size()); }
    std::shared_ptr<plLayer> layer() { return database().layers()[size_t(number(layerCount()))]; }

    ElementPointer shape(int kind) {
        auto extra = std::make_shared<plElementExtra>();
        // Star sides from 3 to 8. The same extra is passed for every kind, whether or not the kind
        // makes use of it.
        extra->setStarSides(float(3 + number(6)));
        extra->setRoundRectRadius(real(0, 20));
        return plDatabaseShape::shapeCreate(kind, rect(), nullptr, extra);
    }

    // Two or three shapes of different styles, one of them rotated.
    std::vector<ElementPointer> members() {
        std::vector<ElementPointer> members;
        // number(2) is 0 or 1, so the loop runs two or three times. The list is therefore never
        // empty, which the makers of groups require and front() relies on.
        for (int i = 2 + number(2); i > 0; --i) {
            ElementPointer member = number(2) == 0 ? shape(1 + number(5)) : pathShape();
            member->setAttributeValue(real(0, 8), u"strokeWidth");
            member->setAttributeValue(number(5), u"fillMode");
            members.push_back(std::move(member));
        }
        members.front()->rotateAngle(real(-90, 90));
        return members;
    }

    // An open path of one curve and one line, so that shapes other than the parametric kinds are
    // edited too.
    ElementPointer pathShape() {
        KVBezierPath path;
        path.moveToPoint({real(0, 100), real(0, 100)});
        path.curveToPoint({real(0, 100), real(0, 100)}, {real(0, 100), real(0, 100)},
                          {real(0, 100), real(0, 100)});
        path.lineToPoint({real(0, 100), real(0, 100)});
        return plDatabaseShape::shapeCreateWithKVBezierPath(path, nullptr);
    }

    ElementPointer element() {
        ElementPointer made = makers[size_t(number(int(makers.size())))](*this);
        // Puts the new element on a layer that exists. This and the changes below happen before
        // the manager sees the element, so they belong to the step that adds it and need no undo
        // of their own.
        pw::setStyleLayer(*made->attribute(), layer()->identifier());
        if (number(3) == 0)
            made->setFilterGenerator(chain());
        if (number(3) == 0)
            made->setContentsTransformation(affine());
        return made;
    }

    // Translations, rotations, scalings (a singular one among them) and skews.
    pf::AffineTransform affine() {
        switch (number(5)) {
        case 0: return pf::AffineTransform::translation(real(-30, 30), real(-30, 30));
        case 1: return pf::AffineTransform::rotationByDegrees(real(-180, 180));
        case 2: return pf::AffineTransform::scaling(real(0.2f, 3), real(0.2f, 3));
        // Flattens x to zero and so has no inverse. Undo cannot get back from it by applying an
        // inverse transformation; the earlier state has to be kept.
        case 3: return pf::AffineTransform::scaling(0, 1);
        default: return pf::AffineTransform(1, real(-1, 1), real(-1, 1), 1, real(-5, 5), 0);
        }
    }

    std::shared_ptr<kvFilterGenerator> chain() {
        auto chain = kvFilterGenerator::filterGenerator();
        // These must be names that filterWithName knows, as its result is used below without a
        // null check.
        const char* names[] = {"CIGaussianBlur", "CISepiaTone", "KvAffineScaleFilter"};
        // Zero, one or two filters, with repeats possible, so empty chains are tried as well.
        for (int i = number(3); i > 0; --i) {
            std::shared_ptr<KvFilter> filter = KvFilter::filterWithName(names[number(3)]);
            filter->setDefaults();
            chain->addObject(filter);
        }
        return chain;
    }

    std::shared_ptr<kvGuide> guide() {
        // One of the angles 0, 45, 90 and 135.
        return kvGuide::guideFromPoint({real(0, 500), real(0, 500)}, float(number(4) * 45));
    }

    const char* append() {
        _manager.appendElement(element());
        return "appendElement";
    }

    const char* transform() {
        _manager.transformElement(index(), affine());
        return "transformElement";
    }

    const char* shuffleArray() {
        // Works on a copy of the list: the elements are the same objects in a new order, and the
        // database learns of it through the manager alone.
        std::vector<ElementPointer> elements = database().databaseArray();
        std::shuffle(elements.begin(), elements.end(), _random);
        _manager.setDatabaseArray(elements);
        return "setDatabaseArray";
    }

    const char* styleValue() {
        // Drawn once before the switch so that every case changes a slot in the same way.
        const int i = index();
        switch (number(8)) {
        case 0: _manager.setAttributeValue(real(0, 12), "strokeWidth", i); break;
        case 1: _manager.setAttributeValue(real(0, 1), "opacity", i); break;
        case 2: _manager.setAttributeValue(number(5), "fillMode", i); break;
        case 3: _manager.setAttributeValue(number(16), "blendMode", i); break;
        case 4: _manager.setAttributeValue(number(2) == 1, "hasShadow", i); break;
        // The comparison makes a bool, so the value is passed as a boolean and not as the number 0
        // or 1.
        case 5:
            _manager.setAttributeValue(pf::Color(real(0, 1), real(0, 1), real(0, 1), 1),
                                       "fillColor", i);
            break;
        case 6:
            _manager.setAttributeValue(pf::Point(real(0, 1), real(0, 1)), "gradientStartPoint",
                                       i);
            break;
        // Moves the element to an existing layer by way of its style, where the layer number is
        // kept.
        default: _manager.setAttributeValue(layer()->identifier(), "layer", i); break;
        }
        return "setAttributeValue";
    }

    const char* style() {
        const int i = index();
        // The style is copied before it is changed. Writing to the element's own style would alter
        // the document outside the manager, and no undo step would know of it.
        auto changed = pw::copyOfStyle(*database().getElement(i)->attribute());
        pw::setStyleStrokeWidth(*changed, real(0, 9));
        pw::setStyleDashStyle(*changed, number(3));
        pw::setStyleStartArrow(*changed, int8_t(number(5)));
        _manager.changeAttribute(i, std::move(changed));
        return "changeAttribute";
    }

    const char* extra() {
        // A fresh object, not a copy of the current one: whatever is not set here falls back to
        // its default, and undo has to restore those values too. The sides run from 3 to 10.
        auto changed = std::make_shared<plElementExtra>();
        changed->setPolygonSides(float(3 + number(8)));
        changed->setStarInnerRadius(real(0.1f, 0.9f));
        changed->setRoundRectRadius(real(0, 30));
        _manager.changeElementExtra(index(), changed);
        return "changeElementExtra";
    }

    const char* changeLayer() {
        const int position = number(layerCount());
        // Changes are made on a copy and handed to the manager, for the same reason as in style().
        auto changed = database().layers()[size_t(position)]->copy();
        switch (number(3)) {
        case 0: changed->setVisible(!changed->visible()); break;
        case 1: changed->setLocked(!changed->locked()); break;
        default: changed->setName(QStringLiteral("Renamed %1").arg(number(100))); break;
        }
        _manager.changeLayer(unsigned(position), std::move(changed));
        return "changeLayer";
    }

    const char* addLayer() {
        // The position may equal the layer count, which puts the new layer after the last.
        _manager.addNewLayer(database().layerWithUniqueName(),
                             unsigned(number(layerCount() + 1)));
        return "addNewLayer";
    }

    const char* reverseLayers() {
        std::vector<std::shared_ptr<plLayer>> reversed;
        // The layers are copied while the list is walked backwards, so the new array shares no
        // layer object with the old one.
        for (auto l = database().layers().rbegin(); l != database().layers().rend(); ++l)
            reversed.push_back((*l)->copy());
        _manager.restoreLayerArray(reversed);
        return "restoreLayerArray";
    }

    const char* colorProfile() {
        const auto& profiles = KVColorProfile::colorProfiles();
        std::vector<std::shared_ptr<KVColorProfile>> candidates(profiles.begin(), profiles.end());
        candidates.push_back(KVColorProfile::profileGenericRGB());
        candidates.push_back(KVColorProfile::profileGenericGray());
        candidates.push_back(KVColorProfile::profileGenericCMYK());
        // Drawn from the listed profiles and the three generic ones. An entry can be null and is
        // then skipped; it can also be the current profile.
        auto to = candidates[size_t(number(int(candidates.size())))];
        if (!to)
            return "nothing";
        _manager.changeColorProfileFrom(settings().currentColorProfile(), to);
        return "changeColorProfileFrom";
    }

    std::mt19937 _random;
    plDatabaseManager& _manager;
    pwtest::FakeEditDocument& _document;
};

// Takes manager, document and undo from the shared edit layer fixture; the test below sets them up
// anew for every seed.
class plDatabaseManagerRandomUndoTest : public pwtest::EditLayerTest {};

} // namespace

TEST_F(plDatabaseManagerRandomUndoTest, UndoingAllBringsBackEveryStateAndRedoingAllTheLast) {
    constexpr int Seeds = 20;
    constexpr int Steps = 500;
    for (unsigned seed = 1; seed <= Seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Starts each seed on a fresh document. The framework has already called SetUp() once and
        // will call TearDown() at the end, so this order keeps the calls paired. The edits object
        // comes after it because it refers to the new manager and document.
        TearDown();
        SetUp();
        RandomEdits edits(seed, *manager, *document);
        // states[k] is the state after step k; operations[k] names what step k did.
        std::vector<QByteArray> states{document->archives()};
        // The empty entry stands for the initial state, so both lists have the same length and
        // share their indexes.
        std::vector<std::string> operations{""};
        for (int i = 0; i < Steps; ++i) {
            // The step's number is its undo name. After three recorded steps the size is 4, so the
            // next is named "4"; if that step records nothing, the number is used again for the
            // following attempt.
            const QString name = QString::number(operations.size());
            manager->setUndoActionName(name);
            const char* operation = edits.step();
            // The event is ended before the undo name is read, so that the check below sees the
            // step as finished.
            pwtest::endEvent();
            if (undo().undoActionName() != name)
                continue; // no step: the operation changed nothing, or only the selection
            operations.push_back(operation);
            states.push_back(document->archives());
        }
        // Runs down to 1, as states[k - 1] is the state before step k. If nothing was recorded the
        // loop does not run at all.
        for (size_t k = states.size() - 1; k > 0; --k) {
            SCOPED_TRACE("undoing step " + std::to_string(k) + ", " + operations[k]);
            // Checks the name first: a step that left two undo entries, or none, shows up here
            // before the archives are compared.
            ASSERT_EQ(undo().undoActionName(), QString::number(k));
            ASSERT_TRUE(undo().undo());
            // Fatal on purpose, since after a first difference the earlier states would differ as
            // well; the trace names the operation to blame.
            ASSERT_EQ(document->archives(), states[k - 1]);
        }
        // No entry may be left over once all recorded steps are undone.
        EXPECT_FALSE(undo().canUndo());
        // While redoing, just the names are checked step by step; the archives are compared once,
        // after the last step.
        for (size_t k = 1; k < states.size(); ++k) {
            SCOPED_TRACE("redoing step " + std::to_string(k) + ", " + operations[k]);
            ASSERT_EQ(undo().redoActionName(), QString::number(k));
            ASSERT_TRUE(undo().redo());
        }
        EXPECT_EQ(document->archives(), states.back());
        EXPECT_FALSE(undo().canRedo());
    }
}
