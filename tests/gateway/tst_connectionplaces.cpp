// Places of client connections: capped per address and in total, connections without a login
// holding a bounded share, the oldest of them displaced for a newcomer (those from addresses where a
// shop logged in last), logged-in sessions never.
#include "gateway/connectionplaces.h"

#include <gtest/gtest.h>

using namespace kestrel::gateway;

namespace {
const QString a = QStringLiteral("10.0.0.1");
const QString b = QStringLiteral("10.0.0.2");
const QString c = QStringLiteral("10.0.0.3");
} // namespace

TEST(ConnectionPlaces, CapsPerAddressAndInTotal)
{
    ConnectionPlaces places({4, 2, 4});
    const ConnectionPlaces::Place first = places.arrive(a, false).place;
    EXPECT_TRUE(places.arrive(a, false).admitted);
    const ConnectionPlaces::Admission third = places.arrive(a, false);
    EXPECT_FALSE(third.admitted);
    EXPECT_EQ(third.displaced, 0u);
    EXPECT_TRUE(places.arrive(b, false).admitted);
    EXPECT_TRUE(places.arrive(b, false).admitted);
    EXPECT_EQ(places.held(), 4);
    // Full: the oldest without a login makes room.
    const ConnectionPlaces::Admission newcomer = places.arrive(c, false);
    EXPECT_TRUE(newcomer.admitted);
    EXPECT_EQ(newcomer.displaced, first);
    EXPECT_EQ(places.held(), 4);
    EXPECT_EQ(places.heldFrom(a), 1);
    // A place that goes is free again; one that went already is nothing to free.
    places.leave(newcomer.place);
    places.leave(first);
    EXPECT_EQ(places.held(), 3);
    EXPECT_EQ(places.heldFrom(c), 0);
}

TEST(ConnectionPlaces, LoggedInSessionsAreNeverDisplaced)
{
    ConnectionPlaces places({3, 10, 3});
    const ConnectionPlaces::Place session = places.arrive(a, false).place;
    places.loggedIn(session);
    const ConnectionPlaces::Place waiting = places.arrive(b, false).place;
    const ConnectionPlaces::Place later = places.arrive(b, false).place;
    const ConnectionPlaces::Admission newcomer = places.arrive(c, false);
    EXPECT_TRUE(newcomer.admitted);
    EXPECT_EQ(newcomer.displaced, waiting);
    places.loggedIn(later);
    places.loggedIn(newcomer.place);
    EXPECT_EQ(places.heldBeforeLogin(), 0);
    const ConnectionPlaces::Admission refused = places.arrive(c, true);
    EXPECT_FALSE(refused.admitted);
    EXPECT_EQ(refused.displaced, 0u);
    EXPECT_EQ(places.held(), 3);
}

TEST(ConnectionPlaces, ConnectionsWithoutALoginHoldABoundedShare)
{
    ConnectionPlaces places({100, 100, 2});
    const ConnectionPlaces::Place oldest = places.arrive(a, false).place;
    const ConnectionPlaces::Place next = places.arrive(a, false).place;
    const ConnectionPlaces::Admission third = places.arrive(a, false);
    EXPECT_EQ(third.displaced, oldest);
    EXPECT_EQ(places.heldBeforeLogin(), 2);
    // Logging in leaves the share: room for another without displacing anyone.
    places.loggedIn(next);
    const ConnectionPlaces::Admission fourth = places.arrive(b, false);
    EXPECT_TRUE(fourth.admitted);
    EXPECT_EQ(fourth.displaced, 0u);
    EXPECT_EQ(places.held(), 3);
}

TEST(ConnectionPlaces, ConnectionsFromKnownAddressesGoLast)
{
    ConnectionPlaces places({100, 100, 2});
    const ConnectionPlaces::Place shop = places.arrive(a, true).place;
    const ConnectionPlaces::Place stranger = places.arrive(b, false).place;
    // Strangers displace strangers, however old the known connection is.
    const ConnectionPlaces::Admission second = places.arrive(b, false);
    EXPECT_EQ(second.displaced, stranger);
    const ConnectionPlaces::Admission known = places.arrive(c, true);
    EXPECT_EQ(known.displaced, second.place);
    // Only known ones are left: another known one displaces the oldest of them, a stranger is refused.
    EXPECT_EQ(places.arrive(c, true).displaced, shop);
    const ConnectionPlaces::Admission refused = places.arrive(b, false);
    EXPECT_FALSE(refused.admitted);
    EXPECT_EQ(refused.displaced, 0u);
}
