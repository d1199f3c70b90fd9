#pragma once

#include "gateway/firebird.h"

#include <QString>

namespace kestrel::gateway {

// Checks shop logins over an attachment of the gateway's own, under a role that reads the customer
// table and nothing else: the shops' role never reads a password. Each check attaches and detaches
// on the calling thread (an attachment left behind by a thread that has ended cannot be detached
// cleanly by the embedded engine).
class LoginDirectory
{
public:
    explicit LoginDirectory(const fb::AttachOptions &options);

    // The customer code whose login ID and password match exactly, empty when none does.
    // Throws fb::Error when the database cannot be reached.
    QString customerFor(const QString &loginId, const QString &password);

private:
    const fb::AttachOptions m_options;
};

} // namespace kestrel::gateway
