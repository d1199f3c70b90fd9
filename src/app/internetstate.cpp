/*
 * Reports the PC offline only on a definite Disconnected; the network backend is loaded once, at
 * the first call.
 */
#include "app/internetstate.h"

#include <QNetworkInformation>

namespace kestrel {

bool IsInternetConnected()
{
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    return info == nullptr || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace kestrel
