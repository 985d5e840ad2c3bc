/*
 * Year database VORB<year>.FDB: the tables, view, generator, procedures and triggers that the
 * TCE-RO module reads and writes. Runs inside an isql session that has already created or
 * connected to the database (scripts/create-databases adds the CREATE DATABASE statement).
 * Identifiers are unquoted, so Firebird stores them in upper case.
 */

SET SQL DIALECT 3;

/* ---------------------------------------------------------------------------------------------
 * Exceptions raised by the lock rules
 * ------------------------------------------------------------------------------------------- */

CREATE EXCEPTION E_DIARIO_TRAVADO 'Lançamento em período travado para a entidade';
CREATE EXCEPTION E_ENTIDADE_TRAVADA 'Entidade travada: retire as travas antes de alterar o cadastro';

/* ---------------------------------------------------------------------------------------------
 * Generator
 * ------------------------------------------------------------------------------------------- */

/* Court entry numbers given to journal rows (CONDIA_TCE.SEQ_SAGRES). */
CREATE SEQUENCE GEN_CONPLA_SAGRES_ID;

/* ---------------------------------------------------------------------------------------------
 * Client, parameters and entities
 * ------------------------------------------------------------------------------------------- */

/* Client row: exercise, state, municipality and the switches other modules read. One row per
   client database (DB selects it in the multi-database structure). */
CREATE TABLE CADCLI (
    DB                INTEGER,
    EMPRESA           INTEGER,
    EST               CHAR(2),
    MEXER             INTEGER,
    CGC               VARCHAR(18),
    CLNT1             VARCHAR(100),
    CID               VARCHAR(60),
    ENDERE            VARCHAR(100),
    CIDADE_IBGE       VARCHAR(7),
    SEMXML            VARCHAR(1),
    CICLO_PPA         INTEGER,
    CONTROLE_RESERVA  CHAR(1),
    PCASP             VARCHAR(1),
    CHAVE             VARCHAR(100),
    TRAVA             DATE,
    TRAVADIARIO       DATE,
    BLOQBANCO         CHAR(1),
    BLOQNOME          VARCHAR(60),
    BLOQMSG           VARCHAR(255)
);

/* Suite parameters by module. */
CREATE TABLE CONFIG_VORB (
    MODULO          VARCHAR(20) NOT NULL,
    PARAMETRO       VARCHAR(15) NOT NULL,
    DESCRICAO       VARCHAR(100),
    VALOR           VARCHAR(20),
    TIPO            VARCHAR(50),
    VALORESVALIDOS  VARCHAR(100),
    DETALHAMENTO    BLOB SUB_TYPE TEXT,
    DB              INTEGER,
    CONSTRAINT PK_CONFIG_VORB PRIMARY KEY (MODULO, PARAMETRO)
);

/* Number of the last structure script applied to this database. */
CREATE TABLE VERSAO (
    NROSCRIPT  INTEGER NOT NULL,
    CONSTRAINT PK_VERSAO PRIMARY KEY (NROSCRIPT)
);

/* Accounting entities of the municipality, their court code and type, and their lock dates
   (TRAVA: general lock; TRAVADIARIO: daily-journal lock). The court code is kept as text of
   digits only, because it is compared both with quoted text and with bare numbers. */
CREATE TABLE TABEMPRESA (
    EMPRESA      INTEGER NOT NULL,
    NOME         VARCHAR(80) NOT NULL,
    CGC          VARCHAR(18),
    CODAUDESP    VARCHAR(20),
    TIPO         INTEGER,
    TIPO_TCE     INTEGER,
    CODLO_TCE    VARCHAR(15),
    CODIF        INTEGER,
    CPF_CONT     VARCHAR(14),
    CPF_GESTOR   VARCHAR(14),
    INCORPORADO  CHAR(1),
    TRAVA        DATE,
    TRAVADIARIO  DATE,
    CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA),
    CONSTRAINT CK_TABEMPRESA_CODAUDESP CHECK (CODAUDESP IS NULL OR CODAUDESP SIMILAR TO '[0-9]+')
);

/* ---------------------------------------------------------------------------------------------
 * Chart of accounts, journal and stored balances
 * ------------------------------------------------------------------------------------------- */

/* Court chart of accounts. N1..N12 hold the account's ancestor at each level (filled by the
   chart update; N1 null means the chart was not updated). TIPO 'S' = synthetic account.
   No UG, IE or ISF column here: the balance queries join this table to the journal and name
   those journal columns without a table alias. */
CREATE TABLE CONPLA_TCE (
    BALCO                    VARCHAR(21) NOT NULL,
    TITCO                    VARCHAR(200),
    TIPO                     CHAR(1),
    GRUPO                    INTEGER,
    D_C                      CHAR(1),
    ESPECIFIC                VARCHAR(60),
    IDENTIFICADOR_SUP_FINAN  CHAR(1),
    N1                       VARCHAR(21),
    N2                       VARCHAR(21),
    N3                       VARCHAR(21),
    N4                       VARCHAR(21),
    N5                       VARCHAR(21),
    N6                       VARCHAR(21),
    N7                       VARCHAR(21),
    N8                       VARCHAR(21),
    N9                       VARCHAR(21),
    N10                      VARCHAR(21),
    N11                      VARCHAR(21),
    N12                      VARCHAR(21),
    CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (BALCO)
);

/* Accounting journal: one row per debit or credit on a court account, with its conta-corrente
   detail (fund source, bank account, supplier, debt, act, contract, ...). UG is the entity,
   IE the entry type, SEQ_SAGRES the court entry number. */
CREATE TABLE CONDIA_TCE (
    SEQUENCIA     INTEGER NOT NULL,
    UG            INTEGER NOT NULL,
    DATAE         DATE NOT NULL,
    BALCO         VARCHAR(21),
    IE            INTEGER,
    EVENTO        INTEGER,
    CHAVE         VARCHAR(30),
    ESTORNO       CHAR(1),
    DEBIT         NUMERIC(18,2) DEFAULT 0,
    CREDI         NUMERIC(18,2) DEFAULT 0,
    DISCRI        VARCHAR(1000),
    ISF           CHAR(1),
    SEQ_SAGRES    INTEGER,
    CODLO         VARCHAR(15),
    FONINDUSO     VARCHAR(1),
    FONGRUPO      VARCHAR(1),
    FONCODIGO     VARCHAR(3),
    FONRO         INTEGER,
    VINGRUPO      VARCHAR(3),
    VINCODIGO     VARCHAR(4),
    CODRE         VARCHAR(20),
    FICHA_REC     INTEGER,
    CDCATEC       VARCHAR(20),
    CDPROJATIV    VARCHAR(10),
    DESALD        INTEGER,
    CONTA         INTEGER,
    BANCO         VARCHAR(5),
    AGENCIA       VARCHAR(10),
    DVAGENCIA     CHAR(1),
    CONTA_XML     VARCHAR(20),
    DVCONTA_XML   CHAR(1),
    CODIF         INTEGER,
    FORN_TIPO     VARCHAR(2),
    FORN_IDENT    VARCHAR(18),
    NDOC          VARCHAR(20),
    ANO_DOC       INTEGER,
    TIPO_MOV      VARCHAR(2),
    DIVIDA        VARCHAR(11),
    ATO_DATA      DATE,
    NUMEROATO     VARCHAR(20),
    CONTRATO      INTEGER,
    ANO_CONTRATO  INTEGER,
    CONVENIO      INTEGER,
    ANO_CONV      INTEGER,
    CONSTRAINT PK_CONDIA_TCE PRIMARY KEY (SEQUENCIA)
);
CREATE INDEX IX_CONDIA_TCE_DATAE ON CONDIA_TCE (DATAE);
CREATE INDEX IX_CONDIA_TCE_UG_DATAE ON CONDIA_TCE (UG, DATAE);
CREATE INDEX IX_CONDIA_TCE_BALCO ON CONDIA_TCE (BALCO);
CREATE INDEX IX_CONDIA_TCE_SEQ_SAGRES ON CONDIA_TCE (SEQ_SAGRES);

/* Monthly balances per account (every level), entity and financial-surplus indicator.
   MES 0 is the opening day (1 January), 1 is January without its first day, 2..12 the months. */
CREATE TABLE CONPLA_TCE_MES (
    BALCO          VARCHAR(21) NOT NULL,
    UG             INTEGER NOT NULL,
    MES            INTEGER NOT NULL,
    ISF            CHAR(1) NOT NULL,
    SALDO_INICIAL  NUMERIC(18,4) DEFAULT 0,
    DEBIT          NUMERIC(18,4) DEFAULT 0,
    CREDI          NUMERIC(18,4) DEFAULT 0,
    SALDO_FINAL    NUMERIC(18,4) DEFAULT 0,
    CONSTRAINT PK_CONPLA_TCE_MES PRIMARY KEY (BALCO, UG, MES, ISF)
);
CREATE INDEX IX_CONPLA_TCE_MES_MES_UG ON CONPLA_TCE_MES (MES, UG);

/* ---------------------------------------------------------------------------------------------
 * Budget: lines, creditors, projects, tenders, contracts, agreements
 * ------------------------------------------------------------------------------------------- */

/* Budget lines of expenditure (fichas) with their classification and fund source. EXTRA 'S'
   marks extra-budgetary lines. */
CREATE TABLE DESDIS (
    FICHA       INTEGER NOT NULL,
    EMPRESA     INTEGER,
    CATEGORIA   VARCHAR(1),
    GRUPO       VARCHAR(1),
    MODALIDADE  VARCHAR(2),
    ELEMENTO    VARCHAR(2),
    FUNCAO      VARCHAR(2),
    PROJATIV    VARCHAR(6),
    FONINDUSO   VARCHAR(1),
    FONGRUPO    VARCHAR(1),
    FONCODIGO   VARCHAR(3),
    EXTRA       CHAR(1) DEFAULT 'N',
    BALCO       VARCHAR(21),
    CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);

/* Creditors, suppliers and persons. INSMF is the CPF or CNPJ as typed, CODTIP the person type
   ('01' company, '02' person). */
CREATE TABLE DESFOR (
    CODIF          INTEGER NOT NULL,
    NOME           VARCHAR(100),
    INSMF          VARCHAR(18),
    CODTIP         VARCHAR(2),
    AUDESP_NUMERO  VARCHAR(14),
    CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

/* Projects and activities of the budget (TIPO 1 project, 2 activity, 3/4 special operations). */
CREATE TABLE TABPROJATIV (
    PROJATIV  VARCHAR(6) NOT NULL,
    NOME      VARCHAR(100),
    TIPO      INTEGER,
    CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

/* Tender modalities and their court code. */
CREATE TABLE MODLIC (
    CODMOD      INTEGER NOT NULL,
    DESCRICAO   VARCHAR(60),
    CODMOD_TCE  VARCHAR(2),
    CONSTRAINT PK_MODLIC PRIMARY KEY (CODMOD)
);

/* Tender processes; CARONA 'S' when the process adheres to another body's price record. */
CREATE TABLE CADLIC (
    NUMLIC              INTEGER NOT NULL,
    EMPRESA             INTEGER,
    PROCLIC             VARCHAR(20),
    CARONA              CHAR(1),
    CODIF_ORGAO_CARONA  INTEGER,
    CONSTRAINT PK_CADLIC PRIMARY KEY (NUMLIC)
);

/* Tenders (editais) of a tender process, with modality and its number/year. */
CREATE TABLE CADLICITACAO (
    NLICITACAO  INTEGER NOT NULL,
    NUMLIC      INTEGER,
    CODMOD      INTEGER,
    MASCMOD     VARCHAR(10),
    ANOMOD      VARCHAR(4),
    CONSTRAINT PK_CADLICITACAO PRIMARY KEY (NLICITACAO)
);

/* Contracts. SACOP is the contract number at the court; NPROLI the administrative process
   written as number/year. */
CREATE TABLE CONTRATOS (
    CODIGO           INTEGER NOT NULL,
    EMPRESA          INTEGER,
    CODIF            INTEGER,
    ANO              INTEGER,
    CONTRATONUM      VARCHAR(30),
    SACOP            VARCHAR(20),
    NPROLI           VARCHAR(20),
    OBJETO_COMPLETO  BLOB SUB_TYPE TEXT,
    VALCON           NUMERIC(18,2),
    DTASSI           DATE,
    VIGENF           DATE,
    CONSTRAINT PK_CONTRATOS PRIMARY KEY (CODIGO)
);
CREATE INDEX IX_CONTRATOS_DTASSI ON CONTRATOS (DTASSI);

/* People responsible for a contract: TIPO 'G' manager, 'F' inspector; CAD 'C' = contract. */
CREATE TABLE CONTRATOS_RESPONSAVEL (
    CODIGO  INTEGER NOT NULL,
    NUMERO  INTEGER NOT NULL,
    CODIF   INTEGER,
    TIPO    CHAR(1),
    CAD     CHAR(1),
    CONSTRAINT PK_CONTRATOS_RESPONSAVEL PRIMARY KEY (CODIGO)
);

/* Publications of a contract; VEICPUB is the vehicle code (1 DOU ... 9 DJE). */
CREATE TABLE CONTRATOS_PUBLICACOES (
    CODIGO    INTEGER NOT NULL,
    CONTRATO  INTEGER NOT NULL,
    DTPUB     DATE,
    VEICPUB   INTEGER,
    CONSTRAINT PK_CONTRATOS_PUBLICACOES PRIMARY KEY (CODIGO)
);

/* Contract amendments (additive terms). TIPOHIST starts with the history kind digit. */
CREATE TABLE CONTRATOSADITAMENTO (
    CONTRATO          INTEGER NOT NULL,
    TERMO             INTEGER NOT NULL,
    TIPOHIST          VARCHAR(40),
    DESCRICAO         BLOB SUB_TYPE TEXT,
    VALOR             NUMERIC(18,2),
    DATAENCERRAMENTO  DATE,
    DTLAN             DATE,
    CONSTRAINT PK_CONTRATOSADITAMENTO PRIMARY KEY (CONTRATO, TERMO)
);

/* Agreements (convênios): court number and accountability type. */
CREATE TABLE CADCONV (
    CONVENIO           INTEGER NOT NULL,
    NUMCONV_PADRAOTCE  VARCHAR(20),
    TIPOPRES           VARCHAR(60),
    CONSTRAINT PK_CADCONV PRIMARY KEY (CONVENIO)
);

/* ---------------------------------------------------------------------------------------------
 * Budget execution: commitments, liquidations, payments
 * ------------------------------------------------------------------------------------------- */

/* Commitments (empenhos) and their reversals (negative VADEM, PKEMPA = reversed commitment).
   Carried-over commitments keep their year in ANO_RESTO and their classification as text in
   CATEC_ANT and CFPRO_ANT. */
CREATE TABLE DESPES (
    PKEMP       INTEGER NOT NULL,
    NEMPG       INTEGER NOT NULL,
    DATAE       DATE NOT NULL,
    ANO_RESTO   INTEGER,
    FICHA       INTEGER,
    VADEM       NUMERIC(18,2),
    CATEC_ANT   VARCHAR(20),
    CFPRO_ANT   VARCHAR(20),
    FRI         VARCHAR(1),
    FRG         VARCHAR(1),
    FRC         VARCHAR(3),
    DESDOBRO    VARCHAR(2),
    ELEMENTO    VARCHAR(2),
    PRODU       BLOB SUB_TYPE TEXT,
    TPEM        VARCHAR(2),
    TPEM_RESTO  VARCHAR(2),
    CODIF       INTEGER,
    NUMLIC      INTEGER,
    PROCLIC     VARCHAR(20),
    CONTRATO    INTEGER,
    CONVENIO    INTEGER,
    PKEMPA      INTEGER,
    CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);
CREATE INDEX IX_DESPES_DATAE ON DESPES (DATAE);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA);
CREATE INDEX IX_DESPES_PKEMPA ON DESPES (PKEMPA);

/* Liquidations of a commitment and their reversals (negative VADEM, NUMSUBA = reversed
   liquidation). Read through VIEWLIQ. */
CREATE TABLE DESLIQ (
    PKEMP    INTEGER NOT NULL,
    NUMSUB   INTEGER NOT NULL,
    NUMSUBA  INTEGER,
    DATAE    DATE NOT NULL,
    PRODU    BLOB SUB_TYPE TEXT,
    VADEM    NUMERIC(18,2),
    CONSTRAINT PK_DESLIQ PRIMARY KEY (PKEMP, NUMSUB)
);
CREATE INDEX IX_DESLIQ_DATAE ON DESLIQ (DATAE);

/* Payment installments of a commitment: the liquidation paid, due date, payment date, and for
   reversals the reversed installment (NUMSUBA). */
CREATE TABLE DESSUB (
    PKEMP        INTEGER NOT NULL,
    NUMSUB       INTEGER NOT NULL,
    NUMLIQ       INTEGER,
    NUMSUBA      INTEGER,
    VENCI        DATE,
    DTPAG        DATE,
    DT_PREST_AD  TIMESTAMP,
    PRODU        BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_DESSUB PRIMARY KEY (PKEMP, NUMSUB)
);

/* Apportionment of payments by payment order; negative VALOR for reversals. */
CREATE TABLE RATEIO_PAGAMENTO (
    ID        INTEGER NOT NULL,
    PKEMP     INTEGER NOT NULL,
    NUMSUB    INTEGER NOT NULL,
    ORDPGSEQ  INTEGER,
    DTLAN     DATE NOT NULL,
    VALOR     NUMERIC(18,2),
    CONSTRAINT PK_RATEIO_PAGAMENTO PRIMARY KEY (ID)
);
CREATE INDEX IX_RATEIO_PAGAMENTO_DTLAN ON RATEIO_PAGAMENTO (DTLAN);
CREATE INDEX IX_RATEIO_PAGAMENTO_PARCELA ON RATEIO_PAGAMENTO (PKEMP, NUMSUB);

/* Justifications of the payment order (publication date). */
CREATE TABLE DESSUB_JUST (
    ID             INTEGER NOT NULL,
    JUSTIFICATIVA  BLOB SUB_TYPE TEXT,
    DATA_PUBLI     DATE,
    CONSTRAINT PK_DESSUB_JUST PRIMARY KEY (ID)
);

/* Link of a payment installment to its justification. */
CREATE TABLE DESSUB_JUST_EMP (
    PKEMP   INTEGER NOT NULL,
    NUMSUB  INTEGER NOT NULL,
    ID      INTEGER NOT NULL,
    CONSTRAINT PK_DESSUB_JUST_EMP PRIMARY KEY (PKEMP, NUMSUB)
);

/* Accountability of a payment installment made under an agreement (TIPO 1, 2 or 3). */
CREATE TABLE DESPESPRESTACAO (
    PKEMP   INTEGER NOT NULL,
    NUMSUB  INTEGER NOT NULL,
    TIPO    INTEGER,
    CONSTRAINT PK_DESPESPRESTACAO PRIMARY KEY (PKEMP, NUMSUB)
);

/* ---------------------------------------------------------------------------------------------
 * Banks, revenue lines, debts, budget changes
 * ------------------------------------------------------------------------------------------- */

/* Bank accounts of the entities: bank, branch, account number (CONTAC) and their accounts in
   the suite's chart (BALCO) and in the court chart (BALCO_TCE). */
CREATE TABLE DESCON (
    CONTA      INTEGER NOT NULL,
    EMPRESA    INTEGER,
    NOME       VARCHAR(60),
    BANCO      VARCHAR(5),
    AGENCIA    VARCHAR(10),
    CONTAC     VARCHAR(20),
    BALCO      VARCHAR(21),
    BALCO_TCE  VARCHAR(21),
    CONSTRAINT PK_DESCON PRIMARY KEY (CONTA)
);

/* Revenue lines (fichas de receita) and their revenue code. */
CREATE TABLE RECDIS (
    FICHA    INTEGER NOT NULL,
    EMPRESA  INTEGER,
    CODRE    VARCHAR(20),
    CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);

/* Public debts (number and year), creditor, authorising law and contract. */
CREATE TABLE DIVIDA (
    NDIV             INTEGER NOT NULL,
    ANODIV           VARCHAR(4) NOT NULL,
    CODIF            INTEGER,
    CONTRATO         INTEGER,
    LEI              VARCHAR(20),
    LEI_DATA         DATE,
    NATUREZA_TCE     VARCHAR(2),
    ORIGEM_PROCESSO  VARCHAR(2),
    CONSTRAINT PK_DIVIDA PRIMARY KEY (NDIV, ANODIV)
);

/* Budget changes (additional credits, cancellations) on a budget line; IE is the change type. */
CREATE TABLE DESALD (
    NLANC  INTEGER NOT NULL,
    FICHA  INTEGER,
    IE     INTEGER,
    DATA   DATE,
    VALOR  NUMERIC(18,2),
    CONSTRAINT PK_DESALD PRIMARY KEY (NLANC)
);

/* ---------------------------------------------------------------------------------------------
 * Bank reconciliation
 * ------------------------------------------------------------------------------------------- */

/* Kinds of financial document (cheque, transfer, debit notice, ...). */
CREATE TABLE TIPO_DOC_FINANCEIRO (
    CODIGO  INTEGER NOT NULL,
    DESCR   VARCHAR(60),
    CONSTRAINT PK_TIPO_DOC_FINANCEIRO PRIMARY KEY (CODIGO)
);

/* Items of the bank reconciliation kept by the treasury: GRUPO 1 bank debits not posted,
   2 bank credits not posted, 3 posted debits not in the statement, 4 posted credits not in the
   statement. DTREGULARIZA is the date the item was regularised (null while pending). */
CREATE TABLE CONCBANCARIA (
    REG           INTEGER NOT NULL,
    CONTA         INTEGER NOT NULL,
    GRUPO         INTEGER NOT NULL,
    ORIGEM        VARCHAR(10),
    TIPODOCFINAN  INTEGER,
    DTLAN         DATE NOT NULL,
    CHEQN         VARCHAR(20),
    NOME          VARCHAR(200),
    DEBIT         NUMERIC(18,2) DEFAULT 0,
    CREDI         NUMERIC(18,2) DEFAULT 0,
    DTREGULARIZA  DATE,
    CONSTRAINT PK_CONCBANCARIA PRIMARY KEY (REG)
);
CREATE INDEX IX_CONCBANCARIA_DTLAN ON CONCBANCARIA (DTLAN);
CREATE INDEX IX_CONCBANCARIA_DTREGULARIZA ON CONCBANCARIA (DTREGULARIZA);

/* Reconciliation items reported to the court, rebuilt each month per court code. */
CREATE TABLE CONCILIACAO_RO (
    EMPRESA_TCE     INTEGER NOT NULL,
    ID_CONCILIACAO  INTEGER NOT NULL,
    EMPRESA         INTEGER,
    EMPRESA_CNPJ    VARCHAR(18),
    CONTA           VARCHAR(20),
    TIPO_OPER       VARCHAR(2),
    DATA_OPER       DATE,
    VALOR           NUMERIC(18,4),
    MES             CHAR(2),
    DESCRICAO       VARCHAR(200),
    ORIGEM          VARCHAR(10),
    REG_ORIGEM      INTEGER,
    TIPODOCFINAN    INTEGER,
    NUMDOC          VARCHAR(20),
    CONSTRAINT PK_CONCILIACAO_RO PRIMARY KEY (EMPRESA_TCE, ID_CONCILIACAO)
);
CREATE INDEX IX_CONCILIACAO_RO_DATA_OPER ON CONCILIACAO_RO (DATA_OPER);
CREATE INDEX IX_CONCILIACAO_RO_REG_ORIGEM ON CONCILIACAO_RO (REG_ORIGEM, ORIGEM);

/* Regularisations of reported reconciliation items, rebuilt each month per court code. */
CREATE TABLE REGULARIZACAO_RO (
    EMPRESA_TCE       INTEGER NOT NULL,
    ID_REGULARIZACAO  INTEGER NOT NULL,
    ID_CONCILIACAO    INTEGER,
    EMPRESA           INTEGER,
    EMPRESA_CNPJ      VARCHAR(18),
    DATA_REGULARIZA   DATE,
    ORIGEM            VARCHAR(10),
    REG_ORIGEM        INTEGER NOT NULL,
    CONSTRAINT PK_REGULARIZACAO_RO PRIMARY KEY (EMPRESA_TCE, ID_REGULARIZACAO)
);
CREATE INDEX IX_REGULARIZACAO_RO_REG_ORIGEM ON REGULARIZACAO_RO (REG_ORIGEM);

/* ---------------------------------------------------------------------------------------------
 * Public works
 * ------------------------------------------------------------------------------------------- */

/* Public works: location, size and unit, benefited sector (TIPO_TCE), coordinates, technical
   responsibility record (ART/RRT) and situation. */
CREATE TABLE CADOBRA (
    SEQUENCIAL                 INTEGER NOT NULL,
    NUMERO                     INTEGER NOT NULL,
    EMPRESA                    INTEGER,
    DATA                       DATE,
    LOCALIZACAO                VARCHAR(255),
    DESCRICAO                  VARCHAR(1000),
    TIPO                       VARCHAR(40),
    UNIDADE                    VARCHAR(30),
    QUANT                      NUMERIC(18,4),
    TIPO_TCE                   VARCHAR(2),
    CATEGORIA                  VARCHAR(40),
    BAIRRO                     VARCHAR(60),
    CEP                        VARCHAR(9),
    LAT_INICIAL                NUMERIC(15,6),
    LONG_INICIAL               NUMERIC(15,6),
    ART_TIPO                   VARCHAR(1),
    ART_RRT_NUM                VARCHAR(100),
    ART_RRT_DATA               DATE,
    ART_RRT_CODIF              INTEGER,
    ART_RRT_REG_CONSELHO_NUM   VARCHAR(30),
    ART_RRT_REG_CONSELHO_TIPO  VARCHAR(1),
    CEI_NUM                    VARCHAR(20),
    SITUACAO                   VARCHAR(40),
    CONSTRAINT PK_CADOBRA PRIMARY KEY (SEQUENCIAL)
);

/* Contracts of a public work. */
CREATE TABLE CONTRATOS_OBRA (
    CODOBRA   INTEGER NOT NULL,
    CONTRATO  INTEGER NOT NULL,
    CONSTRAINT PK_CONTRATOS_OBRA PRIMARY KEY (CODOBRA, CONTRATO)
);

/* Measurements (medições) of a public work. */
CREATE TABLE CADOBRAMEDICAO (
    NUMOBRA  INTEGER NOT NULL,
    MEDICAO  INTEGER NOT NULL,
    VALOR    NUMERIC(18,2),
    PERCMED  NUMERIC(9,4),
    DTMED    DATE,
    CONSTRAINT PK_CADOBRAMEDICAO PRIMARY KEY (NUMOBRA, MEDICAO)
);

/* ---------------------------------------------------------------------------------------------
 * View
 * ------------------------------------------------------------------------------------------- */

/* Liquidations as the other modules read them (updatable: one table, every column). */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, PRODU, VADEM) AS
    SELECT PKEMP, NUMSUB, NUMSUBA, DATAE, PRODU, VADEM FROM DESLIQ;

COMMIT;

/* ---------------------------------------------------------------------------------------------
 * Procedures
 * ------------------------------------------------------------------------------------------- */

SET TERM ^ ;

/* Sets a context variable of the session (namespace USER_SESSION). */
CREATE PROCEDURE SET_CONTEXTO (
    NOME   VARCHAR(80),
    VALOR  VARCHAR(255))
AS
BEGIN
    RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR);
END^

/* Reconciliation items posted up to DATA_FIM that were not already regularised in an earlier
   exercise. SALDO is debit minus credit. */
CREATE PROCEDURE CONCILIA_TCE (
    DATA_FIM  DATE)
RETURNS (
    CONTA              INTEGER,
    REG                INTEGER,
    GRUPO              INTEGER,
    NOMEGRUPO          VARCHAR(60),
    ORIGEM_LANCAMENTO  VARCHAR(10),
    TIPODOCFINAN       INTEGER,
    DTLAN              TIMESTAMP,
    CHEQN              VARCHAR(20),
    NOME               VARCHAR(200),
    DEBIT              NUMERIC(18,2),
    CREDI              NUMERIC(18,2),
    SALDO              NUMERIC(18,2))
AS
DECLARE VARIABLE INICIO_EXERCICIO DATE;
BEGIN
    INICIO_EXERCICIO = CAST('01.01.' || EXTRACT(YEAR FROM :DATA_FIM) AS DATE);
    FOR SELECT C.CONTA, C.REG, C.GRUPO,
               CASE C.GRUPO
                   WHEN 1 THEN 'Débitos do banco não contabilizados'
                   WHEN 2 THEN 'Créditos do banco não contabilizados'
                   WHEN 3 THEN 'Débitos contabilizados não debitados pelo banco'
                   WHEN 4 THEN 'Créditos contabilizados não creditados pelo banco'
                   ELSE 'Outros'
               END,
               C.ORIGEM, C.TIPODOCFINAN, CAST(C.DTLAN AS TIMESTAMP), C.CHEQN, C.NOME,
               COALESCE(C.DEBIT, 0), COALESCE(C.CREDI, 0)
          FROM CONCBANCARIA C
         WHERE C.DTLAN <= :DATA_FIM
           AND (C.DTREGULARIZA IS NULL OR C.DTREGULARIZA >= :INICIO_EXERCICIO)
         ORDER BY C.CONTA, C.DTLAN, C.REG
          INTO :CONTA, :REG, :GRUPO, :NOMEGRUPO, :ORIGEM_LANCAMENTO, :TIPODOCFINAN, :DTLAN,
               :CHEQN, :NOME, :DEBIT, :CREDI
    DO
    BEGIN
        SALDO = DEBIT - CREDI;
        SUSPEND;
    END
END^

/* Reconciliation items regularised between DATA_INI and DATA_FIM (both included). */
CREATE PROCEDURE REGULARIZA_TCE (
    DATA_INI  DATE,
    DATA_FIM  DATE)
RETURNS (
    REG           INTEGER,
    ORIGEM        VARCHAR(10),
    CONTA         INTEGER,
    DEBIT         NUMERIC(18,2),
    CREDI         NUMERIC(18,2),
    DTREGULARIZA  DATE)
AS
BEGIN
    FOR SELECT C.REG, C.ORIGEM, C.CONTA, COALESCE(C.DEBIT, 0), COALESCE(C.CREDI, 0), C.DTREGULARIZA
          FROM CONCBANCARIA C
         WHERE C.DTREGULARIZA BETWEEN :DATA_INI AND :DATA_FIM
         ORDER BY C.DTREGULARIZA, C.REG
          INTO :REG, :ORIGEM, :CONTA, :DEBIT, :CREDI, :DTREGULARIZA
    DO
        SUSPEND;
END^

/* ---------------------------------------------------------------------------------------------
 * Lock rules
 * ------------------------------------------------------------------------------------------- */

/* A journal row dated on or before its entity's daily-journal lock cannot be inserted,
   changed or deleted (the old row and the new row are both checked). */
CREATE TRIGGER CONDIA_TCE_TRAVADIARIO FOR CONDIA_TCE
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE TRAVA DATE;
BEGIN
    IF (NOT INSERTING) THEN
    BEGIN
        TRAVA = NULL;
        SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = OLD.UG INTO :TRAVA;
        IF (TRAVA IS NOT NULL AND OLD.DATAE <= TRAVA) THEN
            EXCEPTION E_DIARIO_TRAVADO 'Lançamento em período travado para a entidade ' || OLD.UG
                || ': diário travado até '
                || LPAD(EXTRACT(DAY FROM TRAVA), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM TRAVA), 2, '0')
                || '/' || EXTRACT(YEAR FROM TRAVA) || '.';
    END
    IF (NOT DELETING) THEN
    BEGIN
        TRAVA = NULL;
        SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = NEW.UG INTO :TRAVA;
        IF (TRAVA IS NOT NULL AND NEW.DATAE <= TRAVA) THEN
            EXCEPTION E_DIARIO_TRAVADO 'Lançamento em período travado para a entidade ' || NEW.UG
                || ': diário travado até '
                || LPAD(EXTRACT(DAY FROM TRAVA), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM TRAVA), 2, '0')
                || '/' || EXTRACT(YEAR FROM TRAVA) || '.';
    END
END^

/* While an entity carries a lock date, only its lock dates may change. A column added to
   TABEMPRESA must be added to this list. */
CREATE TRIGGER TABEMPRESA_TRAVA FOR TABEMPRESA
ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
    IF ((OLD.TRAVA IS NOT NULL OR OLD.TRAVADIARIO IS NOT NULL) AND (
           NEW.EMPRESA     IS DISTINCT FROM OLD.EMPRESA
        OR NEW.NOME        IS DISTINCT FROM OLD.NOME
        OR NEW.CGC         IS DISTINCT FROM OLD.CGC
        OR NEW.CODAUDESP   IS DISTINCT FROM OLD.CODAUDESP
        OR NEW.TIPO        IS DISTINCT FROM OLD.TIPO
        OR NEW.TIPO_TCE    IS DISTINCT FROM OLD.TIPO_TCE
        OR NEW.CODLO_TCE   IS DISTINCT FROM OLD.CODLO_TCE
        OR NEW.CODIF       IS DISTINCT FROM OLD.CODIF
        OR NEW.CPF_CONT    IS DISTINCT FROM OLD.CPF_CONT
        OR NEW.CPF_GESTOR  IS DISTINCT FROM OLD.CPF_GESTOR
        OR NEW.INCORPORADO IS DISTINCT FROM OLD.INCORPORADO)) THEN
        EXCEPTION E_ENTIDADE_TRAVADA 'Entidade ' || OLD.EMPRESA
            || ' travada: retire as travas (TRAVA e TRAVADIARIO) antes de alterar o cadastro.';
END^

SET TERM ; ^

COMMIT;
