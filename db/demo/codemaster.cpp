/*
 * Flattens a nested table of code groups into rows and lists the delivery courses. codeRows walks
 * the groups in order, giving each a header row and then its codes, numbered by their place in the
 * list. Both functions build their result afresh on each call. Some of these codes are also
 * written as literals in the builders, so a code changed here has to be changed there too.
 */
#include "codemaster.h"

namespace kestrel::demo::codes {

using namespace Qt::StringLiterals;

namespace {
// One group before flattening. The position in codes becomes the row's seq, so moving an entry
// changes its number.
struct Group
{
    QString group;
    QString title;
    QList<std::pair<QString, QString>> codes; // code, name
};

// Message groups (MG12-MG14) hold the lines printed under documents; their codes only order them.
QList<Group> groups()
{
    // taxCode returns the codes of SS25, and ShopKind::kind holds codes of SS21.
    return {
        {u"BD11"_s,
         u"판매단위"_s,
         {{u"01"_s, u"개"_s},
          {u"02"_s, u"권"_s},
          {u"03"_s, u"박스"_s},
          {u"04"_s, u"다스"_s},
          {u"05"_s, u"세트"_s},
          {u"06"_s, u"팩"_s},
          {u"07"_s, u"자루"_s},
          {u"08"_s, u"묶음"_s}}},
        {u"MG12"_s,
         u"거래명세서 메시지"_s,
         {{u"01"_s, u"항상 저희 한빛문구유통을 이용해 주셔서 감사합니다."_s},
          {u"02"_s, u"반품은 물품 수령 후 7일 이내에 가능합니다."_s},
          {u"03"_s, u"입금계좌: 한빛은행 123-456-789012 (예금주 한빛문구유통)"_s}}},
        {u"MG13"_s,
         u"견적서 메시지"_s,
         {{u"01"_s, u"본 견적의 유효기간은 견적일로부터 30일입니다."_s},
          {u"02"_s, u"부가세 및 배송비 조건은 거래 조건에 따릅니다."_s}}},
        {u"MG14"_s,
         u"청구서 메시지"_s,
         {{u"01"_s, u"청구 금액을 매월 25일까지 입금해 주시기 바랍니다."_s},
          {u"02"_s, u"입금계좌: 한빛은행 123-456-789012 (예금주 한빛문구유통)"_s},
          {u"03"_s, u"이미 입금하신 경우에는 양해 바랍니다."_s}}},
        {u"SC11"_s, u"주문구분"_s, {{u"CART"_s, u"장바구니"_s}, {u"ON"_s, u"온라인주문"_s}}},
        {u"SC13"_s, u"확인구분"_s, {{u"N"_s, u"미확인"_s}, {u"Y"_s, u"확인"_s}}},
        {u"SC15"_s,
         u"주문상태"_s,
         {{u"N"_s, u"접수대기"_s}, {u"B"_s, u"처리중"_s}, {u"Y"_s, u"출고완료"_s}, {u"C"_s, u"주문취소"_s}}},
        {u"SS25"_s, u"부가세구분"_s, {{u"NO"_s, u"없음"_s}, {u"BD"_s, u"별도"_s}, {u"PO"_s, u"포함"_s}}},
        {u"SS21"_s,
         u"거래처구분"_s,
         {{u"11"_s, u"일반소매"_s},
          {u"21"_s, u"문구점"_s},
          {u"22"_s, u"서점"_s},
          {u"31"_s, u"학원·학교"_s},
          {u"81"_s, u"어린이집·유치원"_s}}},
        {u"SB11"_s,
         u"결제방법"_s,
         {{u"01"_s, u"월말청구"_s}, {u"02"_s, u"건별청구"_s}, {u"03"_s, u"지정일청구"_s}}},
        {u"SA01"_s,
         u"단가구분"_s,
         {{u"11"_s, u"입고가"_s},
          {u"15"_s, u"실원가"_s},
          {u"20"_s, u"소비자가"_s},
          {u"21"_s, u"판매가1"_s},
          {u"22"_s, u"판매가2"_s},
          {u"23"_s, u"판매가3"_s},
          {u"24"_s, u"판매가4"_s},
          {u"25"_s, u"판매가5"_s},
          {u"26"_s, u"판매가6"_s},
          {u"27"_s, u"판매가7"_s},
          {u"28"_s, u"판매가8"_s},
          {u"29"_s, u"판매가9"_s},
          {u"30"_s, u"판매가10"_s}}},
        {u"B031"_s, u"판매구분"_s, {{u"SM"_s, u"매장판매"_s}, {u"DM"_s, u"배송판매"_s}}},
        {u"B035"_s, u"전표상태"_s, {{u"OK"_s, u"확정"_s}, {u"WAIT"_s, u"보류"_s}}},
    };
}
} // namespace

// The retired unit appended at the end has seq 9, following the eight listed units; a ninth entry
// in the BD11 list would get the same seq.
QList<CodeRow> codeRows()
{
    QList<CodeRow> rows;
    for (const Group &group : groups()) {
        rows.append({group.group, u"######"_s, group.title, 0, true});
        // Restarts for each group. SC15 gets N 1, B 2, Y 3, C 4, an order that sorting by code
        // would lose.
        int seq = 0;
        for (const auto &[code, name] : group.codes)
            rows.append({group.group, code, name, ++seq, true});
    }
    // A unit no longer in use: lists must leave it out.
    rows.append({u"BD11"_s, u"09"_s, u"타"_s, 9, false});
    return rows;
}

QList<Course> courses()
{
    // Codes repeat across sides, so only side and code together identify a course. CustomerBuilder
    // draws customer courses from 01 to 06, which must match the MC entries.
    return {{u"MC"_s, u"01"_s, u"월요일 수원코스"_s}, {u"MC"_s, u"02"_s, u"화요일 분당코스"_s},
            {u"MC"_s, u"03"_s, u"수요일 용인코스"_s}, {u"MC"_s, u"04"_s, u"목요일 서울코스"_s},
            {u"MC"_s, u"05"_s, u"금요일 인천코스"_s}, {u"MC"_s, u"06"_s, u"택배"_s},
            {u"MI"_s, u"01"_s, u"매입 1코스"_s},      {u"MI"_s, u"02"_s, u"매입 택배"_s}};
}

} // namespace kestrel::demo::codes
