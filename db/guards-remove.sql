/*
 * Kestrel: takes out what db/guards.sql adds, leaving the database as
 * db/schema.sql builds it. Safe to run again, and on a database without the
 * guards: it drops only what it finds.
 */

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE VARIABLE name VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS
        WHERE RDB$TRIGGER_NAME IN ('SAL_SJINFO_GUARD', 'SAL_SJDETAIL_GUARD', 'SAL_GJINFO_GUARD',
                                   'SAL_GJDETAIL_GUARD', 'BAS_HISTMCBUYER_GUARD', 'BAS_MCBUYER_GUARD',
                                   'SAL_SALEMASTER_GUARD')
        INTO :name
    DO
    BEGIN
        IF (EXISTS(SELECT 1 FROM RDB$USER_PRIVILEGES
                   WHERE RDB$USER = :name AND RDB$RELATION_NAME = 'KESTREL_CLIENT_DENIED')) THEN
            EXECUTE STATEMENT 'REVOKE USAGE ON EXCEPTION KESTREL_CLIENT_DENIED FROM TRIGGER ' || name;
        EXECUTE STATEMENT 'DROP TRIGGER ' || name;
    END
    IF (EXISTS(SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'KESTREL_CLIENT_DENIED')) THEN
        EXECUTE STATEMENT 'DROP EXCEPTION KESTREL_CLIENT_DENIED';
END^

SET TERM ; ^

COMMIT;
