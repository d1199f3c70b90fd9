// The budget of the results kept open between answers: charged by plan, the oldest released first
// (their holders told), a result larger than the whole budget released at once.
#include "gateway/keptresults.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrel::gateway;

namespace {
constexpr qint64 MiB = 1024 * 1024;
}

TEST(KeptResults, WeighsAResultByTheSortsOfItsPlan)
{
    const struct
    {
        const char *plan;
        qint64 bytes;
    } cases[] = {
        {"PLAN JOIN (A NATURAL, B NATURAL)", 128 * 1024},
        {"PLAN (A ORDER IX_PDCODE)", 128 * 1024},
        {"PLAN SORT (JOIN (A NATURAL, B NATURAL))", 10 * MiB + 128 * 1024},
        {"PLAN SORT (SORT (JOIN (A NATURAL, B NATURAL)))", 20 * MiB + 128 * 1024},
        {"PLAN JOIN (SORT (A NATURAL), SORT NATURAL)", 10 * MiB + 128 * 1024}, // an alias named SORT
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeptResults::weightOf(QString::fromLatin1(c.plan)), c.bytes) << c.plan;
}

TEST(KeptResults, TheOldestAreReleasedForANewOne)
{
    KeptResults budget(30 * MiB);
    std::vector<int> told;
    KeptResults::Ticket first = budget.keep(10 * MiB, [&] { told.push_back(1); });
    KeptResults::Ticket second = budget.keep(10 * MiB, [&] { told.push_back(2); });
    KeptResults::Ticket third = budget.keep(10 * MiB, [&] { told.push_back(3); });
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(budget.heldBytes(), 30 * MiB);
    KeptResults::Ticket fourth = budget.keep(15 * MiB, [&] { told.push_back(4); });
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_TRUE(first.isReleased());
    EXPECT_TRUE(second.isReleased());
    EXPECT_FALSE(third.isReleased());
    EXPECT_FALSE(fourth.isReleased());
    EXPECT_EQ(budget.heldBytes(), 25 * MiB);
    // A result that goes gives its share back; a released one had given it already.
    third = {};
    first = {};
    EXPECT_EQ(budget.heldBytes(), 15 * MiB);
    KeptResults::Ticket fifth = budget.keep(15 * MiB, [&] { told.push_back(5); });
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_EQ(budget.heldBytes(), 30 * MiB);
}

TEST(KeptResults, AResultLargerThanTheBudgetIsReleasedAtOnce)
{
    KeptResults budget(30 * MiB);
    bool told = false;
    const KeptResults::Ticket small = budget.keep(10 * MiB, [&] { told = true; });
    const KeptResults::Ticket huge = budget.keep(31 * MiB, [] {});
    EXPECT_TRUE(huge.isHeld());
    EXPECT_TRUE(huge.isReleased());
    EXPECT_FALSE(small.isReleased());
    EXPECT_FALSE(told);
    EXPECT_EQ(budget.heldBytes(), 10 * MiB);
}
