// Result: a value or a failure's message, and the moves and conversions callers lean on.
#include "platform/services/Result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises a type that holds either a value or a failure's message, mostly through two small
// functions that return one as a caller's code would. Bad input becomes a Failure that converts
// implicitly to the result, and the tests read error() only where the result is a failure.
pf::Result<int> parsed(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt gives 0 for bad text too, so only the flag tells it from a real "0".
    if (!ok)
        return pf::Failure{QStringLiteral("“%1” is not a number").arg(text)};
    return number;
}

pf::Result<void> checked(int number) {
    if (number < 0)
        return pf::Failure{QStringLiteral("negative")};
    return {};
}

TEST(Result, HoldsTheValueOrTheMessage) {
    const auto good = parsed(QStringLiteral("42"));
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(good.value(), 42);

    const auto bad = parsed(QStringLiteral("x"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), QStringLiteral("“x” is not a number"));
}

TEST(Result, VoidIsSuccessOrMessage) {
    EXPECT_TRUE(checked(1).ok());
    const auto refused = checked(-1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), QStringLiteral("negative"));
}

TEST(Result, MovesAMoveOnlyValueOut) {
    pf::Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(*made.value(), 7);
    // The rvalue call lets the pointer move out, since a unique_ptr cannot be copied.
    const std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 7);
}

TEST(Result, AnEmptyMessageIsStillAFailure) {
    // Success must not be judged by whether the message is empty.
    const pf::Result<QString> failed = pf::Failure{};
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().isEmpty());
}

} // namespace
