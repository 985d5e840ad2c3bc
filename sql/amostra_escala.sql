/*
 * Scale factor of the sample municipality for the benchmarks: multiplies the March 2024 movement
 * of sql/amostra.sql N times, N read from the session context variable ESCALA (namespace
 * USER_SESSION, set with EXECUTE PROCEDURE SET_CONTEXTO('ESCALA', 'N')); N = 1 or no variable
 * adds nothing.
 *
 * Copy k (1 .. N-1) of every March row of the sample gets fresh keys and the same values:
 *   - commitments and reversals dated in March: PKEMP + k * 1 000 000, NEMPG + k * 100 000;
 *     a reversal points to the copy of its commitment when that commitment is dated in March;
 *   - liquidations and reversals dated in March, installments with an apportionment in March and
 *     those apportionments: number + k * 1 000, under the copy of their commitment when it is
 *     dated in March, otherwise under the commitment itself; the liquidation paid and the
 *     installment reversed point to their copies when those are copied too;
 *   - apportionment ids + k * 1 000 000, payment orders + k * 100 000; justification links and
 *     accountability records follow their installments;
 *   - journal rows (CONDIA_TCE) dated in March: SEQUENCIA + k * 1 000 000 and EVENTO + k * 1 000,
 *     so the copies form entries of their own (the month has N times as many entries, as a larger
 *     municipality would), without a court entry number.
 * So every March row of the commitment, liquidation and payment files (and of their reversal
 * files) appears N times, with or without an entity filter, and the March journal is N times as
 * large; other months are untouched.
 *
 * Runs in the session that loaded the sample; the caller commits. Fails, changing nothing, on a
 * database already scaled or when N is outside 1 .. 2146 (keys must stay below 2^31).
 */

SET TERM ^ ;

EXECUTE BLOCK
AS
  DECLARE n INTEGER;
  DECLARE k INTEGER;
  DECLARE ini DATE = DATE '2024-03-01';
  DECLARE fim DATE = DATE '2024-03-31';
  DECLARE falha INTEGER;
BEGIN
  n = CAST(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'ESCALA'), '1') AS INTEGER);

  /* The schema has no exception of its own for these checks: a failed conversion of the message
     text (kept under 50 characters) stops the script with the message in the error. */
  IF (n < 1 OR n > 2146) THEN
    falha = CAST('Escala fora do intervalo de 1 a 2146' AS INTEGER);
  IF (EXISTS (SELECT 1 FROM DESPES WHERE PKEMP >= 1000000 OR NEMPG >= 100000)
      OR EXISTS (SELECT 1 FROM DESLIQ WHERE NUMSUB >= 1000)
      OR EXISTS (SELECT 1 FROM DESSUB WHERE NUMSUB >= 1000)
      OR EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO WHERE ID >= 1000000 OR ORDPGSEQ >= 100000)
      OR EXISTS (SELECT 1 FROM CONDIA_TCE WHERE SEQUENCIA >= 1000000 OR EVENTO >= 1000)) THEN
    falha = CAST('Amostra já escalada ou fora dos limites' AS INTEGER);

  k = 1;
  WHILE (k < n) DO
  BEGIN
    INSERT INTO DESPES (PKEMP, NEMPG, DATAE, ANO_RESTO, FICHA, VADEM, CATEC_ANT, CFPRO_ANT, FRI, FRG, FRC, DESDOBRO,
      ELEMENTO, PRODU, TPEM, TPEM_RESTO, CODIF, NUMLIC, PROCLIC, CONTRATO, CONVENIO, PKEMPA)
    SELECT D.PKEMP + :k * 1000000, D.NEMPG + :k * 100000, D.DATAE, D.ANO_RESTO, D.FICHA, D.VADEM, D.CATEC_ANT,
      D.CFPRO_ANT, D.FRI, D.FRG, D.FRC, D.DESDOBRO, D.ELEMENTO, D.PRODU, D.TPEM, D.TPEM_RESTO, D.CODIF, D.NUMLIC,
      D.PROCLIC, D.CONTRATO, D.CONVENIO,
      D.PKEMPA + IIF(EXISTS (SELECT 1 FROM DESPES O
                             WHERE O.PKEMP = D.PKEMPA AND O.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0)
    FROM DESPES D
    WHERE D.PKEMP < 1000000 AND D.DATAE BETWEEN :ini AND :fim;

    INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, PRODU, VADEM)
    SELECT L.PKEMP + IIF(EXISTS (SELECT 1 FROM DESPES E
                                 WHERE E.PKEMP = L.PKEMP AND E.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0),
      L.NUMSUB + :k * 1000,
      L.NUMSUBA + IIF(EXISTS (SELECT 1 FROM DESLIQ O
                              WHERE O.PKEMP = L.PKEMP AND O.NUMSUB = L.NUMSUBA
                                AND O.DATAE BETWEEN :ini AND :fim), :k * 1000, 0),
      L.DATAE, L.PRODU, L.VADEM
    FROM DESLIQ L
    WHERE L.PKEMP < 1000000 AND L.NUMSUB < 1000 AND L.DATAE BETWEEN :ini AND :fim;

    INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, VENCI, DTPAG, DT_PREST_AD, PRODU)
    SELECT P.PKEMP + IIF(EXISTS (SELECT 1 FROM DESPES E
                                 WHERE E.PKEMP = P.PKEMP AND E.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0),
      P.NUMSUB + :k * 1000,
      P.NUMLIQ + IIF(EXISTS (SELECT 1 FROM DESLIQ O
                             WHERE O.PKEMP = P.PKEMP AND O.NUMSUB = P.NUMLIQ
                               AND O.DATAE BETWEEN :ini AND :fim), :k * 1000, 0),
      P.NUMSUBA + IIF(EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R
                              WHERE R.PKEMP = P.PKEMP AND R.NUMSUB = P.NUMSUBA
                                AND R.DTLAN BETWEEN :ini AND :fim), :k * 1000, 0),
      P.VENCI, P.DTPAG, P.DT_PREST_AD, P.PRODU
    FROM DESSUB P
    WHERE P.PKEMP < 1000000 AND P.NUMSUB < 1000
      AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R
                  WHERE R.PKEMP = P.PKEMP AND R.NUMSUB = P.NUMSUB AND R.DTLAN BETWEEN :ini AND :fim);

    INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, ORDPGSEQ, DTLAN, VALOR)
    SELECT R.ID + :k * 1000000,
      R.PKEMP + IIF(EXISTS (SELECT 1 FROM DESPES E
                            WHERE E.PKEMP = R.PKEMP AND E.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0),
      R.NUMSUB + :k * 1000, R.ORDPGSEQ + :k * 100000, R.DTLAN, R.VALOR
    FROM RATEIO_PAGAMENTO R
    WHERE R.ID < 1000000 AND R.DTLAN BETWEEN :ini AND :fim;

    INSERT INTO DESSUB_JUST_EMP (PKEMP, NUMSUB, ID)
    SELECT J.PKEMP + IIF(EXISTS (SELECT 1 FROM DESPES E
                                 WHERE E.PKEMP = J.PKEMP AND E.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0),
      J.NUMSUB + :k * 1000, J.ID
    FROM DESSUB_JUST_EMP J
    WHERE J.PKEMP < 1000000 AND J.NUMSUB < 1000
      AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R
                  WHERE R.PKEMP = J.PKEMP AND R.NUMSUB = J.NUMSUB AND R.DTLAN BETWEEN :ini AND :fim);

    INSERT INTO DESPESPRESTACAO (PKEMP, NUMSUB, TIPO)
    SELECT X.PKEMP + IIF(EXISTS (SELECT 1 FROM DESPES E
                                 WHERE E.PKEMP = X.PKEMP AND E.DATAE BETWEEN :ini AND :fim), :k * 1000000, 0),
      X.NUMSUB + :k * 1000, X.TIPO
    FROM DESPESPRESTACAO X
    WHERE X.PKEMP < 1000000 AND X.NUMSUB < 1000
      AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R
                  WHERE R.PKEMP = X.PKEMP AND R.NUMSUB = X.NUMSUB AND R.DTLAN BETWEEN :ini AND :fim);

    INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, CHAVE, ESTORNO, DEBIT, CREDI, DISCRI, ISF, SEQ_SAGRES,
      CODLO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, CODRE, FICHA_REC, CDCATEC, CDPROJATIV, DESALD, CONTA,
      BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CODIF, FORN_TIPO, FORN_IDENT, NDOC, ANO_DOC, TIPO_MOV, DIVIDA, ATO_DATA,
      NUMEROATO, CONTRATO, ANO_CONTRATO, CONVENIO, ANO_CONV)
    SELECT C.SEQUENCIA + :k * 1000000, C.UG, C.DATAE, C.BALCO, C.IE, C.EVENTO + :k * 1000, C.CHAVE, C.ESTORNO, C.DEBIT, C.CREDI,
      C.DISCRI, C.ISF, NULL, C.CODLO, C.FONINDUSO, C.FONGRUPO, C.FONCODIGO, C.FONRO, C.VINGRUPO, C.VINCODIGO, C.CODRE,
      C.FICHA_REC, C.CDCATEC, C.CDPROJATIV, C.DESALD, C.CONTA, C.BANCO, C.AGENCIA, C.DVAGENCIA, C.CONTA_XML, C.DVCONTA_XML,
      C.CODIF, C.FORN_TIPO, C.FORN_IDENT, C.NDOC, C.ANO_DOC, C.TIPO_MOV, C.DIVIDA, C.ATO_DATA, C.NUMEROATO, C.CONTRATO,
      C.ANO_CONTRATO, C.CONVENIO, C.ANO_CONV
    FROM CONDIA_TCE C
    WHERE C.SEQUENCIA < 1000000 AND C.DATAE BETWEEN :ini AND :fim;

    k = k + 1;
  END
END^

SET TERM ; ^
