#pragma once

#include "gateway/firebird.h"

#include <QString>

#include <memory>
#include <mutex>

namespace kestrel::gateway {

// Checks shop logins over the gateway's own attachment, under a role that reads the customer
// table and nothing else: the shops' role never reads a password. One attachment for all
// sessions, used one check at a time; it attaches again after a failure.
class LoginDirectory
{
public:
    explicit LoginDirectory(const fb::AttachOptions &options);
    ~LoginDirectory();
    LoginDirectory(const LoginDirectory &) = delete;
    LoginDirectory &operator=(const LoginDirectory &) = delete;

    // The customer code whose login ID and password match exactly, empty when none does.
    // Throws fb::Error when the database cannot be reached.
    QString customerFor(const QString &loginId, const QString &password);

private:
    QString lookUp(const QString &loginId, const QString &password);

    const fb::AttachOptions m_options;
    std::mutex m_mutex;
    std::unique_ptr<fb::Attachment> m_attachment;
};

} // namespace kestrel::gateway
