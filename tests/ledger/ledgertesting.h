#pragma once

#include "cart/cartcontroller.h"
#include "cart/carttesting.h"

#include <QList>
#include <QStringList>

namespace kestrel::test {

// Order vouchers of the tests (shop C0001 unless said otherwise):
//   2024-01-31 15:00  ORDER_A  3 lines (P0001/1 x2, P0002/1 x1, P0005/1 x3), status 'N'
//   2024-02-01 09:00  ORDER_B  1 line, status 'B' (shipped)
//   2024-02-01 08:30  ORDER_Y  1 line, status 'Y' (arrived); listed before ORDER_B by its time
//   2024-02-01 07:00  cancelled ('C'), never listed
//   2024-02-01 10:00  shop C0002's order, never listed for C0001
//   cart 1 of C0001 with 5 lines
// Status names: 'N' 접수, 'B' 배송, 'Y' 도착.
// Prices: shop C0001 buys at level 11 (receiving price); P0002 has a last sale price of 4,321 and
// P0005 a running event price of 7,000 for that level.
namespace orders {
inline const QString A = QStringLiteral("20240131-01000-00001");
inline const QString B = QStringLiteral("20240201-01000-00002");
inline const QString Y = QStringLiteral("20240201-01000-00001");
inline const QString Cancelled = QStringLiteral("20240201-01000-00003");
inline const QString OtherShop = QStringLiteral("20240201-01000-00004");
inline const QString Cart1 = QStringLiteral("00000000-C0001-01");
} // namespace orders
QStringList orderFixtureSql();

// Answers the cart's questions from a queue (No when empty) and records every box.
class ScriptedPrompts : public CartPrompts
{
public:
    struct Box
    {
        QString text;
        QString caption;
        Icon icon;
    };
    QList<bool> answers;
    QList<Box> boxes;

    bool ask(const QString &text, const QString &caption, Icon icon) override;
    void tell(const QString &text, const QString &caption, Icon icon) override;
    QString orderMessage() override { return {}; }
};


} // namespace kestrel::test

namespace kestrel::test {

// Sales vouchers and payments of shop C0002 (login shop2/Abc, current receivable 150,000):
//   2024-01-10  sale     50,000, cash 10,000 (2 lines)
//   2024-02-05  sale     80,000, card 20,000, discount 1,000, rounding 500 (3 lines)
//   2024-02-10  payment  cash 30,000, remark "1월분"
//   2024-02-15  return   12,000 stored as -12,000 (1 line)
//   2024-02-20  sale     99,999 still 'WAIT' (never listed nor counted)
//   2024-03-01  sale     40,000, paid later 15,000 in cash (BENAMT 0), gift voucher 2,000 (2 lines)
//   2024-03-05  payment  bank 25,000, no remark
//   2024-03-06  a paid-out entry ('OG') and shop C0001's sale: never in C0002's ledger
QStringList ledgerFixtureSql();

} // namespace kestrel::test
