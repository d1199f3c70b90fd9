/*
 * Kestrel: takes out what db/guards.sql adds, leaving the database as
 * db/schema.sql builds it. Safe to run again, and on a database without the
 * guards: it drops only what it finds.
 */

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE VARIABLE name VARCHAR(63);
    DECLARE VARIABLE granted VARCHAR(63);
    DECLARE VARIABLE kind SMALLINT;
BEGIN
    FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS
        WHERE RDB$TRIGGER_NAME IN ('SAL_SJINFO_GUARD', 'SAL_SJDETAIL_GUARD', 'SAL_GJINFO_GUARD',
                                   'SAL_GJDETAIL_GUARD', 'BAS_HISTMCBUYER_GUARD', 'BAS_MCBUYER_GUARD',
                                   'SAL_SALEMASTER_GUARD', 'SYS_IRNO_GUARD', 'SHOP_SYS_IRNO_DRAW',
                                   'KESTREL_NEWLINES_CHECK')
        INTO :name
    DO
    BEGIN
        /* Dropping a trigger leaves what was granted to it behind. */
        FOR SELECT DISTINCT TRIM(RDB$RELATION_NAME), RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES
            WHERE RDB$USER = :name
            INTO :granted, :kind
        DO
        BEGIN
            IF (kind = 7) THEN
                EXECUTE STATEMENT 'REVOKE USAGE ON EXCEPTION ' || granted || ' FROM TRIGGER ' || name;
            ELSE IF (kind = 15) THEN
                EXECUTE STATEMENT 'REVOKE EXECUTE ON FUNCTION ' || granted || ' FROM TRIGGER ' || name;
            ELSE
                EXECUTE STATEMENT 'REVOKE ALL ON ' || granted || ' FROM TRIGGER ' || name;
        END
        EXECUTE STATEMENT 'DROP TRIGGER ' || name;
    END
END^

/* The triggers go in a commit of their own: the commit check still runs at the end of theirs.
   The number rule they called goes after them. */
COMMIT^

EXECUTE BLOCK
AS
    DECLARE VARIABLE granted VARCHAR(63);
BEGIN
    IF (EXISTS(SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'KESTREL_OWN_NUMBER')) THEN
    BEGIN
        FOR SELECT DISTINCT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES
            WHERE RDB$USER = 'KESTREL_OWN_NUMBER'
            INTO :granted
        DO
            EXECUTE STATEMENT 'REVOKE ALL ON ' || granted || ' FROM FUNCTION KESTREL_OWN_NUMBER';
        EXECUTE STATEMENT 'DROP FUNCTION KESTREL_OWN_NUMBER';
    END
    IF (EXISTS(SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'KESTREL_CLIENT_DENIED')) THEN
        EXECUTE STATEMENT 'DROP EXCEPTION KESTREL_CLIENT_DENIED';
END^

SET TERM ; ^

COMMIT;
