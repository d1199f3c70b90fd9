#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <set>

namespace kestrel::gateway {

// The places of client connections. A connection holds one from its arrival (its TLS handshake
// included) to its end. Connections that have not logged in share a bounded part of the places, so
// room stays for logged-in sessions; when a place is needed, the oldest of them goes first, those
// from addresses where a shop has logged in last. Logged-in sessions are never displaced.
class ConnectionPlaces
{
public:
    struct Limits
    {
        int total = 1000;
        int perAddress = 32;
        int beforeLogin = 250;
    };
    using Place = quint64;
    struct Admission
    {
        bool admitted = false;
        Place place = 0;
        Place displaced = 0; // a connection to close for it, 0 when none
    };

    explicit ConnectionPlaces(const Limits &limits)
        : m_limits(limits)
    {}

    // `known`: a shop has logged in from this address lately; its connections are displaced only by
    // connections from such addresses.
    Admission arrive(const QString &address, bool known);
    void loggedIn(Place place);
    // The connection ended (or was displaced); unknown places are ignored.
    void leave(Place place);

    int held() const { return int(m_places.size()); }
    int heldBeforeLogin() const { return int(m_waiting.size() + m_waitingKnown.size()); }
    int heldFrom(const QString &address) const { return m_byAddress.value(address); }

private:
    struct Holder
    {
        QString address;
        bool known = false;
        bool loggedIn = false;
    };
    Place displaceable(bool known) const;

    const Limits m_limits;
    QHash<Place, Holder> m_places;
    QHash<QString, int> m_byAddress;
    // Places without a login, oldest (lowest) first: from unknown addresses, and from known ones.
    std::set<Place> m_waiting;
    std::set<Place> m_waitingKnown;
    Place m_next = 1;
};

} // namespace kestrel::gateway
