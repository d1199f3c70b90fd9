#pragma once

#include <QString>

// The texts and captions of the order history and ledger windows, in one place.
namespace kestrel::ledgermsg {

inline QString modifyRefusedCaption()
{
    return QStringLiteral("수정불가");
}
inline QString modifyRefused()
{
    return QStringLiteral("배송이후에는 수정할 수 없습니다.\r\n재주문하시기 바랍니다");
}
inline QString searchCaption()
{
    return QStringLiteral("발주서 전표검색");
}
inline QString searchCaption(const QString &from, const QString &to)
{
    return searchCaption() + QStringLiteral(" (기간: ") + from + QStringLiteral(" ~ ") + to + u')';
}
inline QString linesTitle(const QString &jpno)
{
    return jpno + QStringLiteral("의 내역");
}
inline QString messageStatus(const QString &message)
{
    return QStringLiteral("메시지 :") + message;
}

} // namespace kestrel::ledgermsg
