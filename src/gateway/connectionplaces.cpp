/*
 * Decides whether an arriving connection gets a place and which waiting one must go for it. A
 * place sits in one of the two waiting sets until its login or its end, and the counts per address
 * follow the places.
 */
#include "gateway/connectionplaces.h"

namespace kestrel::gateway {

ConnectionPlaces::Place ConnectionPlaces::displaceable(bool known) const
{
    if (!m_waiting.empty())
        return *m_waiting.begin();
    if (known && !m_waitingKnown.empty())
        return *m_waitingKnown.begin();
    return 0;
}

ConnectionPlaces::Admission ConnectionPlaces::arrive(const QString &address, bool known)
{
    Admission admission;
    if (heldFrom(address) >= m_limits.perAddress)
        return admission;
    // With 250 waiting and a limit of 250, the oldest displaceable one leaves and the newcomer
    // makes it 250 again. An unknown address is refused when only known ones wait.
    if (held() >= m_limits.total || heldBeforeLogin() >= m_limits.beforeLogin) {
        admission.displaced = displaceable(known);
        if (admission.displaced == 0)
            return admission;
        leave(admission.displaced);
    }
    admission.admitted = true;
    admission.place = m_next++;
    m_places.insert(admission.place, Holder{address, known, false});
    ++m_byAddress[address];
    (known ? m_waitingKnown : m_waiting).insert(admission.place);
    return admission;
}

void ConnectionPlaces::loggedIn(Place place)
{
    const auto holder = m_places.find(place);
    if (holder == m_places.end() || holder->loggedIn)
        return;
    holder->loggedIn = true;
    (holder->known ? m_waitingKnown : m_waiting).erase(place);
}

void ConnectionPlaces::leave(Place place)
{
    const auto holder = m_places.constFind(place);
    if (holder == m_places.cend())
        return;
    (holder->known ? m_waitingKnown : m_waiting).erase(place);
    // Dropping the entry at zero keeps the table to addresses that still hold a place.
    if (--m_byAddress[holder->address] <= 0)
        m_byAddress.remove(holder->address);
    m_places.erase(holder);
}

} // namespace kestrel::gateway
