#include "gateway/writelanes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using kestrel::gateway::WriteLanes;

namespace {
const QString draw =
    QStringLiteral("UPDATE OR INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES ('SJJP', 'x', 1)");

bool waitUntilWaiting(const WriteLanes &lanes, qsizetype count)
{
    const QDeadlineTimer deadline(30000);
    while (lanes.waitingFor(draw) < count && !deadline.hasExpired())
        std::this_thread::yield();
    return lanes.waitingFor(draw) == count;
}
} // namespace

// Identical requests past the lane's width wait for a turn to come back; another text does not.
TEST(WriteLanes, IdenticalTextsTakeTurnsAndOthersGoOn)
{
    WriteLanes lanes(2);
    WriteLanes::Turn first = lanes.wait(draw, QDeadlineTimer(1000));
    ASSERT_TRUE(first.isHeld());
    const WriteLanes::Turn beside = lanes.wait(draw, QDeadlineTimer(1000));
    ASSERT_TRUE(beside.isHeld());
    EXPECT_TRUE(lanes.wait(QStringLiteral("DELETE FROM SAL_SJINFO"), QDeadlineTimer(0)).isHeld());

    std::atomic<bool> gotIt{false};
    auto second = std::async(std::launch::async, [&] {
        WriteLanes::Turn turn = lanes.wait(draw, QDeadlineTimer(30000));
        gotIt = turn.isHeld();
        return turn.isHeld();
    });
    // Still waiting while both turns are held: a short wait of another one runs out.
    EXPECT_FALSE(lanes.wait(draw, QDeadlineTimer(50)).isHeld());
    EXPECT_FALSE(gotIt);
    first = WriteLanes::Turn();
    EXPECT_TRUE(second.get());
}

// A lane lives while someone holds or waits for it, whether the wait ended with the turn or not.
TEST(WriteLanes, LanesGoOnceNobodyUsesThem)
{
    WriteLanes lanes(1);
    {
        WriteLanes::Turn turn = lanes.wait(draw, QDeadlineTimer(1000));
        ASSERT_TRUE(turn.isHeld());
        WriteLanes::Turn moved = std::move(turn);
        EXPECT_FALSE(turn.isHeld());
        EXPECT_TRUE(moved.isHeld());
        EXPECT_FALSE(lanes.wait(draw, QDeadlineTimer(10)).isHeld());
        EXPECT_EQ(lanes.laneCount(), 1);
    }
    EXPECT_EQ(lanes.laneCount(), 0);
    EXPECT_TRUE(lanes.wait(draw, QDeadlineTimer(0)).isHeld());
    EXPECT_EQ(lanes.laneCount(), 0);
}

// Turns go to the waiters in the order they came, so nobody loses the race for a turn again and again.
TEST(WriteLanes, WaitersGetTheirTurnsInTheOrderTheyCame)
{
    WriteLanes lanes(1);
    WriteLanes::Turn first = lanes.wait(draw, QDeadlineTimer(1000));
    ASSERT_TRUE(first.isHeld());
    std::mutex mutex;
    QString order;
    const auto waiter = [&](char name) {
        return std::async(std::launch::async, [&, name] {
            const WriteLanes::Turn turn = lanes.wait(draw, QDeadlineTimer(30000));
            const std::lock_guard lock(mutex);
            order += QLatin1Char(turn.isHeld() ? name : '-');
        });
    };
    std::vector<std::future<void>> waiters;
    for (const char name : {'a', 'b', 'c'}) {
        waiters.push_back(waiter(name));
        ASSERT_TRUE(waitUntilWaiting(lanes, qsizetype(waiters.size())));
    }
    first = WriteLanes::Turn();
    for (auto &w : waiters)
        w.get();
    EXPECT_EQ(order, QStringLiteral("abc"));
    EXPECT_EQ(lanes.laneCount(), 0);
}
