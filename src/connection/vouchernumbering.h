#pragma once

#include <QString>

namespace kestrel {

class ClientDataSet;
class SqlGateway;

// Draws voucher numbers from the server's serial table SYS_IRNO: yyyymmdd-PPUUU-NNNNN for voucher
// groups, the bare serial otherwise. Each draw is one atomic increment on the server, so two
// shops drawing for the same key at the same moment never receive the same number; the later one
// draws again, for a few seconds at most.
class VoucherNumbering
{
public:
    VoucherNumbering(SqlGateway &gateway, ClientDataSet &dataset)
        : m_gateway(gateway)
        , m_dataset(dataset)
    {}

    // The writer's identity that goes into voucher numbers (WorkPosNo, WorkId of the login state).
    void setWriter(const QString &workPosNo, const QString &workId)
    {
        m_workPosNo = workPosNo;
        m_workId = workId;
    }

    QString TakeSerialNo(const QString &group, const QString &base);

    // Raised when the counter stayed taken by other draws for longer than a draw waits.
    static QString busyMessage();

    static QString positionCode(const QString &workPosNo);
    // The voucher table checked for numbers already in use, or empty for groups without one.
    static QString voucherTable(const QString &group);

private:
    QString keyFor(const QString &group, const QString &base) const;
    qint64 drawNext(const QString &group, const QString &key);
    bool numberInUse(const QString &table, const QString &number);

    SqlGateway &m_gateway;
    ClientDataSet &m_dataset;
    QString m_workPosNo = QStringLiteral("01");
    QString m_workId = QStringLiteral("000");
};

} // namespace kestrel
