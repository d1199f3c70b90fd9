/*
 * A generated catalogue for comparing the two forms of the category filter: 900 variants over the
 * majors 006 to 008 (codes of three and four characters), middle codes that sometimes belong to
 * another major, variants without a product row, repeated names, packs, and up to three pictures.
 */
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE c VARCHAR(20);
  DECLARE major VARCHAR(10);
  DECLARE middle VARCHAR(10);
  DECLARE t INTEGER;
BEGIN
  WHILE (n < 600) DO BEGIN
    c = 'M' || LPAD(n, 5, '0');
    major = CASE MOD(n, 4) WHEN 0 THEN '006' WHEN 1 THEN '007' WHEN 2 THEN '0060' ELSE '008' END;
    middle = CASE MOD(n, 5) WHEN 0 THEN '006001' WHEN 1 THEN '006002' WHEN 2 THEN '007001' WHEN 3 THEN '008001'
             ELSE '006001' END;
    /* Every seventh variant has no product row. */
    IF (MOD(n, 7) <> 3) THEN
      INSERT INTO BAS_PRODUCT (PDCODE, SEQNO, DBRCD, JBRCD, GYUKUK, HGJGQTY)
      VALUES (:c, 1, :major, :middle, 'spec ' || MOD(:n, 9), 0);
    INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, INDANGA, SILWONGA, MEQTY)
    VALUES (:c, 1, '66' || LPAD(:n, 11, '0'), 'Mix ' || CASE WHEN MOD(:n, 6) = 0 THEN 'same name' ELSE 'item ' || :n END,
            1, 'EA', 1000 + MOD(:n, 13) * 100, 900, 500, 500, 1);
    IF (MOD(n, 3) = 0) THEN
      INSERT INTO BAS_PRODDETAIL (PDCODE, SEQNO, BARCODE, PRODNM, QTY, DANWE, SBJAMT, PMDG01, INDANGA, SILWONGA, MEQTY)
      VALUES (:c, 2, '67' || LPAD(:n, 11, '0'), 'Mix pack ' || :n, 12, 'BOX', 12000, 10000, 6000, 6000, 12);
    t = 0;
    WHILE (t < MOD(n, 4)) DO BEGIN
      INSERT INTO BAS_PRODPIC (PDCODE, SEQNO, TURN, IMGFN, IMGNY) VALUES (:c, 1, :t, 'mix' || :t || '.png', 'x');
      t = t + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
