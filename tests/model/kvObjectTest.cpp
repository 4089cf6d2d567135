// Observable model objects: copies through setters, the copyInto class rule, observers with new
// and old values, unknown keys, descriptions and observed list changes.
#include "model/core/kvObject.h"
#include "model/core/MutableArray.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include <gtest/gtest.h>

namespace {

// A model class whose setter does more than store, so copies can be seen to use it.
class Probe : public pw::Model<Probe> {
public:
    static constexpr const char* ClassName = "Probe";
    // The table is built on the first call and shared by all Probe objects. It names the getter
    // and setter for each key, and this is what lets a generic copy go through setRadius.
    static const pw::PropertyTable& properties() {
        static const pw::PropertyTable table{
            pw::property<Probe>("radius", &Probe::radius, &Probe::setRadius),
            pw::property<Probe>("label", &Probe::label, &Probe::setLabel),
        };
        return table;
    }
    float radius() const { return _radius; }
    // Negative radii become 0, while NaN passes the comparison and is stored as given. The counter
    // is raised outside the change itself, once per call, even when the value stays the same.
    void setRadius(float r) {
        changeValueForKey(u"radius", [&] { _radius = r < 0 ? 0 : r; });
        ++setterCalls;
    }
    QString label() const { return _label; }
    void setLabel(const QString& l) {
        changeValueForKey(u"label", [&] { _label = l; });
    }
    int setterCalls = 0;

private:
    float _radius = 1;
    QString _label = "probe";
};

class SubProbe : public pw::Model<SubProbe, Probe> {
public:
    static constexpr const char* ClassName = "SubProbe";
    // The base class's table goes in first and depth after it. Without that first part a copy of a
    // SubProbe would lose its radius and label.
    static const pw::PropertyTable& properties() {
        static const pw::PropertyTable table{
            Probe::properties(),
            {pw::property<SubProbe>("depth", &SubProbe::depth, &SubProbe::setDepth)}};
        return table;
    }
    int depth() const { return _depth; }
    void setDepth(int d) {
        changeValueForKey(u"depth", [&] { _depth = d; });
    }

private:
    int _depth = 0;
};

// No keys at all: a copy is a default object of the same class.
class Keyless : public pw::Model<Keyless> {
public:
    static constexpr const char* ClassName = "Keyless";
    static const pw::PropertyTable& properties() {
        static const pw::PropertyTable table;
        return table;
    }
    // Stands outside the property table, so a copy made from the keys cannot carry it.
    int unlisted = 7;
};

// Keeps the notices in the order they arrive. The key is turned into a QString because a view
// might not outlive the call that delivers it.
struct Recorder : pw::Observer {
    struct Told {
        QString key;
        pw::Change change;
        void* context;
    };
    std::vector<Told> told;
    void observeValueForKeyPath(QStringView keyPath, pw::Observable&, const pw::Change& change,
                                void* context) override {
        told.push_back({keyPath.toString(), change, context});
    }
};

} // namespace

TEST(kvObject, CopyGoesThroughTheSetters) {
    Probe original;
    original.setRadius(4);
    original.setLabel("four");
    // setRadius(4) has already raised the counter to 1. Without this reset a copy made member by
    // member would also show 1 and could not be told from one that called the setter.
    original.setterCalls = 0;

    std::unique_ptr<Probe> copy = original.copy();
    EXPECT_EQ(copy->radius(), 4.0f);
    EXPECT_EQ(copy->label(), "four");
    EXPECT_EQ(copy->setterCalls, 1);
    EXPECT_NE(copy.get(), &original);

    SubProbe sub;
    sub.setDepth(3);
    sub.setRadius(2);
    // The copy is asked for through the base type on purpose: the result must still be a SubProbe
    // with its depth, not a Probe cut off at the base.
    const Probe& asBase = sub;
    std::unique_ptr<kvObject> subCopy = asBase.copyObject();
    auto* typed = dynamic_cast<SubProbe*>(subCopy.get());
    ASSERT_NE(typed, nullptr) << "a copy has the dynamic class of its original";
    EXPECT_EQ(typed->depth(), 3);
    EXPECT_EQ(typed->radius(), 2.0f);
}

TEST(kvObject, CopyOfAKeylessObjectIsADefaultObjectOfItsClass) {
    Keyless original;
    original.unlisted = 99;
    std::unique_ptr<kvObject> copy = original.copyObject();
    ASSERT_NE(dynamic_cast<Keyless*>(copy.get()), nullptr);
    // The original holds 99, so 7 can only come from a freshly constructed object.
    EXPECT_EQ(static_cast<Keyless&>(*copy).unlisted, 7);
    EXPECT_STREQ(copy->className(), "Keyless");
}

TEST(kvObject, CopyIntoOnlyFromTheTargetsClassOrASubclass) {
    // Makes a new source for each case, with all three keys away from their defaults so that a
    // copied value can be recognised.
    auto changedSub = [] {
        auto s = std::make_unique<SubProbe>();
        s->setRadius(9);
        s->setLabel("changed");
        s->setDepth(5);
        return s;
    };
    struct Case {
        const char* name;
        std::unique_ptr<kvObject> source;
        std::unique_ptr<kvObject> target;
        bool copies;
    };
    // The cases own their objects through unique_ptr and cannot be copied out of an initialiser
    // list, so they are moved in one at a time.
    std::vector<Case> cases;
    cases.push_back({"same class", changedSub(), std::make_unique<SubProbe>(), true});
    cases.push_back({"subclass into base", changedSub(), std::make_unique<Probe>(), true});
    {
        auto base = std::make_unique<Probe>();
        base->setRadius(9);
        // Refused although SubProbe has both of Probe's keys: the rule looks at the classes, not
        // at whether the keys would fit.
        cases.push_back(
            {"base into subclass", std::move(base), std::make_unique<SubProbe>(), false});
    }
    {
        auto extra = std::make_unique<plElementExtra>();
        extra->setPolygonSides(8);
        cases.push_back({"unrelated class", std::move(extra), std::make_unique<plLayer>(), false});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The description holds the value of each listed key, so comparing it before and after is
        // enough to show that a refused copy wrote nothing.
        const QString before = c.target->description();
        c.source->copyInto(*c.target);
        if (!c.copies) {
            EXPECT_EQ(c.target->description(), before);
            continue;
        }
        // The target is known here just as a kvObject, so its values are read by key. Depth is
        // left out because the base-class target has no such key.
        EXPECT_EQ(c.target->valueForKey(u"radius").value<float>(), 9.0f);
        EXPECT_EQ(c.target->valueForKey(u"label").value<QString>(), "changed");
    }
}

TEST(kvObject, ObserversReceiveWhatTheyAskedFor) {
    struct Case {
        const char* name;
        unsigned options;
        pw::Value expectedNew;
        pw::Value expectedOld;
    };
    // "Layer" is the name a new layer starts with and "Ink" the one it is given. A value that was
    // not asked for arrives as an empty Value, and with no options at all the notice itself still
    // comes.
    const Case cases[] = {
        {"new and old", pw::ObservingOptionNew | pw::ObservingOptionOld, pw::Value(QString("Ink")),
         pw::Value(QString("Layer"))},
        {"new only", pw::ObservingOptionNew, pw::Value(QString("Ink")), pw::Value()},
        {"old only", pw::ObservingOptionOld, pw::Value(), pw::Value(QString("Layer"))},
        {"neither", 0, pw::Value(), pw::Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plLayer layer;
        Recorder recorder;
        // Its value is never read. The address serves as a token that must come back unchanged
        // with the notice.
        int context = 0;
        layer.addAttributeObserver(&recorder, c.options, &context);
        layer.setName("Ink");
        ASSERT_EQ(recorder.told.size(), 1u);
        EXPECT_EQ(recorder.told[0].key, "name");
        EXPECT_EQ(recorder.told[0].change.kind, pw::ChangeKind::Setting);
        EXPECT_EQ(recorder.told[0].change.newValue, c.expectedNew);
        EXPECT_EQ(recorder.told[0].change.oldValue, c.expectedOld);
        EXPECT_EQ(recorder.told[0].context, &context);
        // The second rename after this must leave the count at 1, which shows that removal covers
        // the key that was heard before.
        layer.removeAttributeObserver(&recorder);
        layer.setName("Gone");
        EXPECT_EQ(recorder.told.size(), 1u);
    }
}

TEST(kvObject, EverySetterOfAListedKeyIsHeardAndCopiesAreNotObserved) {
    plElementExtra extra;
    Recorder recorder;
    extra.addAttributeObserver(&recorder, pw::ObservingOptionNew | pw::ObservingOptionOld, nullptr);
    extra.setRoundRectRadius(1);
    extra.setRoundRectMaxRadius(2);
    extra.setPolygonSides(3);
    extra.setStarSides(4);
    extra.setStarInnerRadius(0.5f);
    ASSERT_EQ(recorder.told.size(), 5u);
    // The five setters were called in the order of the key list, so notice i must carry key i.
    // Swapping two calls above would break this check.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(recorder.told[i].key, extra.keyPaths()[qsizetype(i)]);
    // 5 is the number of sides a new object has, so the old value was taken before the setter
    // stored 3.
    EXPECT_EQ(recorder.told[2].change.oldValue.value<float>(), 5.0f);
    EXPECT_EQ(recorder.told[2].change.newValue.value<float>(), 3.0f);

    std::unique_ptr<plElementExtra> copy = extra.copy();
    copy->setStarSides(9);
    plElementExtra assigned;
    // Assignment copies the values but not the observers, like copy() above. The count stays at 5
    // even though both other objects are changed afterwards.
    assigned = extra;
    assigned.setStarSides(10);
    EXPECT_EQ(recorder.told.size(), 5u);
    // The recorder is destroyed before extra, being declared later, so it has to be taken off
    // first or extra would hold a dangling pointer.
    extra.removeAttributeObserver(&recorder);
}

TEST(kvObject, ManualNoticesNestAndObserversMayLeaveWhileTold) {
    plLayer layer;
    // Removes itself on the first notice it gets.
    struct Leaver : pw::Observer {
        int told = 0;
        void observeValueForKeyPath(QStringView key, pw::Observable& object, const pw::Change&,
                                    void*) override {
            ++told;
            // The object's set of observers changes here while it is telling them. The recorder,
            // registered after this one, must still get its notice.
            object.removeObserver(this, key);
        }
    } leaver;
    Recorder recorder;
    layer.addObserver(&leaver, "name", 0, nullptr);
    layer.addObserver(&recorder, "name", pw::ObservingOptionNew | pw::ObservingOptionOld, nullptr);

    // Two manual pairs surround the setter's own, which makes three notices. All three old values
    // are taken before the store and all three new ones after it, so each notice says "Layer" to
    // "inner", the outer ones included.
    layer.willChangeValueForKey(u"name");
    layer.willChangeValueForKey(u"name");
    layer.setName("inner"); // its own pair, inside the manual ones
    layer.didChangeValueForKey(u"name");
    layer.didChangeValueForKey(u"name");
    layer.didChangeValueForKey(u"name"); // unpaired: tells nobody

    // Three changes were announced, but the leaver was gone after the first.
    EXPECT_EQ(leaver.told, 1);
    ASSERT_EQ(recorder.told.size(), 3u);
    for (const auto& t : recorder.told) {
        EXPECT_EQ(t.change.oldValue, pw::Value(QString("Layer")));
        EXPECT_EQ(t.change.newValue, pw::Value(QString("inner")));
    }
    layer.removeObserver(&recorder, u"name");
}

TEST(kvObject, UnknownKeysReadAsNone) {
    plLayer layer;
    plElementExtra extra;
    kvObject base;
    // Covers a key no class has, a key in the wrong case, an empty key and an object of the base
    // class, which lists no keys at all.
    const std::pair<const kvObject*, const char16_t*> cases[] = {
        {&layer, u"colour"}, {&layer, u"Name"}, {&extra, u""}, {&base, u"name"}};
    for (const auto& [object, key] : cases) {
        SCOPED_TRACE(QString::fromUtf16(key).toStdString());
        EXPECT_TRUE(object->valueForKey(key).isNone());
    }
    layer.setValueForKey(u"colour", pw::Value(3)); // ignored, not an error
    EXPECT_EQ(layer.description(), plLayer().description());
}

TEST(kvObject, DescriptionsListTheKeysInOrder) {
    plLayer layer;
    // The largest 32-bit unsigned number: printed through a signed type it would show as -1.
    layer.setIdentifier(4294967295u);
    EXPECT_EQ(layer.description(),
              "[plLayer] name=Layer visible=1 identifier=4294967295 locked=0 ");
    // This second form has no separator between entries, so a value runs straight into the next
    // key, as in "25roundRectMaxRadius". The spaced form above ends in a blank. Both are compared
    // to the letter.
    EXPECT_EQ(plElementExtra().descriptionForKeyPaths(),
              "roundRectRadius: 25roundRectMaxRadius: 20polygonSides: 5starSides: "
              "5starInnerRadius: 0.3");
}

TEST(MutableArray, ListChangesAreToldWithKindIndexAndElements) {
    pw::Observable owner;
    // The first layer keeps the default name "Layer"; with "Bottom" after it the two can be told
    // apart in the notices.
    std::vector<plLayer> layers(2);
    layers[1].setName("Bottom");
    Recorder recorder;
    owner.addObserver(&recorder, "layers", pw::ObservingOptionNew | pw::ObservingOptionOld, nullptr);
    // The list works on the vector itself and announces changes in the owner's name, so the
    // observer is registered on the owner and the vector shows the result at the end.
    pw::MutableArray<plLayer> list(owner, "layers", layers);

    plLayer top;
    top.setName("Top");
    // The list is now Top, Layer, Bottom. The indexes below count from this state: 2 is Bottom,
    // and after its replacement index 1 is Layer, which leaves Top and Renamed.
    list.insert(0, top);
    // A copy of the element, so renaming it tells nobody. The list hears of the new name through
    // replace.
    plLayer renamed = list.at(2);
    renamed.setName("Renamed");
    list.replace(2, renamed);
    list.remove(1);

    ASSERT_EQ(recorder.told.size(), 3u);
    // A value without a list gives no names. That is how the missing old value of an insertion and
    // the missing new value of a removal match the empty lists expected below.
    auto names = [](const pw::Value& v) {
        QStringList out;
        if (const auto* list = v.getIf<pw::ValueList>())
            for (const pw::Value& e : *list)
                out << e.getIf<plLayer>()->name();
        return out;
    };
    struct Expected {
        pw::ChangeKind kind;
        int index;
        QStringList oldNames, newNames;
    };
    const Expected expected[] = {
        {pw::ChangeKind::Insertion, 0, {}, {"Top"}},
        {pw::ChangeKind::Replacement, 2, {"Bottom"}, {"Renamed"}},
        {pw::ChangeKind::Removal, 1, {"Layer"}, {}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const pw::Change& c = recorder.told[i].change;
        EXPECT_EQ(recorder.told[i].key, "layers");
        EXPECT_EQ(c.kind, expected[i].kind);
        // Each call changes one element, so a notice carries one index, valid at the moment of
        // that change.
        EXPECT_EQ(c.indexes, std::vector<int>{expected[i].index});
        EXPECT_EQ(names(c.oldValue), expected[i].oldNames);
        EXPECT_EQ(names(c.newValue), expected[i].newNames);
    }
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].name(), "Top");
    EXPECT_EQ(layers[1].name(), "Renamed");
    owner.removeObserver(&recorder, u"layers");
}
