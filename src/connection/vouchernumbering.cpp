#include "connection/vouchernumbering.h"

#include "connection/clientdataset.h"
#include "connection/sqlgateway.h"

#include <QElapsedTimer>
#include <QThread>

namespace kestrel {

namespace {
// Group lists as the supplier's programs keep them; membership is a substring test.
const QString listA = QStringLiteral("ACCJP, MCJP, MIJP, GJJP, IGJP, TAXJP, BJJP, SJJP");
const QString listB = QStringLiteral("ACCJP, MCJP, MIJP, GJJP, SRJP, IGJP, TAXJP, BJJP, SJJP");

constexpr int maxConflictRetries = 50;
// A draw that met another one tries again only this long: a counter is held for one short draw, so
// a longer wait means something holds it for good, and the user is told instead.
constexpr qint64 drawPatienceMs = 5000;

QString serialText(const QString &key, qint64 serial)
{
    return key + u'-' + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

bool isUpdateConflict(const QString &message)
{
    // Two draws for one key at once: the later one fails and draws again.
    return message.contains(QStringLiteral("update conflicts with concurrent update")) ||
           message.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"));
}
} // namespace

QString VoucherNumbering::positionCode(const QString &workPosNo)
{
    if (workPosNo.size() == 2)
        return workPosNo;
    return workPosNo.size() < 2 ? QStringLiteral("00") : workPosNo.right(2);
}

QString VoucherNumbering::voucherTable(const QString &group)
{
    static const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("ACCJP"), QStringLiteral("ACC_JUNPYO")},
        {QStringLiteral("MCJP"), QStringLiteral("SAL_SALEMASTER")},
        {QStringLiteral("MIJP"), QStringLiteral("SAL_MIINFO")},
        {QStringLiteral("GJJP"), QStringLiteral("SAL_GJINFO")},
        {QStringLiteral("IGJP"), QStringLiteral("SAL_IGJG")},
        {QStringLiteral("TAXJP"), QStringLiteral("SAL_TAXINFO")},
        {QStringLiteral("BJJP"), QStringLiteral("SAL_BJINFO")},
        {QStringLiteral("SJJP"), QStringLiteral("SAL_SJINFO")},
    };
    for (const auto &[name, table] : tables) {
        if (name == group)
            return table;
    }
    return {};
}

QString VoucherNumbering::keyFor(const QString &group, const QString &base) const
{
    if (listA.contains(group))
        return base + u'-' + positionCode(m_workPosNo) + m_workId;
    if (group == u"JEJOSA" || group == u"AUTHOR")
        return group;
    return base;
}

qint64 VoucherNumbering::drawNext(const QString &group, const QString &key)
{
    const QString draw =
        QStringLiteral("UPDATE OR INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES (%1, %2, "
                       "COALESCE((SELECT NULLIF(MAX(IRNO), 0) FROM SYS_IRNO WHERE IRNOGRP = %1 AND IRNOGB = "
                       "%2), 0) + 1) "
                       "MATCHING (IRNOGRP, IRNOGB) RETURNING IRNO")
            .arg(SqlQuote(group), SqlQuote(key));
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 0;; ++attempt) {
        try {
            m_gateway.RunReturning(draw, m_dataset);
            const qint64 next = m_dataset.value(0).toLongLong();
            m_dataset.close();
            return next;
        } catch (const ServerError &error) {
            if (!isUpdateConflict(error.message()))
                throw;
            if (attempt >= maxConflictRetries || waited.hasExpired(drawPatienceMs))
                throw ServerError(busyMessage());
            QThread::msleep(quint64(1 + attempt % 7));
        }
    }
}

QString VoucherNumbering::busyMessage()
{
    return QStringLiteral("전표번호를 받지 못했습니다. 다른 곳에서 같은 번호를 받고 있습니다.\r\n"
                          "잠시 후 다시 해 주십시오.");
}

bool VoucherNumbering::numberInUse(const QString &table, const QString &number)
{
    // A shop reads only its own vouchers; the numbers view lists every number taken, by anyone,
    // in the voucher table and its lines.
    m_gateway.RunSql(QStringLiteral("Select JPNO From SYS_JPNOTAKEN Where TABLENM = %1 And JPNO = %2")
                         .arg(SqlQuote(table), SqlQuote(number)),
                     m_dataset);
    const bool used = m_dataset.recordCount() > 0;
    m_dataset.close();
    return used;
}

QString VoucherNumbering::TakeSerialNo(const QString &group, const QString &base)
{
    const QString key = keyFor(group, base);
    qint64 next = drawNext(group, key);
    const QString table = listA.contains(group) ? voucherTable(group) : QString();
    // A number already used by a saved voucher is skipped; the counter moves past it.
    while (!table.isEmpty() && numberInUse(table, serialText(key, next)))
        next = drawNext(group, key);
    return listB.contains(group) ? serialText(key, next) : QString::number(next);
}

} // namespace kestrel
