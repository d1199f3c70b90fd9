#pragma once

#include <QString>

// The texts and captions of the cart and order boxes, in one place for every window that shows them.
namespace kestrel::cartmsg {

inline QString duplicateCaption()
{
    return QStringLiteral("중복상품");
}
inline QString duplicate(const QString &barcode, qint64 quantity)
{
    return barcode + QStringLiteral("는 이미 장바구니에 ") + QString::number(quantity) +
           QStringLiteral("개 담겨져 있습니다\r\n추가하시겠습니까?");
}
inline QString goToCartCaption()
{
    return QStringLiteral("장바구니로 이동");
}
inline QString goToCart()
{
    return QStringLiteral("선택하신 상품을 장바구니에 담았습니다.\r\n장바구니를 확인하시겠습니까?");
}

inline QString addCartCaption()
{
    return QStringLiteral("장바구니 추가");
}
inline QString tooManyCarts()
{
    return QStringLiteral("장바구니는 최대 15개입니다");
}
inline QString deleteCartCaption()
{
    return QStringLiteral("장바구니 삭제");
}
inline QString lastCart()
{
    return QStringLiteral("장바구니가 최소 하나는 있어야 합니다");
}
inline QString deleteLastCart()
{
    return QStringLiteral("장바구니 삭제는 맨마지막 장바구니를 삭제하게 됩니다.\r\n계속 하시겠습니까?");
}
inline QString cartNotEmpty(int cart)
{
    return QString::number(cart) +
           QStringLiteral("번 장바구니는 비어 있지 않습니다\r\n그래도 삭제하시겠습니까?");
}

inline QString cartCaption()
{
    return QStringLiteral("장바구니");
}
inline QString cartEmpty()
{
    return QStringLiteral("장바구니에 상품이 하나도 없습니다");
}
inline QString emptyQuestion()
{
    return QStringLiteral("장바구니를 비우시겠습니까?");
}

inline QString orderErrorCaption()
{
    return QStringLiteral("주문오류");
}
inline QString orderEmpty()
{
    return QStringLiteral("장바구니에 상품이 하나도 없습니다\r\n먼저 상품을 장바구니에 담고 주문해 주십시오");
}
inline QString orderCaption()
{
    return QStringLiteral("주문하기");
}
inline QString orderQuestion()
{
    return QStringLiteral("장바구니 상품을 주문하시겠습니까?");
}
inline QString thanksCaption()
{
    return QStringLiteral("감사합니다");
}
// The thanks, then the order's number so the shop can find it again.
inline QString thanks(const QString &orderNo)
{
    return QStringLiteral(
               "주문해 주셔서 대단히 감사합니다\r\n좋은 상품과 빠른 배송으로 성원에 보답하겠습니다\r\n\r\n주문번호: ") +
           orderNo;
}
// An order whose answer was lost is stored, but the cart changed since it was sent.
inline QString orderLandedCartChanged(const QString &orderNo)
{
    return QStringLiteral("연결이 끊기기 전에 보낸 주문이 접수되어 있습니다 (주문번호: ") + orderNo +
           QStringLiteral(")\r\n그 뒤에 장바구니가 바뀌었으니 발주내역을 확인하고 다시 주문해 주십시오");
}
inline QString dateErrorCaption()
{
    return QStringLiteral("일자에러");
}
inline QString dateError()
{
    return QStringLiteral("주문일자가 잘못되었습니다.");
}
// A voucher the supplier has processed ('B' or 'Y') can no longer be changed.
inline QString processedCaption()
{
    return QStringLiteral("수정불가");
}
inline QString processed()
{
    return QStringLiteral("배송이후에는 수정할 수 없습니다.\r\n재주문하시기 바랍니다");
}
// Every new number drawn for an order was already held by a voucher the shop cannot overwrite.
inline QString numberTaken()
{
    return QStringLiteral(
        "주문번호가 이미 사용 중이어서 주문하지 못했습니다.\r\n장바구니는 그대로 있으니 잠시 후 다시 "
        "주문해 주십시오");
}
// Voucher numbers carry the writer's position and worker id; without them no number is drawn.
inline QString noWriter()
{
    return QStringLiteral("작성자 정보가 없어 주문번호를 만들 수 없습니다");
}
inline QString customerCodeTooLong()
{
    return QStringLiteral("거래처코드가 너무 길어 장바구니를 저장할 수 없습니다");
}

// The quick-order pad.
inline QString quickOrderCaption()
{
    return QStringLiteral("빠른주문");
}
inline QString quickOrderNothing()
{
    return QStringLiteral("장바구니에 담을 상품이 없습니다");
}
inline QString quickOrderOpenLines(int lines)
{
    return QStringLiteral("확인되지 않은 %1줄은 담지 않습니다\r\n나머지를 장바구니에 담으시겠습니까?").arg(lines);
}
inline QString quickOrderHeld(int products)
{
    return QStringLiteral("%1개 상품은 이미 장바구니에 담겨져 있습니다\r\n수량을 더하시겠습니까?\r\n"
                          "(아니요: 장바구니의 수량을 그대로 둡니다)")
        .arg(products);
}
inline QString quickOrderDone(int lines, int cart)
{
    return QStringLiteral("%1개 상품을 %2번 장바구니에 담았습니다").arg(lines).arg(cart);
}

} // namespace kestrel::cartmsg
