/*
 * Kestrel: write guards. Run with isql after db/schema.sql (db/build-db.sh
 * takes both); running it again changes nothing, db/guards-remove.sql takes
 * it out again.
 *
 * The gateway records a shop session's customer code in the attachment's
 * context variable USER_SESSION.KESTREL_BUYERCD before the shop's first
 * statement; clients cannot set it (the gateway refuses RDB$SET_CONTEXT).
 * While it is set, these triggers let the shop write only its own rows,
 * lines only under its own headers, in BAS_MCBUYER and SAL_SALEMASTER only
 * the columns the client edits, never an order the supplier has processed,
 * headers only under its own cart numbers and numbers it drew, and serial
 * counters only through draws (the trigger on SHOP_SYS_IRNO below).
 * A refusal raises KESTREL_CLIENT_DENIED with a Korean message naming the
 * rule and the table, so the gateway rolls the whole request back.
 * Maintenance sessions and the supplier's own programs leave the variable
 * NULL and are not held to a shop.
 *
 * Whatever the session, the gateway's roles KESTREL_CLIENT and KESTREL_MAINT
 * never add rows to BAS_MCBUYER or SAL_SALEMASTER, nor change their keys:
 * they hold INSERT on them only because Firebird asks for it on every
 * UPDATE OR INSERT.
 *
 * A trigger sees values, not the columns a statement named: "keeps its
 * value" means NEW equals OLD. The customer window writes every field it
 * loaded back as text, an empty one as '', so in BAS_MCBUYER a text column
 * keeps its value when both are empty (NULL or blanks) or equal up to
 * trailing blanks; the trigger then restores the stored value exactly.
 */

CREATE OR ALTER EXCEPTION KESTREL_CLIENT_DENIED '허용되지 않는 변경입니다';
COMMIT;

SET TERM ^ ;

/* Older databases had role-only triggers of their own on these two tables,
   and a guard on the counters that shops wrote directly; the triggers below
   take their place. What was granted to them goes with them. */
EXECUTE BLOCK
AS
    DECLARE VARIABLE name VARCHAR(63);
    DECLARE VARIABLE granted VARCHAR(63);
    DECLARE VARIABLE kind SMALLINT;
BEGIN
    FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS
        WHERE RDB$TRIGGER_NAME IN ('SAL_SALEMASTER_CLIENT_BI', 'SAL_SALEMASTER_CLIENT_BU',
                                   'BAS_MCBUYER_CLIENT_BI', 'BAS_MCBUYER_CLIENT_BU', 'SYS_IRNO_GUARD')
        INTO :name
    DO
    BEGIN
        FOR SELECT DISTINCT TRIM(RDB$RELATION_NAME), RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES
            WHERE RDB$USER = :name
            INTO :granted, :kind
        DO
        BEGIN
            IF (kind = 7) THEN
                EXECUTE STATEMENT 'REVOKE USAGE ON EXCEPTION ' || granted || ' FROM TRIGGER ' || name;
            ELSE
                EXECUTE STATEMENT 'REVOKE ALL ON ' || granted || ' FROM TRIGGER ' || name;
        END
        EXECUTE STATEMENT 'DROP TRIGGER ' || name;
    END
END^

COMMIT^

/* ---- Voucher numbers a shop may write under ---------------------------- */

/*
 * The number a shop may write a header under, or a line ahead of its header,
 * with trailing blanks taken off (the keys ignore them); NULL when it may not.
 * A shop may write under its own cart number ("00000000-", its code, "-", two
 * digits); under a number of the drawn form (ending in "-" and five or more
 * digits) only when it drew it itself, or deleted its header earlier in the
 * same request (a cart save, a modified order); under any other number, which
 * no draw gives out. So a shop can neither take nor hold a number another
 * shop is about to use, nor put rows under another shop's cart.
 * (Parameters and result are typed after columns: a routine's own types would
 * add domains that differ from one database to the next.)
 */
CREATE OR ALTER FUNCTION KESTREL_OWN_NUMBER (HEADTABLE TYPE OF COLUMN KESTREL_REWRITES.HEADTABLE,
                                            JPNO TYPE OF COLUMN KESTREL_REWRITES.JPNO,
                                            SHOP TYPE OF COLUMN KESTREL_DRAWN.BUYERCD)
RETURNS TYPE OF COLUMN KESTREL_REWRITES.JPNO
AS
    DECLARE VARIABLE number VARCHAR(30);
BEGIN
    number = TRIM(TRAILING FROM JPNO);
    IF (number STARTING WITH '00000000-') THEN
        RETURN IIF(HEADTABLE = 'SAL_SJINFO' AND number = '00000000-' || SHOP || '-' || RIGHT(number, 2) AND
                   RIGHT(number, 2) SIMILAR TO '[0-9]{2}', number, NULL);
    IF (number NOT SIMILAR TO '%[-][0-9]{5}[0-9]*' OR
        EXISTS(SELECT 1 FROM KESTREL_DRAWN d
               WHERE d.JPNO = :number AND d.BUYERCD = :SHOP
                 AND d.IRNOGRP = DECODE(:HEADTABLE, 'SAL_SJINFO', 'SJJP', 'SAL_GJINFO', 'GJJP')) OR
        EXISTS(SELECT 1 FROM KESTREL_REWRITES r WHERE r.HEADTABLE = :HEADTABLE AND r.JPNO = :number)) THEN
        RETURN number;
    RETURN NULL;
END^

/* ---- Rows that carry the shop's code ----------------------------------- */

/*
 * Carts and orders (a cart is an order voucher under a reserved number).
 * A new header goes only under a number KESTREL_OWN_NUMBER gives; numbers
 * never change.
 * A new order starts unprocessed (OKGB 'N' or none) and only the supplier moves it
 * on; once processed ('B' or 'Y') the shop may change only its message
 * (INFOMSG, which the purchase order print writes), and never delete it.
 */
CREATE OR ALTER TRIGGER SAL_SJINFO_GUARD FOR SAL_SJINFO
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXIT;
    IF ((NOT DELETING AND NEW.BUYERCD IS DISTINCT FROM shop) OR
        (NOT INSERTING AND OLD.BUYERCD IS DISTINCT FROM shop)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 주문전표는 변경할 수 없습니다 (SAL_SJINFO)';
    IF (UPDATING AND NEW.JPNO IS DISTINCT FROM OLD.JPNO) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '주문전표 번호는 바꿀 수 없습니다 (SAL_SJINFO)';
    IF ((INSERTING AND NEW.OKGB <> 'N') OR (UPDATING AND NEW.OKGB IS DISTINCT FROM OLD.OKGB)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '주문전표의 처리 상태는 바꿀 수 없습니다 (SAL_SJINFO)';
    IF (NOT INSERTING AND OLD.OKGB IN ('B', 'Y') AND
        (DELETING OR
         NEW.ILJA IS DISTINCT FROM OLD.ILJA OR NEW.SIGAN IS DISTINCT FROM OLD.SIGAN OR
         NEW.SJGB IS DISTINCT FROM OLD.SJGB OR NEW.SIGB IS DISTINCT FROM OLD.SIGB OR
         NEW.COSCD IS DISTINCT FROM OLD.COSCD OR NEW.BJCJPNO IS DISTINCT FROM OLD.BJCJPNO OR
         NEW.BJCIP IS DISTINCT FROM OLD.BJCIP OR NEW.BJCPOSNO IS DISTINCT FROM OLD.BJCPOSNO OR
         NEW.BJCSWNO IS DISTINCT FROM OLD.BJCSWNO OR NEW.BUYERNM IS DISTINCT FROM OLD.BUYERNM OR
         NEW.DEPTNM IS DISTINCT FROM OLD.DEPTNM OR NEW.TAXGB IS DISTINCT FROM OLD.TAXGB OR
         NEW.GGGAMT IS DISTINCT FROM OLD.GGGAMT OR NEW.TAXAMT IS DISTINCT FROM OLD.TAXAMT OR
         NEW.TOTALAMT IS DISTINCT FROM OLD.TOTALAMT OR NEW.JPNY IS DISTINCT FROM OLD.JPNY OR
         NEW.CRTID IS DISTINCT FROM OLD.CRTID OR NEW.MODID IS DISTINCT FROM OLD.MODID OR
         NEW.CRTDT IS DISTINCT FROM OLD.CRTDT OR NEW.MODDT IS DISTINCT FROM OLD.MODDT)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '처리된 주문전표는 바꾸거나 지울 수 없습니다 (SAL_SJINFO)';
    IF (INSERTING AND KESTREL_OWN_NUMBER('SAL_SJINFO', NEW.JPNO, shop) IS NULL) THEN
    BEGIN
        IF (NEW.JPNO STARTING WITH '00000000-') THEN
            EXCEPTION KESTREL_CLIENT_DENIED '장바구니 번호에는 자기 거래처코드가 들어가야 합니다 (SAL_SJINFO)';
        EXCEPTION KESTREL_CLIENT_DENIED '주문전표는 발급받은 번호로만 쓸 수 있습니다 (SAL_SJINFO)';
    END
    IF (DELETING) THEN
    BEGIN
        UPDATE OR INSERT INTO KESTREL_REWRITES (HEADTABLE, JPNO) VALUES ('SAL_SJINFO', OLD.JPNO)
            MATCHING (HEADTABLE, JPNO);
        UPDATE OR INSERT INTO KESTREL_NEWLINES (LINETABLE, HEADTABLE, JPNO)
            VALUES ('SAL_SJDETAIL', 'SAL_SJINFO', OLD.JPNO) MATCHING (LINETABLE, JPNO);
    END
END^

CREATE OR ALTER TRIGGER SAL_SJDETAIL_GUARD FOR SAL_SJDETAIL
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE found SMALLINT;
    DECLARE VARIABLE owner VARCHAR(20);
    DECLARE VARIABLE processed VARCHAR(10);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXIT;
    IF ((NOT DELETING AND NEW.BUYERCD IS DISTINCT FROM shop) OR
        (NOT INSERTING AND OLD.BUYERCD IS DISTINCT FROM shop)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 주문전표 품목은 변경할 수 없습니다 (SAL_SJDETAIL)';
    /* The header a line leaves or stays under must be the shop's, where it exists, and unprocessed. */
    IF (NOT INSERTING) THEN
    BEGIN
        found = 0;
        SELECT 1, BUYERCD, OKGB FROM SAL_SJINFO WHERE JPNO = OLD.JPNO INTO found, owner, processed;
        IF (found = 1 AND owner IS DISTINCT FROM shop) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 주문전표에는 품목을 넣거나 뺄 수 없습니다 (SAL_SJDETAIL)';
        IF (found = 1 AND processed IN ('B', 'Y')) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '처리된 주문전표의 품목은 넣거나 바꾸거나 뺄 수 없습니다 (SAL_SJDETAIL)';
    END
    /* The header a line goes under must be the shop's and unprocessed, or be written in the same
       request under a number the shop may write. */
    IF (NOT DELETING) THEN
    BEGIN
        found = 0;
        SELECT 1, BUYERCD, OKGB FROM SAL_SJINFO WHERE JPNO = NEW.JPNO INTO found, owner, processed;
        IF (found = 0 AND KESTREL_OWN_NUMBER('SAL_SJINFO', NEW.JPNO, shop) IS NULL) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_SJDETAIL)';
        IF (found = 0) THEN
            UPDATE OR INSERT INTO KESTREL_NEWLINES (LINETABLE, HEADTABLE, JPNO)
            VALUES ('SAL_SJDETAIL', 'SAL_SJINFO', NEW.JPNO) MATCHING (LINETABLE, JPNO);
        ELSE IF (owner IS DISTINCT FROM shop) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 주문전표에는 품목을 넣거나 뺄 수 없습니다 (SAL_SJDETAIL)';
        ELSE IF (processed IN ('B', 'Y')) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '처리된 주문전표의 품목은 넣거나 바꾸거나 뺄 수 없습니다 (SAL_SJDETAIL)';
    END
END^

/* Quotations: a new one only under a number the shop drew; numbers never change. */
CREATE OR ALTER TRIGGER SAL_GJINFO_GUARD FOR SAL_GJINFO
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXIT;
    IF ((NOT DELETING AND NEW.BUYERCD IS DISTINCT FROM shop) OR
        (NOT INSERTING AND OLD.BUYERCD IS DISTINCT FROM shop)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 견적서는 변경할 수 없습니다 (SAL_GJINFO)';
    IF (UPDATING AND NEW.JPNO IS DISTINCT FROM OLD.JPNO) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '견적서 번호는 바꿀 수 없습니다 (SAL_GJINFO)';
    IF (INSERTING AND KESTREL_OWN_NUMBER('SAL_GJINFO', NEW.JPNO, shop) IS NULL) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '견적서는 발급받은 번호로만 쓸 수 있습니다 (SAL_GJINFO)';
END^

CREATE OR ALTER TRIGGER SAL_GJDETAIL_GUARD FOR SAL_GJDETAIL
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE found SMALLINT;
    DECLARE VARIABLE owner VARCHAR(20);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXIT;
    IF ((NOT DELETING AND NEW.BUYERCD IS DISTINCT FROM shop) OR
        (NOT INSERTING AND OLD.BUYERCD IS DISTINCT FROM shop)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 견적서 품목은 변경할 수 없습니다 (SAL_GJDETAIL)';
    /* The header a line leaves or stays under must be the shop's, where it exists. */
    IF (NOT INSERTING) THEN
    BEGIN
        found = 0;
        SELECT 1, BUYERCD FROM SAL_GJINFO WHERE JPNO = OLD.JPNO INTO found, owner;
        IF (found = 1 AND owner IS DISTINCT FROM shop) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 견적서에는 품목을 넣거나 뺄 수 없습니다 (SAL_GJDETAIL)';
    END
    /* The header a line goes under must be the shop's, or be written in the same request under a
       number the shop may write. */
    IF (NOT DELETING) THEN
    BEGIN
        found = 0;
        SELECT 1, BUYERCD FROM SAL_GJINFO WHERE JPNO = NEW.JPNO INTO found, owner;
        IF (found = 0 AND KESTREL_OWN_NUMBER('SAL_GJINFO', NEW.JPNO, shop) IS NULL) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (SAL_GJDETAIL)';
        IF (found = 0) THEN
            UPDATE OR INSERT INTO KESTREL_NEWLINES (LINETABLE, HEADTABLE, JPNO)
            VALUES ('SAL_GJDETAIL', 'SAL_GJINFO', NEW.JPNO) MATCHING (LINETABLE, JPNO);
        ELSE IF (owner IS DISTINCT FROM shop) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 견적서에는 품목을 넣거나 뺄 수 없습니다 (SAL_GJDETAIL)';
    END
END^

/* Snapshots the customer window takes before it saves. */
CREATE OR ALTER TRIGGER BAS_HISTMCBUYER_GUARD FOR BAS_HISTMCBUYER
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NOT NULL AND
        ((NOT DELETING AND NEW.BUYERCD IS DISTINCT FROM shop) OR
         (NOT INSERTING AND OLD.BUYERCD IS DISTINCT FROM shop))) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 정보변경 이력은 변경할 수 없습니다 (BAS_HISTMCBUYER)';
END^

/* ---- The customer record ------------------------------------------------ */

/*
 * A shop updates its own row: the fields of the customer window it may edit
 * (ETAXEMAIL, DDJNM, DDJTELNO, DDJEMAIL, DDJHDP), the stamp MODID/MODDT and
 * its password MALLPW. Every other column keeps its value, including those
 * the window writes back unseen and USEGB. BUYERGB keeps its value or takes
 * the one the window's customer-type rule gives for the stored name: 81
 * (retail) for a name with 학원, 어린이집 or 유치원, else 21.
 * KUKGACD and PAYDW keep theirs too, except that an empty one may take the
 * domestic value the window always writes ('KOR', 'KRW').
 */
CREATE OR ALTER TRIGGER BAS_MCBUYER_GUARD FOR BAS_MCBUYER
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE locked VARCHAR(2000) = '';
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (INSERTING AND (shop IS NOT NULL OR CURRENT_ROLE IN ('KESTREL_CLIENT', 'KESTREL_MAINT'))) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '거래처는 본사에서만 등록할 수 있습니다 (BAS_MCBUYER)';
    IF (DELETING AND shop IS NOT NULL) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '거래처는 삭제할 수 없습니다 (BAS_MCBUYER)';
    IF (NOT UPDATING) THEN
        EXIT;
    IF (shop IS NOT NULL AND OLD.BUYERCD IS DISTINCT FROM shop) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 정보는 변경할 수 없습니다 (BAS_MCBUYER)';
    IF ((shop IS NOT NULL OR CURRENT_ROLE IN ('KESTREL_CLIENT', 'KESTREL_MAINT')) AND NEW.BUYERCD IS DISTINCT FROM OLD.BUYERCD) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '거래처코드는 변경할 수 없습니다 (BAS_MCBUYER)';
    IF (shop IS NOT NULL) THEN
    BEGIN
        IF (COALESCE(NEW.BUYERCD, '') = COALESCE(OLD.BUYERCD, '')) THEN NEW.BUYERCD = OLD.BUYERCD; ELSE locked = locked || ', BUYERCD';
        IF (COALESCE(NEW.BUYERGB, '') = COALESCE(OLD.BUYERGB, '')) THEN NEW.BUYERGB = OLD.BUYERGB;
        ELSE IF (NEW.BUYERGB IS DISTINCT FROM
                 CASE WHEN OLD.BUYERNM CONTAINING '학원' OR OLD.BUYERNM CONTAINING '어린이집' OR
                           OLD.BUYERNM CONTAINING '유치원' THEN '81' ELSE '21' END) THEN
            locked = locked || ', BUYERGB';
        IF (COALESCE(NEW.BUYERNM, '') = COALESCE(OLD.BUYERNM, '')) THEN NEW.BUYERNM = OLD.BUYERNM; ELSE locked = locked || ', BUYERNM';
        IF (COALESCE(NEW.BUYNMTAX, '') = COALESCE(OLD.BUYNMTAX, '')) THEN NEW.BUYNMTAX = OLD.BUYNMTAX; ELSE locked = locked || ', BUYNMTAX';
        IF (COALESCE(NEW.DEPTNM, '') = COALESCE(OLD.DEPTNM, '')) THEN NEW.DEPTNM = OLD.DEPTNM; ELSE locked = locked || ', DEPTNM';
        IF (COALESCE(NEW.KUKGACD, '') = COALESCE(OLD.KUKGACD, '')) THEN NEW.KUKGACD = OLD.KUKGACD;
        ELSE IF (COALESCE(OLD.KUKGACD, '') <> '' OR NEW.KUKGACD IS DISTINCT FROM 'KOR') THEN locked = locked || ', KUKGACD';
        IF (COALESCE(NEW.PAYDW, '') = COALESCE(OLD.PAYDW, '')) THEN NEW.PAYDW = OLD.PAYDW;
        ELSE IF (COALESCE(OLD.PAYDW, '') <> '' OR NEW.PAYDW IS DISTINCT FROM 'KRW') THEN locked = locked || ', PAYDW';
        IF (COALESCE(NEW.USEGB, '') = COALESCE(OLD.USEGB, '')) THEN NEW.USEGB = OLD.USEGB; ELSE locked = locked || ', USEGB';
        IF (COALESCE(NEW.SUJDRNO, '') = COALESCE(OLD.SUJDRNO, '')) THEN NEW.SUJDRNO = OLD.SUJDRNO; ELSE locked = locked || ', SUJDRNO';
        IF (COALESCE(NEW.BIDRNO, '') = COALESCE(OLD.BIDRNO, '')) THEN NEW.BIDRNO = OLD.BIDRNO; ELSE locked = locked || ', BIDRNO';
        IF (COALESCE(NEW.DPJNM, '') = COALESCE(OLD.DPJNM, '')) THEN NEW.DPJNM = OLD.DPJNM; ELSE locked = locked || ', DPJNM';
        IF (COALESCE(NEW.UPTAE, '') = COALESCE(OLD.UPTAE, '')) THEN NEW.UPTAE = OLD.UPTAE; ELSE locked = locked || ', UPTAE';
        IF (COALESCE(NEW.JONGMOK, '') = COALESCE(OLD.JONGMOK, '')) THEN NEW.JONGMOK = OLD.JONGMOK; ELSE locked = locked || ', JONGMOK';
        IF (COALESCE(NEW.TELNO, '') = COALESCE(OLD.TELNO, '')) THEN NEW.TELNO = OLD.TELNO; ELSE locked = locked || ', TELNO';
        IF (COALESCE(NEW.FAXNO, '') = COALESCE(OLD.FAXNO, '')) THEN NEW.FAXNO = OLD.FAXNO; ELSE locked = locked || ', FAXNO';
        IF (COALESCE(NEW.ZIPCODE, '') = COALESCE(OLD.ZIPCODE, '')) THEN NEW.ZIPCODE = OLD.ZIPCODE; ELSE locked = locked || ', ZIPCODE';
        IF (COALESCE(NEW.ADDRUP, '') = COALESCE(OLD.ADDRUP, '')) THEN NEW.ADDRUP = OLD.ADDRUP; ELSE locked = locked || ', ADDRUP';
        IF (COALESCE(NEW.ADDRDN, '') = COALESCE(OLD.ADDRDN, '')) THEN NEW.ADDRDN = OLD.ADDRDN; ELSE locked = locked || ', ADDRDN';
        IF (COALESCE(NEW.DPJMNO, '') = COALESCE(OLD.DPJMNO, '')) THEN NEW.DPJMNO = OLD.DPJMNO; ELSE locked = locked || ', DPJMNO';
        IF (COALESCE(NEW.DPJHDP, '') = COALESCE(OLD.DPJHDP, '')) THEN NEW.DPJHDP = OLD.DPJHDP; ELSE locked = locked || ', DPJHDP';
        IF (COALESCE(NEW.DPJEMAIL, '') = COALESCE(OLD.DPJEMAIL, '')) THEN NEW.DPJEMAIL = OLD.DPJEMAIL; ELSE locked = locked || ', DPJEMAIL';
        IF (COALESCE(NEW.SALEDGGB, '') = COALESCE(OLD.SALEDGGB, '')) THEN NEW.SALEDGGB = OLD.SALEDGGB; ELSE locked = locked || ', SALEDGGB';
        IF (COALESCE(NEW.TAXGB, '') = COALESCE(OLD.TAXGB, '')) THEN NEW.TAXGB = OLD.TAXGB; ELSE locked = locked || ', TAXGB';
        IF (COALESCE(NEW.LASTDGGB, '') = COALESCE(OLD.LASTDGGB, '')) THEN NEW.LASTDGGB = OLD.LASTDGGB; ELSE locked = locked || ', LASTDGGB';
        IF (COALESCE(NEW.MONTHTAX, '') = COALESCE(OLD.MONTHTAX, '')) THEN NEW.MONTHTAX = OLD.MONTHTAX; ELSE locked = locked || ', MONTHTAX';
        IF (COALESCE(NEW.SALESTOP, '') = COALESCE(OLD.SALESTOP, '')) THEN NEW.SALESTOP = OLD.SALESTOP; ELSE locked = locked || ', SALESTOP';
        IF (COALESCE(NEW.COSCD, '') = COALESCE(OLD.COSCD, '')) THEN NEW.COSCD = OLD.COSCD; ELSE locked = locked || ', COSCD';
        IF (COALESCE(NEW.CARNO, '') = COALESCE(OLD.CARNO, '')) THEN NEW.CARNO = OLD.CARNO; ELSE locked = locked || ', CARNO';
        IF (COALESCE(NEW.GJBBUB, '') = COALESCE(OLD.GJBBUB, '')) THEN NEW.GJBBUB = OLD.GJBBUB; ELSE locked = locked || ', GJBBUB';
        IF (COALESCE(NEW.GJSIJUM, '') = COALESCE(OLD.GJSIJUM, '')) THEN NEW.GJSIJUM = OLD.GJSIJUM; ELSE locked = locked || ', GJSIJUM';
        IF (COALESCE(NEW.GJDAY, '') = COALESCE(OLD.GJDAY, '')) THEN NEW.GJDAY = OLD.GJDAY; ELSE locked = locked || ', GJDAY';
        IF (NEW.YHGG IS DISTINCT FROM OLD.YHGG) THEN locked = locked || ', YHGG';
        IF (NEW.SUGUMYUL IS DISTINCT FROM OLD.SUGUMYUL) THEN locked = locked || ', SUGUMYUL';
        IF (NEW.CURRMISU IS DISTINCT FROM OLD.CURRMISU) THEN locked = locked || ', CURRMISU';
        IF (COALESCE(NEW.NEWDRDT, '') = COALESCE(OLD.NEWDRDT, '')) THEN NEW.NEWDRDT = OLD.NEWDRDT; ELSE locked = locked || ', NEWDRDT';
        IF (COALESCE(NEW.CJCGDT, '') = COALESCE(OLD.CJCGDT, '')) THEN NEW.CJCGDT = OLD.CJCGDT; ELSE locked = locked || ', CJCGDT';
        IF (COALESCE(NEW.CJIGUMDT, '') = COALESCE(OLD.CJIGUMDT, '')) THEN NEW.CJIGUMDT = OLD.CJIGUMDT; ELSE locked = locked || ', CJIGUMDT';
        IF (COALESCE(NEW.MALLID, '') = COALESCE(OLD.MALLID, '')) THEN NEW.MALLID = OLD.MALLID; ELSE locked = locked || ', MALLID';
        IF (COALESCE(NEW.SBJID, '') = COALESCE(OLD.SBJID, '')) THEN NEW.SBJID = OLD.SBJID; ELSE locked = locked || ', SBJID';
        IF (COALESCE(NEW.SBJPW, '') = COALESCE(OLD.SBJPW, '')) THEN NEW.SBJPW = OLD.SBJPW; ELSE locked = locked || ', SBJPW';
        IF (COALESCE(NEW.BIGO01, '') = COALESCE(OLD.BIGO01, '')) THEN NEW.BIGO01 = OLD.BIGO01; ELSE locked = locked || ', BIGO01';
        IF (COALESCE(NEW.BIGO02, '') = COALESCE(OLD.BIGO02, '')) THEN NEW.BIGO02 = OLD.BIGO02; ELSE locked = locked || ', BIGO02';
        IF (COALESCE(NEW.MEMO01, '') = COALESCE(OLD.MEMO01, '')) THEN NEW.MEMO01 = OLD.MEMO01; ELSE locked = locked || ', MEMO01';
        IF (COALESCE(NEW.CRTID, '') = COALESCE(OLD.CRTID, '')) THEN NEW.CRTID = OLD.CRTID; ELSE locked = locked || ', CRTID';
        IF (COALESCE(NEW.CRTDT, '') = COALESCE(OLD.CRTDT, '')) THEN NEW.CRTDT = OLD.CRTDT; ELSE locked = locked || ', CRTDT';
        IF (locked <> '') THEN
            EXCEPTION KESTREL_CLIENT_DENIED
                '거래처 정보에서 변경할 수 없는 항목입니다: ' || SUBSTRING(locked FROM 3) || ' (BAS_MCBUYER)';
    END
END^

/* ---- Sales vouchers (the supplier's) ------------------------------------ */

/*
 * A shop touches only its own vouchers, and only the print counter, the
 * statement and quotation messages, the quotation number and the customer
 * name printed on them.
 */
CREATE OR ALTER TRIGGER SAL_SALEMASTER_GUARD FOR SAL_SALEMASTER
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE locked VARCHAR(2000) = '';
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (INSERTING AND (shop IS NOT NULL OR CURRENT_ROLE IN ('KESTREL_CLIENT', 'KESTREL_MAINT'))) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '매출전표는 본사에서만 등록할 수 있습니다 (SAL_SALEMASTER)';
    IF (DELETING AND shop IS NOT NULL) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '매출전표는 삭제할 수 없습니다 (SAL_SALEMASTER)';
    IF (NOT UPDATING) THEN
        EXIT;
    IF (shop IS NOT NULL AND OLD.BUYERCD IS DISTINCT FROM shop) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '다른 거래처의 매출전표는 변경할 수 없습니다 (SAL_SALEMASTER)';
    IF ((shop IS NOT NULL OR CURRENT_ROLE IN ('KESTREL_CLIENT', 'KESTREL_MAINT')) AND NEW.JPNO IS DISTINCT FROM OLD.JPNO) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '매출전표 번호는 변경할 수 없습니다 (SAL_SALEMASTER)';
    IF (shop IS NOT NULL) THEN
    BEGIN
        IF (NEW.MCGB IS DISTINCT FROM OLD.MCGB) THEN locked = locked || ', MCGB';
        IF (NEW.JPGB IS DISTINCT FROM OLD.JPGB) THEN locked = locked || ', JPGB';
        IF (NEW.GJGB IS DISTINCT FROM OLD.GJGB) THEN locked = locked || ', GJGB';
        IF (NEW.TAXGB IS DISTINCT FROM OLD.TAXGB) THEN locked = locked || ', TAXGB';
        IF (NEW.ILJA IS DISTINCT FROM OLD.ILJA) THEN locked = locked || ', ILJA';
        IF (NEW.SIGAN IS DISTINCT FROM OLD.SIGAN) THEN locked = locked || ', SIGAN';
        IF (NEW.POSNO IS DISTINCT FROM OLD.POSNO) THEN locked = locked || ', POSNO';
        IF (NEW.SWNO IS DISTINCT FROM OLD.SWNO) THEN locked = locked || ', SWNO';
        IF (NEW.COSCD IS DISTINCT FROM OLD.COSCD) THEN locked = locked || ', COSCD';
        IF (NEW.BUYERCD IS DISTINCT FROM OLD.BUYERCD) THEN locked = locked || ', BUYERCD';
        IF (NEW.DEPTNM IS DISTINCT FROM OLD.DEPTNM) THEN locked = locked || ', DEPTNM';
        IF (NEW.SALEAMT IS DISTINCT FROM OLD.SALEAMT) THEN locked = locked || ', SALEAMT';
        IF (NEW.BPAMT IS DISTINCT FROM OLD.BPAMT) THEN locked = locked || ', BPAMT';
        IF (NEW.MSAMT IS DISTINCT FROM OLD.MSAMT) THEN locked = locked || ', MSAMT';
        IF (NEW.TOTALAMT IS DISTINCT FROM OLD.TOTALAMT) THEN locked = locked || ', TOTALAMT';
        IF (NEW.GGGAMT IS DISTINCT FROM OLD.GGGAMT) THEN locked = locked || ', GGGAMT';
        IF (NEW.TAXAMT IS DISTINCT FROM OLD.TAXAMT) THEN locked = locked || ', TAXAMT';
        IF (NEW.BECASH IS DISTINCT FROM OLD.BECASH) THEN locked = locked || ', BECASH';
        IF (NEW.IGCASH IS DISTINCT FROM OLD.IGCASH) THEN locked = locked || ', IGCASH';
        IF (NEW.IGCARD IS DISTINCT FROM OLD.IGCARD) THEN locked = locked || ', IGCARD';
        IF (NEW.IGSPG IS DISTINCT FROM OLD.IGSPG) THEN locked = locked || ', IGSPG';
        IF (NEW.IGJRG IS DISTINCT FROM OLD.IGJRG) THEN locked = locked || ', IGJRG';
        IF (NEW.IGCP1 IS DISTINCT FROM OLD.IGCP1) THEN locked = locked || ', IGCP1';
        IF (NEW.IGCP2 IS DISTINCT FROM OLD.IGCP2) THEN locked = locked || ', IGCP2';
        IF (NEW.MISUAMT IS DISTINCT FROM OLD.MISUAMT) THEN locked = locked || ', MISUAMT';
        IF (NEW.DCAMT IS DISTINCT FROM OLD.DCAMT) THEN locked = locked || ', DCAMT';
        IF (NEW.CUTAMT IS DISTINCT FROM OLD.CUTAMT) THEN locked = locked || ', CUTAMT';
        IF (NEW.BELAMT IS DISTINCT FROM OLD.BELAMT) THEN locked = locked || ', BELAMT';
        IF (NEW.BENAMT IS DISTINCT FROM OLD.BENAMT) THEN locked = locked || ', BENAMT';
        IF (NEW.GSRAMT IS DISTINCT FROM OLD.GSRAMT) THEN locked = locked || ', GSRAMT';
        IF (NEW.DMIGAMT IS DISTINCT FROM OLD.DMIGAMT) THEN locked = locked || ', DMIGAMT';
        IF (NEW.DMHMSAMT IS DISTINCT FROM OLD.DMHMSAMT) THEN locked = locked || ', DMHMSAMT';
        IF (NEW.MBRCD IS DISTINCT FROM OLD.MBRCD) THEN locked = locked || ', MBRCD';
        IF (NEW.MBRNM IS DISTINCT FROM OLD.MBRNM) THEN locked = locked || ', MBRNM';
        IF (NEW.JRAMT IS DISTINCT FROM OLD.JRAMT) THEN locked = locked || ', JRAMT';
        IF (NEW.JPNY IS DISTINCT FROM OLD.JPNY) THEN locked = locked || ', JPNY';
        IF (NEW.CARDNO IS DISTINCT FROM OLD.CARDNO) THEN locked = locked || ', CARDNO';
        IF (NEW.CASHYSJBH IS DISTINCT FROM OLD.CASHYSJBH) THEN locked = locked || ', CASHYSJBH';
        IF (NEW.CASHYSJNO IS DISTINCT FROM OLD.CASHYSJNO) THEN locked = locked || ', CASHYSJNO';
        IF (NEW.TAXBHGB IS DISTINCT FROM OLD.TAXBHGB) THEN locked = locked || ', TAXBHGB';
        IF (NEW.TAXJPNO IS DISTINCT FROM OLD.TAXJPNO) THEN locked = locked || ', TAXJPNO';
        IF (NEW.POINTGB IS DISTINCT FROM OLD.POINTGB) THEN locked = locked || ', POINTGB';
        IF (NEW.POINTJPNO IS DISTINCT FROM OLD.POINTJPNO) THEN locked = locked || ', POINTJPNO';
        IF (NEW.GJBUYERNM IS DISTINCT FROM OLD.GJBUYERNM) THEN locked = locked || ', GJBUYERNM';
        IF (NEW.JPCHECK IS DISTINCT FROM OLD.JPCHECK) THEN locked = locked || ', JPCHECK';
        IF (NEW.INFOMSG IS DISTINCT FROM OLD.INFOMSG) THEN locked = locked || ', INFOMSG';
        IF (NEW.CRTID IS DISTINCT FROM OLD.CRTID) THEN locked = locked || ', CRTID';
        IF (NEW.CRTDT IS DISTINCT FROM OLD.CRTDT) THEN locked = locked || ', CRTDT';
        IF (NEW.MODID IS DISTINCT FROM OLD.MODID) THEN locked = locked || ', MODID';
        IF (NEW.MODDT IS DISTINCT FROM OLD.MODDT) THEN locked = locked || ', MODDT';
        IF (locked <> '') THEN
            EXCEPTION KESTREL_CLIENT_DENIED
                '매출전표에서 변경할 수 없는 항목입니다: ' || SUBSTRING(locked FROM 3) || ' (SAL_SALEMASTER)';
    END
END^

/*
 * No line is left without its header when a request commits: every number
 * under which a shop wrote a line without a header, or whose header it
 * deleted, must have the shop's header again or no lines at all.
 */
CREATE OR ALTER TRIGGER KESTREL_NEWLINES_CHECK
ACTIVE ON TRANSACTION COMMIT POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE line VARCHAR(31);
    DECLARE VARIABLE head VARCHAR(31);
    DECLARE VARIABLE number VARCHAR(30);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXIT;
    FOR SELECT n.LINETABLE, n.HEADTABLE, n.JPNO FROM KESTREL_NEWLINES n
        WHERE NOT EXISTS(SELECT 1 FROM SAL_SJINFO h
                         WHERE n.HEADTABLE = 'SAL_SJINFO' AND h.JPNO = n.JPNO AND h.BUYERCD = :shop)
          AND NOT EXISTS(SELECT 1 FROM SAL_GJINFO h
                         WHERE n.HEADTABLE = 'SAL_GJINFO' AND h.JPNO = n.JPNO AND h.BUYERCD = :shop)
          AND (EXISTS(SELECT 1 FROM SAL_SJDETAIL d WHERE n.LINETABLE = 'SAL_SJDETAIL' AND d.JPNO = n.JPNO)
               OR EXISTS(SELECT 1 FROM SAL_GJDETAIL d WHERE n.LINETABLE = 'SAL_GJDETAIL' AND d.JPNO = n.JPNO))
        INTO :line, :head, :number
    DO
    BEGIN
        IF (EXISTS(SELECT 1 FROM KESTREL_REWRITES WHERE HEADTABLE = :head AND JPNO = :number)) THEN
            EXCEPTION KESTREL_CLIENT_DENIED '품목이 남아 있는 전표는 지울 수 없습니다 (' || head || ')';
        EXCEPTION KESTREL_CLIENT_DENIED '자기 전표가 없는 번호로 품목을 저장할 수 없습니다 (' || line || ')';
    END
END^

/* ---- Serial counters ------------------------------------------------------ */

/*
 * A shop's write to a counter is one draw, done here in an autonomous
 * transaction: the next serial after the stored one that no voucher of the
 * group holds (the numbering's own collision check), stored and returned
 * (RETURNING gives it to the client). What the statement asked for is
 * checked as before (a new counter starts at 1, a counter moves forward by
 * one to ten, never back nor onto another key) but not stored as such.
 *
 * Draws are counted against the shop that made them: while a shop holds ten
 * serials of one key that no voucher uses yet, a further draw hands back the
 * oldest of those instead of moving the counter. So a counter never passes
 * the highest number in use by more than ten per shop drawing, every shop
 * still gets a number at once, and the counter stays the highest serial
 * drawn. A serial is written in full past 99999, as long as the voucher
 * number fits its 30 characters.
 *
 * Shops cannot delete counters, and hold no privilege on SYS_IRNO itself.
 */
CREATE OR ALTER TRIGGER SHOP_SYS_IRNO_DRAW FOR SHOP_SYS_IRNO
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
    DECLARE VARIABLE shop VARCHAR(255);
    DECLARE VARIABLE vouchers VARCHAR(31);
    DECLARE VARIABLE numbered BOOLEAN;
    DECLARE VARIABLE unused INTEGER;
    DECLARE VARIABLE drawn INTEGER;
    DECLARE VARIABLE number VARCHAR(60);
BEGIN
    shop = RDB$GET_CONTEXT('USER_SESSION', 'KESTREL_BUYERCD');
    IF (shop IS NULL) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '일련번호는 거래처만 이 길로 받습니다 (SYS_IRNO)';
    IF (DELETING) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '일련번호는 삭제할 수 없습니다 (SYS_IRNO)';
    IF (INSERTING AND NEW.IRNO IS DISTINCT FROM 1) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '새 일련번호는 1부터 시작합니다 (SYS_IRNO)';
    IF (UPDATING AND (NEW.IRNOGRP IS DISTINCT FROM OLD.IRNOGRP OR NEW.IRNOGB IS DISTINCT FROM OLD.IRNOGB OR
                      NEW.IRNO <= OLD.IRNO OR NEW.IRNO > OLD.IRNO + 10)) THEN
        EXCEPTION KESTREL_CLIENT_DENIED '일련번호는 다음 번호로만 넘길 수 있습니다 (SYS_IRNO)';
    /* The group's voucher table (numbers, headers and lines, in SYS_JPNOTAKEN); SRJP numbers have
       the voucher form without one. */
    vouchers = DECODE(NEW.IRNOGRP, 'ACCJP', 'ACC_JUNPYO', 'MCJP', 'SAL_SALEMASTER', 'MIJP', 'SAL_MIINFO',
                      'GJJP', 'SAL_GJINFO', 'IGJP', 'SAL_IGJG', 'TAXJP', 'SAL_TAXINFO', 'BJJP', 'SAL_BJINFO',
                      'SJJP', 'SAL_SJINFO');
    numbered = vouchers IS NOT NULL OR NEW.IRNOGRP = 'SRJP';
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
        /* Housekeeping: another draw of the same shop may be clearing the same rows. */
        BEGIN
            DELETE FROM KESTREL_DRAWN d
            WHERE d.BUYERCD = :shop AND d.IRNOGRP = NEW.IRNOGRP
              AND (d.DRAWNAT < DATEADD(-1 DAY TO CURRENT_TIMESTAMP)
                   OR EXISTS(SELECT 1 FROM SYS_JPNOTAKEN t WHERE t.TABLENM = :vouchers AND t.JPNO = d.JPNO));
            WHEN ANY DO
            BEGIN
            END
        END
        SELECT COUNT(*), MIN(d.IRNO) FROM KESTREL_DRAWN d
        WHERE d.IRNOGRP = NEW.IRNOGRP AND d.IRNOGB = NEW.IRNOGB AND d.BUYERCD = :shop
          AND NOT EXISTS(SELECT 1 FROM SYS_JPNOTAKEN t WHERE t.TABLENM = :vouchers AND t.JPNO = d.JPNO)
        INTO :unused, :drawn;
        IF (unused < 10) THEN
        BEGIN
            /* Takes the counter row for this short transaction and reads its latest value. */
            drawn = NULL;
            UPDATE SYS_IRNO SET IRNO = IRNO WHERE IRNOGRP = NEW.IRNOGRP AND IRNOGB = NEW.IRNOGB
                RETURNING IRNO INTO :drawn;
            IF (drawn IS NULL) THEN
            BEGIN
                INSERT INTO SYS_IRNO (IRNOGRP, IRNOGB, IRNO) VALUES (NEW.IRNOGRP, NEW.IRNOGB, 0);
                drawn = 0;
            END
            number = NULL;
            WHILE (number IS NULL OR EXISTS(SELECT 1 FROM SYS_JPNOTAKEN
                                            WHERE TABLENM = :vouchers AND JPNO = :number)) DO
            BEGIN
                drawn = drawn + 1;
                number = NEW.IRNOGB || '-' || IIF(drawn < 100000, LPAD(drawn, 5, '0'), CAST(drawn AS VARCHAR(11)));
            END
            IF (numbered AND CHAR_LENGTH(number) > 30) THEN
                EXCEPTION KESTREL_CLIENT_DENIED '일련번호가 전표번호 30자에 들어가지 않습니다 (SYS_IRNO)';
            UPDATE SYS_IRNO SET IRNO = :drawn WHERE IRNOGRP = NEW.IRNOGRP AND IRNOGB = NEW.IRNOGB;
            /* Holding the counter, a row left for this serial can only be from before a counter reset. */
            UPDATE OR INSERT INTO KESTREL_DRAWN (IRNOGRP, IRNOGB, IRNO, JPNO, BUYERCD, DRAWNAT)
                VALUES (NEW.IRNOGRP, NEW.IRNOGB, :drawn, IIF(:numbered, :number, NULL), :shop, CURRENT_TIMESTAMP)
                MATCHING (IRNOGRP, IRNOGB, IRNO);
        END
    END
    NEW.IRNO = drawn;
END^

SET TERM ; ^

/* The triggers raise the exception on the session's behalf. */
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SAL_SJINFO_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SAL_SJDETAIL_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SAL_GJINFO_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SAL_GJDETAIL_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER BAS_HISTMCBUYER_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER BAS_MCBUYER_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SAL_SALEMASTER_GUARD;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER SHOP_SYS_IRNO_DRAW;
GRANT USAGE ON EXCEPTION KESTREL_CLIENT_DENIED TO TRIGGER KESTREL_NEWLINES_CHECK;

/* What the guards and the commit check read and note. */
GRANT SELECT ON SAL_SJINFO TO TRIGGER SAL_SJDETAIL_GUARD;
GRANT SELECT ON SAL_GJINFO TO TRIGGER SAL_GJDETAIL_GUARD;
GRANT SELECT, INSERT, UPDATE ON KESTREL_NEWLINES TO TRIGGER SAL_SJDETAIL_GUARD;
GRANT SELECT, INSERT, UPDATE ON KESTREL_NEWLINES TO TRIGGER SAL_GJDETAIL_GUARD;
GRANT SELECT, INSERT, UPDATE ON KESTREL_NEWLINES TO TRIGGER SAL_SJINFO_GUARD;
GRANT SELECT, INSERT, UPDATE ON KESTREL_REWRITES TO TRIGGER SAL_SJINFO_GUARD;
GRANT SELECT ON KESTREL_NEWLINES TO TRIGGER KESTREL_NEWLINES_CHECK;
GRANT SELECT ON KESTREL_REWRITES TO TRIGGER KESTREL_NEWLINES_CHECK;
GRANT SELECT ON SAL_SJINFO TO TRIGGER KESTREL_NEWLINES_CHECK;
GRANT SELECT ON SAL_GJINFO TO TRIGGER KESTREL_NEWLINES_CHECK;
GRANT SELECT ON SAL_SJDETAIL TO TRIGGER KESTREL_NEWLINES_CHECK;
GRANT SELECT ON SAL_GJDETAIL TO TRIGGER KESTREL_NEWLINES_CHECK;

/* What the number rule reads, and who asks it. */
GRANT SELECT ON KESTREL_DRAWN TO FUNCTION KESTREL_OWN_NUMBER;
GRANT SELECT ON KESTREL_REWRITES TO FUNCTION KESTREL_OWN_NUMBER;
GRANT EXECUTE ON FUNCTION KESTREL_OWN_NUMBER TO TRIGGER SAL_SJINFO_GUARD;
GRANT EXECUTE ON FUNCTION KESTREL_OWN_NUMBER TO TRIGGER SAL_SJDETAIL_GUARD;
GRANT EXECUTE ON FUNCTION KESTREL_OWN_NUMBER TO TRIGGER SAL_GJINFO_GUARD;
GRANT EXECUTE ON FUNCTION KESTREL_OWN_NUMBER TO TRIGGER SAL_GJDETAIL_GUARD;

/* What a draw reads and writes. */
GRANT SELECT, INSERT, UPDATE ON SYS_IRNO TO TRIGGER SHOP_SYS_IRNO_DRAW;
GRANT SELECT, INSERT, UPDATE, DELETE ON KESTREL_DRAWN TO TRIGGER SHOP_SYS_IRNO_DRAW;
GRANT SELECT ON SYS_JPNOTAKEN TO TRIGGER SHOP_SYS_IRNO_DRAW;

COMMIT;
