/*
 * Supplies the fixed vocabulary for demo names, addresses and product categories. Each public
 * function builds its list on the first call, keeps it in a function-local static and afterwards
 * returns a reference to that same list, so callers share it and cannot change it. Most lists are
 * written as one text that split cuts at blanks; entries that contain a blank themselves, such as
 * the cities, are listed one by one instead. The category table nests the same idea, with split
 * texts for specs and item names inside each entry.
 */
#include "wordlists.h"

namespace kestrel::demo::words {

using namespace Qt::StringLiterals;

namespace {
// Cuts at single blanks and drops empty parts, so a doubled blank in a literal adds no empty word
// and an empty text gives an empty list. A word that must stay whole cannot contain a blank: the
// book specs join binding and page count with a middle dot, which keeps each pair one entry.
QStringList split(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

// Only the items are split; code and name are taken whole, so a category name may contain blanks.
// Passing {} for the items gives an empty list, as the book categories do.
MiddleKind middle(const QString &code, const QString &name, const QString &items)
{
    return {code, name, split(items)};
}
} // namespace

// Each entry is filled by position in the order of MajorKind's fields: code, name, item prefix,
// unit, specs, lowest and highest price, book flag, middle categories. The two prices are
// neighbouring ints, so swapping them would compile unnoticed. A middle code is its major's code
// plus three digits, as 001 and 001002, and a new entry has to keep to that.
const QList<MajorKind> &majors()
{
    // Built once, even when several threads make the first call together. Only 002 sets the book
    // flag, and its middle categories have no item names, so code that picks an item has to test
    // that flag or the list first. Entry 013 has no specs, no middle categories and zero prices,
    // so choosing from its lists without a test for empty would run out of range.
    static const QList<MajorKind> list{
        {u"001"_s,
         u"문구"_s,
         u"ST"_s,
         u"개"_s,
         split(u"0.38mm 0.5mm 0.7mm 1.0mm HB 2B 12색 24색"_s),
         500,
         9000,
         false,
         // 001001 is the large category the catalogue benchmark lists.
         {middle(u"001001"_s, u"필기구(대량 2000품목)"_s,
                 u"볼펜 젤펜 수성펜 연필 샤프 형광펜 사인펜 네임펜 만년필 색연필"_s),
          middle(u"001002"_s, u"노트·수첩"_s, u"스프링노트 대학노트 수첩 다이어리 메모지 점착메모"_s),
          middle(u"001003"_s, u"지우개·수정용품"_s, u"지우개 수정테이프 수정액 모래지우개"_s),
          middle(u"001004"_s, u"풀·테이프"_s, u"딱풀 물풀 양면테이프 투명테이프 마스킹테이프"_s),
          middle(u"001005"_s, u"가위·칼"_s, u"가위 커터칼 안전가위 칼날"_s),
          middle(u"001006"_s, u"필통·파일"_s, u"필통 클리어파일 L홀더 파우치"_s)}},
        {u"002"_s,
         u"도서"_s,
         u"BK"_s,
         u"권"_s,
         split(u"양장·32쪽 양장·48쪽 반양장·248쪽 무선·180쪽 무선·320쪽"_s),
         8000,
         32000,
         true,
         {middle(u"002001"_s, u"아동도서"_s, {}), middle(u"002002"_s, u"그림책"_s, {}),
          middle(u"002003"_s, u"학습지"_s, {}), middle(u"002004"_s, u"소설"_s, {}),
          middle(u"002005"_s, u"자기계발"_s, {}), middle(u"002006"_s, u"만화"_s, {})}},
        {u"003"_s,
         u"사무용품"_s,
         u"OF"_s,
         u"개"_s,
         split(u"A4 B5 소형 중형 대형 10매입"_s),
         800,
         45000,
         false,
         {middle(u"003001"_s, u"복사용지"_s, u"복사지 A4용지 B5용지 색상지"_s),
          middle(u"003002"_s, u"파일·바인더"_s, u"바인더 정부파일 서류봉투 인덱스"_s),
          middle(u"003003"_s, u"스테이플러·펀치"_s, u"스테이플러 스테이플심 펀치 제침기"_s),
          middle(u"003004"_s, u"클립·집게"_s, u"클립 더블클립 집게 자석"_s),
          middle(u"003005"_s, u"도장·스탬프"_s, u"스탬프 인주 날짜도장 자동스탬프"_s),
          middle(u"003006"_s, u"계산기"_s, u"계산기 공학용계산기 탁상계산기"_s)}},
        {u"004"_s,
         u"미술용품"_s,
         u"AR"_s,
         u"개"_s,
         split(u"12색 18색 24색 36색 8절 4절 소 중 대"_s),
         1000,
         38000,
         false,
         {middle(u"004001"_s, u"물감"_s, u"수채물감 포스터물감 아크릴물감 튜브물감"_s),
          middle(u"004002"_s, u"붓·팔레트"_s, u"둥근붓 평붓 팔레트 물통"_s),
          middle(u"004003"_s, u"스케치북"_s, u"스케치북 크로키북 드로잉북"_s),
          middle(u"004004"_s, u"크레파스·파스텔"_s, u"크레파스 오일파스텔 색연필세트"_s),
          middle(u"004005"_s, u"점토·공예"_s, u"클레이 지점토 비즈 공예키트"_s),
          middle(u"004006"_s, u"색종이"_s, u"색종이 양면색종이 한지 펄지"_s)}},
        {u"005"_s,
         u"완구"_s,
         u"TY"_s,
         u"개"_s,
         split(u"3세이상 5세이상 8세이상 소형 대형"_s),
         3000,
         69000,
         false,
         {middle(u"005001"_s, u"블록"_s, u"블록 자석블록 원목블록"_s),
          middle(u"005002"_s, u"인형"_s, u"인형 봉제인형 손인형"_s),
          middle(u"005003"_s, u"퍼즐"_s, u"직소퍼즐 입체퍼즐 판퍼즐"_s),
          middle(u"005004"_s, u"보드게임"_s, u"보드게임 카드게임 주사위게임"_s),
          middle(u"005005"_s, u"탈것 장난감"_s, u"자동차 기차 비행기 중장비"_s)}},
        {u"006"_s,
         u"학습교구"_s,
         u"ED"_s,
         u"세트"_s,
         split(u"유아용 초등용 중등용 교사용"_s),
         2000,
         85000,
         false,
         {middle(u"006001"_s, u"언어교구"_s, u"한글카드 낱말카드 자석글자"_s),
          middle(u"006002"_s, u"지구본·지도"_s, u"지구본 세계지도 우리나라지도"_s),
          middle(u"006003"_s, u"과학실험"_s, u"실험키트 돋보기 현미경 자석세트"_s),
          middle(u"006004"_s, u"수학교구"_s, u"수모형 칠교 시계모형 분수막대"_s),
          middle(u"006005"_s, u"보드·게시판"_s, u"화이트보드 자석보드 코르크보드"_s)}},
        {u"007"_s,
         u"생활용품"_s,
         u"LV"_s,
         u"개"_s,
         split(u"소 중 대 500ml 1L 10입"_s),
         1000,
         25000,
         false,
         {middle(u"007001"_s, u"주방용품"_s, u"밀폐용기 수세미 고무장갑 컵"_s),
          middle(u"007002"_s, u"욕실용품"_s, u"칫솔 비누받침 수건 샤워타올"_s),
          middle(u"007003"_s, u"수납정리"_s, u"수납함 서랍정리함 바구니"_s),
          middle(u"007004"_s, u"청소용품"_s, u"빗자루 밀대 먼지털이 쓰레기봉투"_s),
          middle(u"007005"_s, u"위생용품"_s, u"물티슈 마스크 손소독제 화장지"_s)}},
        {u"008"_s,
         u"전산소모품"_s,
         u"PC"_s,
         u"개"_s,
         split(u"검정 컬러 16GB 32GB 64GB 1.5m 3m"_s),
         3000,
         120000,
         false,
         {middle(u"008001"_s, u"토너"_s, u"토너 재생토너 드럼"_s),
          middle(u"008002"_s, u"잉크"_s, u"잉크 잉크카트리지 리필잉크"_s),
          middle(u"008003"_s, u"저장장치"_s, u"USB메모리 SD카드 외장하드"_s),
          middle(u"008004"_s, u"마우스·키보드"_s, u"마우스 키보드 마우스패드"_s),
          middle(u"008005"_s, u"케이블"_s, u"USB케이블 HDMI케이블 멀티탭"_s)}},
        {u"009"_s,
         u"포장용품"_s,
         u"PK"_s,
         u"묶음"_s,
         split(u"소 중 대 10매 50매 100매"_s),
         500,
         30000,
         false,
         {middle(u"009001"_s, u"쇼핑백"_s, u"쇼핑백 종이백 비닐백"_s),
          middle(u"009002"_s, u"포장지"_s, u"포장지 크라프트지 습자지"_s),
          middle(u"009003"_s, u"리본·끈"_s, u"리본 끈 타이"_s),
          middle(u"009004"_s, u"상자"_s, u"선물상자 택배상자 케이크상자"_s),
          middle(u"009005"_s, u"완충재"_s, u"에어캡 완충지 스티로폼"_s)}},
        {u"010"_s,
         u"파티용품"_s,
         u"PT"_s,
         u"팩"_s,
         split(u"10입 20입 50입 대형 소형"_s),
         1000,
         20000,
         false,
         {middle(u"010001"_s, u"풍선"_s, u"풍선 은박풍선 숫자풍선"_s),
          middle(u"010002"_s, u"가랜드·장식"_s, u"가랜드 배너 커튼장식"_s),
          middle(u"010003"_s, u"고깔·소품"_s, u"고깔모자 머리띠 안경소품"_s),
          middle(u"010004"_s, u"생일초"_s, u"생일초 숫자초 분수초"_s),
          middle(u"010005"_s, u"일회용품"_s, u"종이컵 종이접시 포크"_s)}},
        {u"011"_s,
         u"스포츠"_s,
         u"SP"_s,
         u"개"_s,
         split(u"S M L XL 3호 4호 5호"_s),
         2000,
         60000,
         false,
         {middle(u"011001"_s, u"공"_s, u"축구공 농구공 배구공 피구공"_s),
          middle(u"011002"_s, u"줄넘기·훌라후프"_s, u"줄넘기 훌라후프 고무줄"_s),
          middle(u"011003"_s, u"라켓운동"_s, u"배드민턴라켓 셔틀콕 탁구공"_s),
          middle(u"011004"_s, u"운동복"_s, u"체육복 조끼 모자"_s),
          middle(u"011005"_s, u"보호대"_s, u"무릎보호대 헬멧 손목보호대"_s)}},
        {u"012"_s,
         u"음반영상"_s,
         u"MD"_s,
         u"개"_s,
         split(u"CD1장 CD2장 DVD 디지털"_s),
         5000,
         28000,
         false,
         {middle(u"012001"_s, u"동요"_s, u"동요CD 율동동요 자장가"_s),
          middle(u"012002"_s, u"영어"_s, u"영어동요 파닉스CD 영어동화"_s),
          middle(u"012003"_s, u"영상"_s, u"애니메이션DVD 다큐DVD"_s),
          middle(u"012004"_s, u"음원카드"_s, u"음원카드 학습카드"_s),
          middle(u"012005"_s, u"교육영상"_s, u"교육DVD 안전교육영상"_s)}},
        // A major category without middle categories (and so without products of its own).
        {u"013"_s, u"기획상품"_s, u"EV"_s, u"세트"_s, {}, 0, 0, false, {}},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers may
    // keep pointers to the entries.
    return list;
}

// Twenty words. One of them, 반짝이는, also stands in titleAdjectives, so a word alone does not tell
// which list it came from.
const QStringList &modifiers()
{
    static const QStringList list = split(
        u"부드러운 튼튼한 가벼운 프리미엄 클래식 미니 슬림 데일리 스마트 내추럴 파스텔 빈티지 컬러풀 친환경 고급 실속 포근한 반짝이는 귀여운 심플"_s);
    return list;
}

// Fourteen colour names without blanks, so each stays one entry.
const QStringList &colours()
{
    static const QStringList list =
        split(u"검정 파랑 빨강 초록 노랑 분홍 보라 하늘색 민트 화이트 골드 실버 베이지 주황"_s);
    return list;
}

// Twelve first halves of maker names; with the eight suffixes they can form at most 96 different
// pairs, so a larger set of makers would have to repeat names.
const QStringList &makerPrefixes()
{
    static const QStringList list = split(u"푸른 한결 새봄 다온 하늘 별빛 나래 가람 누리 아름 해솔 마루"_s);
    return list;
}

// Some of these suggest a trade, such as a publisher or a stationer, but the list does not link
// them to a category.
const QStringList &makerSuffixes()
{
    static const QStringList list = split(u"출판사 문구 산업 상사 아트 북스 코리아 팬시"_s);
    return list;
}

// Fifteen surnames of one syllable each; with the sixteen given names they allow 240 different
// full names.
const QStringList &surnames()
{
    static const QStringList list = split(u"김 이 박 최 정 강 조 윤 장 임 한 오 서 신 권"_s);
    return list;
}

// Given names only. 하늘 is also a maker prefix and 바다 a title noun, which does no harm as the lists
// are separate.
const QStringList &givenNames()
{
    static const QStringList list =
        split(u"하늘 바다 서연 민준 지우 도윤 하은 시우 수아 예준 지호 서윤 은우 채원 유진 현우"_s);
    return list;
}

// Each form can stand directly before a noun, so a title needs no further grammar: 작은 and 고양이
// simply follow one another.
const QStringList &titleAdjectives()
{
    static const QStringList list =
        split(u"작은 푸른 용감한 신비한 반짝이는 조용한 따뜻한 이상한 행복한 잃어버린 날아가는 비밀의"_s);
    return list;
}

// Sixteen nouns, which with the twelve adjectives allow 192 different two-word titles.
const QStringList &titleNouns()
{
    static const QStringList list =
        split(u"고양이 숲 바다 별 기차 정원 도서관 여우 구름 모험 마법사 섬 편지 우산 거인 등대"_s);
    return list;
}

// Twenty beginnings for shop names. More shops than that need a varying second part to stay
// distinct.
const QStringList &shopPrefixes()
{
    static const QStringList list = split(
        u"새싹 으뜸 한솔 보람 푸른숲 해맑은 햇님 별님 무지개 동그라미 참좋은 알찬 바른 고운 다솜 미래 희망 꿈나무 온누리 큰나무"_s);
    return list;
}

// Listed one by one because the entries contain blanks: split would tear 경기도 수원시 팔달구 into three.
const QStringList &cities()
{
    static const QStringList list{u"서울특별시 강남구"_s,    u"서울특별시 마포구"_s,
                                  u"경기도 수원시 팔달구"_s, u"경기도 성남시 분당구"_s,
                                  u"인천광역시 남동구"_s,    u"대전광역시 서구"_s,
                                  u"대구광역시 수성구"_s,    u"부산광역시 해운대구"_s,
                                  u"광주광역시 북구"_s,      u"강원특별자치도 춘천시"_s};
    return list;
}

// Road names without building numbers. Eight roads and ten cities give 80 combinations, whether or
// not such a road exists in that city.
const QStringList &roads()
{
    static const QStringList list = split(u"중앙로 학교로 시장길 문화로 공원로 새터길 봉화로 은행나무길"_s);
    return list;
}

} // namespace kestrel::demo::words
