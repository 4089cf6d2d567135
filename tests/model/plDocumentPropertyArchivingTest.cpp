// The settings' archive: 35 keys in order, a full round trip, older archives, the page taken from
// the page set-up, and hostile archives read into sound settings or refused.
#include "model/color/KVColorProfile.h"
#include "model/units/DefaultLengthUnit.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "tests/model/ForgedArchive.h"
#include "tests/model/SettingsFixture.h"
#include "tests/support/ResultValue.h"

#include <plist/plist.h>

#include <cstring>
#include <functional>
#include <limits>

namespace {

// Writes settings records into archives, intact or with chosen keys forged, reads them back and
// asserts either the resulting record or the error. The fixture's read() turns a refused archive
// into null plus an error text, while overwritten() starts from a complete archive of a new record
// so that a test changes only the keys it is about. Reading also sets the default length unit,
// which lives outside the record, so tests that check it set a different unit first. The plist
// library is used directly just to see the keys and their order.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

class SettingsArchive : public pwtest::SettingsTest {
protected:
    std::shared_ptr<plDocumentProperty> read(const QByteArray& data, QString* error = nullptr) {
        return pwtest::objectOrNull(
            pf::KeyedUnarchiver::unarchiveObjectOfClass<plDocumentProperty>(data), error);
    }
    // The archive of new settings with `change` written over their keys.
    static QByteArray overwritten(std::function<void(pf::KeyedArchiver&)> change) {
        return pwtest::forgedArchive("plDocumentProperty", [change](pf::KeyedArchiver& c) {
            // The full set of keys goes first, because a key encoded again replaces the earlier
            // value; in the other order the defaults would win.
            plDocumentProperty().encodeWithCoder(c);
            change(c);
        });
    }
};

// The keys of the archive's root object, in the order they were written, without "$class".
QStringList rootKeys(const QByteArray& data) {
    plist_t plist = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &plist);
    QStringList keys;
    uint64_t uid = 0;
    // In a keyed archive "$top" refers to the root by a UID, which is an index into the "$objects"
    // array. The dictionary found there holds the object's own keys.
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(plist, "$top"), "root"), &uid);
    plist_t object = plist_array_get_item(plist_dict_get_item(plist, "$objects"), uint32_t(uid));
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(object, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(object, it, &key, &value);
        // The library signals the end of the dictionary with a null key.
        if (!key)
            break;
        // "$class" is the archiver's reference to the class record and not a setting.
        if (std::strcmp(key, "$class") != 0)
            keys << key;
        // The key is a copy that the caller must free, while the value still belongs to the tree.
        free(key);
    }
    // The iterator is the caller's to free. Freeing the root node then releases the nodes reached
    // from it, `object` included.
    free(it);
    plist_free(plist);
    return keys;
}

std::shared_ptr<KVColorProfile> namedProfile(const char16_t* name, uint32_t space) {
    KVColorProfile::IterateData data;
    data.space = space;
    // The name carries its terminating zero as a character of its own, so "My RGB" is stored as 7
    // units.
    data.unicodeName = std::u16string(name) + u'\0';
    return KVColorProfile::profileWithIterateData(data);
}

// Every value different from a new record's.
void changeEverything(plDocumentProperty& s) {
    // A value left equal to its default would let a round trip pass even if its key were never
    // read, so a setting added to the record needs a line in this function too.
    s.setGridSize(12.5f);
    s.setGridAngularStep(36);
    s.setSteps(4);
    s.setDrawGrid(true);
    s.setSnapToGrid(true);
    s.setDrawOnTop(true);
    s.setPageOrigin(3);
    s.setDrawMargin(1);
    s.setGridColor(pf::Color(0.2f, 0.4f, 0.6f, 0.8f));
    s.setCurrentUnit(pw::LengthUnit::Millimetres);
    s.setSnapAngle(0.1f);
    s.setCustomDocumentSize(true);
    s.setDocumentWidth(1000);
    s.setDocumentHeight(500);
    s.setLeftMargin(1);
    s.setTopMargin(2);
    s.setRightMargin(3);
    s.setBottomMargin(4);
    s.setGridOrigin({0.25f, 0.75f});
    s.setGridType(1);
    s.setSnapToBorder(false);
    s.setSnapToMargin(true);
    s.setSnapToCenter(false);
    s.setSnapToShapeVertex(true);
    s.setSnapToShapeEdge(true);
    s.setSnapAlignVertex(true);
    s.setSmartSnap(false);
    s.setShowGuide(false);
    s.setShowPathTip(false);
    s.setLockGuide(true);
    // The three profiles differ in colour space, matching the three keys ColorProfileRGB,
    // ColorProfileGray and ColorProfileCMYK.
    s.replaceCurrentColorProfile(*namedProfile(u"My RGB", KVColorProfile::SpaceRGB));
    s.replaceCurrentColorProfile(*namedProfile(u"My Gray", KVColorProfile::SpaceGray));
    s.replaceCurrentColorProfile(*namedProfile(u"My CMYK", KVColorProfile::SpaceCMYK));
    pf::PrintInfo printInfo;
    // The paper differs from the custom size of 1000 by 500 set above, so a reader that took the
    // page from the wrong source would show up.
    printInfo.setPaperSize({842, 595});
    printInfo.setOrientation(pf::PrintInfo::LandscapeOrientation);
    s.setPrintInfo(printInfo);
    s.setGuideDatabase({kvGuide::guideFromPoint({1, 2}, 30), kvGuide::guideFromPoint({3, 4}, 0),
                        kvGuide::guideFromPoint({5, 6}, 90)});
    // Marking the middle guide invalid makes the saved list shorter and moves the third guide to
    // place 1 on reading.
    s.guideDatabase()[1]->setValid(false);
}

} // namespace

TEST_F(SettingsArchive, ThirtyFiveKeysRoundTrip) {
    plDocumentProperty s;
    changeEverything(s);
    const QByteArray data = s.packed();
    // Whole lists are compared, so a key that is added, dropped or moved fails here.
    EXPECT_EQ(rootKeys(data),
              QStringList({"GridSize",          "GridAngularStep",  "Steps",
                           "DrawGrid",          "SnapToGrid",       "DrawOnTop",
                           "PageOrigin",        "DrawMargin",       "GridColor",
                           "CurrentUnit",       "SnapAngle",        "DocumentSize",
                           "LeftMargin",        "TopMargin",        "RightMargin",
                           "BottomMargin",      "GridOrigin",       "GridType",
                           "SnapToBorder",      "SnapToMargin",     "SnapToCenter",
                           "SnapToShapeVertex", "SnapToShapeEdge",  "SnapAlignVertex",
                           "SmartSnap",         "ShowGuide",        "ShowPathTip",
                           "LockGuide",         "ColorSpace",       "ColorProfileRGB",
                           "ColorProfileCMYK",  "ColorProfileGray", "CustomDocumentSize",
                           "PrintInfo",         "GuideDatabase"}));
    // Points are set first, so the millimetres found after reading can only come from the archive.
    pw::DefaultLengthUnit::instance().setUnit(pw::LengthUnit::Points);
    QString error;
    const auto r = read(data, &error);
    ASSERT_NE(r, nullptr) << error.toStdString();
    EXPECT_EQ(defaultUnit(), pw::LengthUnit::Millimetres) << "reading sets the default unit";

    // Every listed key but the guide list (whose objects are new) and the profile (a shared
    // object found by name) reads back equal.
    for (const QString& key : s.keyPaths()) {
        if (key == "guideDatabase" || key == "currentColorProfile")
            continue;
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(r->valueForKey(key), s.valueForKey(key))
            << r->valueForKey(key).description().toStdString();
    }
    // Profiles are compared by name, as the loop above leaves the profile object out.
    EXPECT_EQ(r->selectedColorProfileNames(), s.selectedColorProfileNames());
    EXPECT_EQ(r->documentSize(), pf::Size(1000, 500)) << "a custom size stays";
    EXPECT_EQ(r->leftMargin(), 1.0f);
    ASSERT_EQ(r->guideDatabase().size(), 2u) << "deleted guides are not saved";
    EXPECT_EQ(r->guideDatabase()[0]->line(), s.guideDatabase()[0]->line());
    EXPECT_EQ(r->guideDatabase()[1]->line(), s.guideDatabase()[2]->line());
    const auto* sub = r->gridManager().subGrid();
    ASSERT_NE(sub, nullptr);
    // No key holds a grid, so reading has to rebuild it from step, origin and type. Snapping one
    // point through both records compares the results.
    EXPECT_EQ(r->gridManager().snapPoint({252, 378}), s.gridManager().snapPoint({252, 378}));
}

TEST_F(SettingsArchive, OlderArchivesKeepTheFourFlagsDefaults) {
    // The four flags are set to the opposite of their defaults, so a value that leaked through
    // from this record would be noticed.
    plDocumentProperty changed;
    changed.setSmartSnap(false);
    changed.setShowPathTip(false);
    changed.setShowGuide(false);
    changed.setLockGuide(true);
    // Written as an archive from before the four flags: every other key, none of these.
    const QByteArray older = pwtest::forgedArchive("plDocumentProperty", [&](auto& c) {
        changed.encodeWithCoder(c);
        // Encoding the record wrote real values under these keys; the null replaces them, and the
        // reader then treats the key as absent.
        for (const char* key : {"SmartSnap", "ShowPathTip", "ShowGuide", "LockGuide"})
            c.encodeObject(nullptr, key); // the null, which yields no object
    });
    const auto fromOlder = read(older);
    ASSERT_NE(fromOlder, nullptr);
    EXPECT_TRUE(fromOlder->smartSnap());
    EXPECT_TRUE(fromOlder->showPathTip());
    EXPECT_TRUE(fromOlder->showGuide());
    EXPECT_FALSE(fromOlder->lockGuide());
    // An archive without any key still reads: what is missing keeps the value of a new record.
    const auto bare = read(pwtest::forgedArchive("plDocumentProperty", [](auto&) {}));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->smartSnap() && bare->showPathTip() && bare->showGuide());
    EXPECT_FALSE(bare->lockGuide());

    // The counterpart to the cases above: with the keys present, the stored values win over the
    // defaults.
    const auto fromNewer = read(changed.packed());
    ASSERT_NE(fromNewer, nullptr);
    EXPECT_FALSE(fromNewer->smartSnap() || fromNewer->showPathTip() || fromNewer->showGuide());
    EXPECT_TRUE(fromNewer->lockGuide());

    QString error;
    // A missing flag is accepted, but one of the wrong type refuses the whole archive, and the
    // error names the key.
    EXPECT_EQ(read(overwritten([](auto& c) { c.encodeString("yes", "ShowGuide"); }), &error),
              nullptr);
    EXPECT_TRUE(error.contains("ShowGuide")) << error.toStdString();
}

TEST_F(SettingsArchive, WithoutCustomSizeThePageComesFromThePageSetUp) {
    pf::PrintInfo a4;
    a4.setPaperSize({595, 842});
    a4.setImageablePageBounds({10, 20, 500, 800});
    const auto fromPrintInfo = read(overwritten([&](pf::KeyedArchiver& c) {
        // These values contradict the page set-up on purpose. The custom size flag is off in a new
        // record, so both must give way to the paper size and the imageable bounds.
        c.encodeSize({1000, 500}, "DocumentSize");
        c.encodeFloat(99, "LeftMargin");
        c.encodeObject(std::make_shared<pf::PrintInfo>(a4), "PrintInfo");
    }));
    ASSERT_NE(fromPrintInfo, nullptr);
    EXPECT_EQ(fromPrintInfo->documentSize(), pf::Size(595, 842));
    EXPECT_EQ(fromPrintInfo->documentMargin(), pf::Rect(10, 20, 500, 800));
    EXPECT_EQ(fromPrintInfo->printInfo().paperSize(), pf::Size(595, 842));

    // No page set-up at all keeps the one the new record copied.
    const auto withoutPrintInfo = read(pwtest::forgedArchive("plDocumentProperty", [](auto& c) {
        // With no custom size flag in the archive, this size is ignored as well, and the page is
        // the 612 by 792 of the set-up kept.
        c.encodeSize({1000, 500}, "DocumentSize");
    }));
    ASSERT_NE(withoutPrintInfo, nullptr);
    EXPECT_EQ(withoutPrintInfo->printInfo().paperSize(), testPrintInfo().paperSize());
    EXPECT_EQ(withoutPrintInfo->documentSize(), pf::Size(612, 792));
}

TEST_F(SettingsArchive, HostileValuesGiveSoundSettings) {
    // `grid` tells whether a main grid is expected from the values. `colorSpace` and `unit` are
    // the numbers expected after being brought into range: colour space 9 becomes 2 and -4 becomes
    // 0, unit 77 becomes 4 and -1 becomes 0.
    const struct {
        const char* what;
        std::function<void(pf::KeyedArchiver&)> change;
        bool grid;
        int colorSpace, unit;
    } cases[] = {
        {"step NaN", [](auto& c) { c.encodeFloat(NaN, "GridSize"); }, false, 0, 0},
        {"step infinite", [](auto& c) { c.encodeFloat(Inf, "GridSize"); }, false, 0, 0},
        {"step 0", [](auto& c) { c.encodeFloat(0, "GridSize"); }, false, 0, 0},
        {"sub-steps NaN", [](auto& c) { c.encodeFloat(NaN, "Steps"); }, false, 0, 0},
        {"sub-steps beyond an int", [](auto& c) { c.encodeFloat(3e9f, "Steps"); }, false, 0, 0},
        {"sub-steps below 1", [](auto& c) { c.encodeFloat(0.5f, "Steps"); }, false, 0, 0},
        {"radial with negative rays",
         [](auto& c) {
             // The angular step counts for the radial type, so the type has to be written along
             // with it for the negative value to matter.
             c.encodeInt32(1, "GridType");
             c.encodeInt32(-24, "GridAngularStep");
         },
         false, 0, 0},
        {"origin NaN",
         [](auto& c) {
             c.encodePoint({NaN, NaN}, "GridOrigin");
         },
         false, 0, 0},
        {"colour space 9", [](auto& c) { c.encodeInt32(9, "ColorSpace"); }, true, 2, 0},
        {"colour space -4", [](auto& c) { c.encodeInt32(-4, "ColorSpace"); }, true, 0, 0},
        {"unit 77", [](auto& c) { c.encodeInt32(77, "CurrentUnit"); }, true, 0, 4},
        {"unit -1", [](auto& c) { c.encodeInt32(-1, "CurrentUnit"); }, true, 0, 0},
        {"page size NaN with a custom size",
         [](auto& c) {
             // Without this flag the size would come from the page set-up and the NaN would play
             // no part.
             c.encodeBool(true, "CustomDocumentSize");
             c.encodeSize({NaN, 10}, "DocumentSize");
         },
         true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects -1, so a match further down proves that reading set the default unit.
        pw::DefaultLengthUnit::instance().setUnit(-1);
        QString error;
        const auto s = read(overwritten(c.change), &error);
        ASSERT_NE(s, nullptr) << error.toStdString();
        EXPECT_EQ(s->gridManager().grid() != nullptr, c.grid);
        EXPECT_EQ(s->colorSpace(), c.colorSpace);
        EXPECT_EQ(s->currentUnit(), c.unit);
        EXPECT_EQ(defaultUnit(), c.unit);
        EXPECT_TRUE(std::isfinite(s->documentSize().width));
        pf::BitmapSurface page(32, 32);
        // Grid drawing is off in a new record. It is turned on so that the drawing call below is
        // made with it enabled, with or without a grid.
        s->setDrawGrid(true);
        s->gridManager().drawGrid(page.context(), {0, 0, 612, 792});
        // The point (1, 1) lies off the default grid, so it moves exactly when there is a grid and
        // comes back unchanged when there is none.
        EXPECT_EQ(s->gridManager().snapPoint({1, 1}) == pf::Point(1, 1), !c.grid);
    }

    // A step too small for ints at this page: a grid, but nothing is snapped or drawn.
    const auto tiny = read(overwritten([](auto& c) { c.encodeFloat(1e-30f, "GridSize"); }));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->gridManager().snapPoint({310, 390}), pf::Point(310, 390));
    pf::BitmapSurface page(32, 32);
    EXPECT_EQ(tiny->gridManager().drawGrid(page.context(), {0, 0, 612, 792}), 0);

    QString error;
    // A number out of range is put right, but a string under a number's key is refused, even one
    // that spells a number.
    EXPECT_EQ(read(overwritten([](auto& c) { c.encodeString("25", "GridSize"); }), &error),
              nullptr);
    EXPECT_TRUE(error.contains("GridSize")) << error.toStdString();
    // A guide can be archived, yet it is not the class expected under this key, so the type check
    // refuses it.
    EXPECT_EQ(
        read(overwritten([](auto& c) { c.encodeObject(std::make_shared<kvGuide>(), "PrintInfo"); }),
             &error),
        nullptr);
    EXPECT_TRUE(error.contains("PrintInfo")) << error.toStdString();
    // 1LL << 40 is 1099511627776 and does not fit an int, so it is refused, whereas the 9 above
    // fits and is brought into range.
    EXPECT_EQ(read(overwritten([](auto& c) { c.encodeInt64(1LL << 40, "ColorSpace"); }), &error),
              nullptr)
        << "out of int range";
}

namespace {

// Kept at file level because Qt takes a plain function as message handler, which cannot capture a
// test's locals.
QStringList logged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

std::shared_ptr<pf::Coding> forgedGuide(double ox, double oy, double vx, double vy) {
    // Writes raw numbers under the class name kvGuide, so an archive can hold a zero or NaN
    // direction without building a guide from it.
    return std::make_shared<pwtest::Forged>("kvGuide", [=](pf::KeyedArchiver& c) {
        c.encodeDouble(ox, "LineOriginX");
        c.encodeDouble(oy, "LineOriginY");
        c.encodeDouble(vx, "LineVersorX");
        c.encodeDouble(vy, "LineVersorY");
    });
}

} // namespace

TEST_F(SettingsArchive, GuidesWithoutAUsableLineAreDroppedAndLogged) {
    // The second guide has no direction, the third a NaN direction and the fourth a NaN origin:
    // these three are dropped. The first and the fifth stay, although the fifth's direction has
    // length 2.
    const std::vector<std::shared_ptr<pf::Coding>> guides = {
        forgedGuide(0, 10, 1, 0),  forgedGuide(5, 5, 0, 0), forgedGuide(5, 5, NaN, 1),
        forgedGuide(NaN, 5, 0, 1), forgedGuide(0, 0, 0, 2),
    };
    // The list outlives a test, so lines from an earlier run would upset the count below.
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const auto s = read(overwritten([&](auto& c) { c.encodeArray(guides, "GuideDatabase"); }));
    // The handler applies to the whole process. It is put back before the assertions because a
    // failing ASSERT leaves the test at once and would leave the capture installed.
    qInstallMessageHandler(previous);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->guideDatabase().size(), 2u);
    EXPECT_EQ(s->guideDatabase()[0]->line(), EULine2d({0, 10}, {1, 0}));
    // The fifth guide's direction (0, 2) compares equal to the unit direction (0, 1).
    EXPECT_EQ(s->guideDatabase()[1]->line(), EULine2d({0, 0}, {0, 1}));
    // The point is 90 from the horizontal guide at y 10 and 100 from the vertical one at x 0, too
    // far to pick either.
    EXPECT_EQ(s->pickGuide({100, 100}), pw::NotFound) << "nothing snaps or picks everywhere";
    // The dropped guides are reported together in one message that gives their number.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("3 guide(s)")) << logged[0].toStdString();

    QString error;
    // A guide with bad numbers is merely left out, but an object of another class in the list
    // refuses the whole archive.
    EXPECT_EQ(
        read(overwritten([](auto& c) {
                 c.encodeArray(
                     std::vector<std::shared_ptr<pf::PrintInfo>>{std::make_shared<pf::PrintInfo>()},
                     "GuideDatabase");
             }),
             &error),
        nullptr);
    EXPECT_TRUE(error.contains("GuideDatabase")) << error.toStdString();
}
