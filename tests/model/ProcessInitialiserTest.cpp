// The process set-up every program starts with: archive classes of every layer, dash patterns,
// the program's own filters.
#include "model/core/ProcessInitialiser.h"

#include "geometry/KVBezierPath.h"
#include "model/style/dashPatternTable.h"
#include "model/core/kvObject.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/filters/FilterRegistry.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

namespace {

// A model object holding a path, as a path shape does. Only this class is registered by the
// test, as its own layer would register it; the path inside relies on the process set-up.
class PathHolder : public pw::Model<PathHolder> {
public:
    static constexpr const char* ClassName = "PathHolder";
    static const pw::PropertyTable& properties() {
        static const pw::PropertyTable table;
        return table;
    }

    PathHolder() = default;
    explicit PathHolder(pf::KeyedUnarchiver& coder)
        : Model(coder), path(coder.decodeObjectOfClass<KVBezierPath>("Path")) {}
    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeObject(path, "Path");
    }

    std::shared_ptr<KVBezierPath> path;
};

TEST(ProcessInitialiser, AModelObjectHoldingAPathUnarchives) {
    pw::initialiseProcess(); // the test program started with it; again changes nothing
    pf::CodingRegistry::registerClass<PathHolder>(PathHolder::ClassName);
    PathHolder holder;
    holder.path = std::make_shared<KVBezierPath>(
        KVBezierPath::bezierPathFromStringPathDescrition("M 1 2 L 3 4 C 5 6 7 8 9 10 Z"));

    QString error;
    const auto back = pwtest::objectOrNull(
        pf::KeyedUnarchiver::unarchiveObjectOfClass<PathHolder>(holder.packed()), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_TRUE(back->path);
    EXPECT_EQ(*back->path, *holder.path);
}

TEST(ProcessInitialiser, EveryLayersClassesAndTheProcessTablesAreReady) {
    const std::vector<DashPattern> patterns = dashPatternTable();
    pw::initialiseProcess();
    EXPECT_EQ(dashPatternTable(), patterns);
    EXPECT_GE(patterns.size(), 4u); // filled from the program's resource

    for (const char* name : {"AttributedString", "CIFilter", "KVBezierPath", "KVColor", "KVImage",
                             "KvFilter", "kvFilterGenerator", "plAttribute", "plLayer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pf::CodingRegistry::isRegistered(name));
    }
    for (const char* name : {"KvAffineRotationFilter", "KvAffineScaleFilter",
                             "KvAffineTranslationFilter", "KvMaskToImageTransparency"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pf::FilterRegistry::isRegistered(name));
    }
}

} // namespace
