/*
 * Catalogue database TABDEF/TCE_PCASP.FDB: per-state rules of the chart of accounts. Runs inside
 * an isql session that has already created or connected to the database (scripts/create-databases
 * adds the CREATE DATABASE statement).
 */

SET SQL DIALECT 3;

/* States and how each keeps its accounts: EXERC_INICIAL is the first exercise (four-digit text)
   on the accrual-based public chart; the three flags are 'S' when the state follows the national
   standard for revenue, expense and chart of accounts. */
CREATE TABLE ESTADOS_PCASP (
    UF                      CHAR(2) NOT NULL,
    NOME                    VARCHAR(40),
    EXERC_INICIAL           VARCHAR(4),
    UTILIZA_RECEITA_PADRAO  CHAR(1) DEFAULT 'N',
    UTILIZA_DESPESA_PADRAO  CHAR(1) DEFAULT 'N',
    UTILIZA_PLANO_PADRAO    CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);

COMMIT;
