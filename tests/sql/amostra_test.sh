#!/usr/bin/env bash
# Check of the sample municipality (sql/amostra.sql, sql/amostra_escala.sql, scripts/create-sample).
#
# Creates the sample in a temporary folder, runs through isql-fb the six queries of the
# commitment, liquidation and payment files exactly as the program composes them for March 2024
# (no entity filter, and the city hall's court code 1412), and checks that each returns rows and
# that the sample holds the cases the files and the commitment validation must meet: every
# validation message, every CASE branch, apportioned payments, reversals of earlier months, the
# January rule. Then creates the sample at scale 3 and checks that every March result is exactly
# three times as large while the other months stay as they were.
#
# Usage: tests/sql/amostra_test.sh [PROJECT_SOURCE_DIR]
# Prints one line per check and "N passed, M failed"; exits 1 when any check failed.
set -uo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
isql=$(command -v isql-fb || command -v isql || true)
if [[ -z "$isql" ]]; then
  echo "isql-fb not found"
  echo "0 passed, 1 failed"
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

passed=0
failed=0
pass() {
  passed=$((passed + 1))
  echo "ok   - $1"
}
fail() {
  failed=$((failed + 1))
  echo "FAIL - $1"
  if [[ -n "${2:-}" ]]; then
    sed 's/^/       /' <<<"$2" # every line of a multi-line text
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
  exit $?
}

prefeitura_cgc='04.612.385/0001-07'

# --------------------------------------------------------------------------------------------
# The six queries, composed as the generator composes them: the entity filter (FILTRO) and the
# date condition (DATA) inserted in the WHERE text.
# --------------------------------------------------------------------------------------------

edital() { # first part of a tender number: whose CNPJ comes first
  echo "LPAD(COALESCE($1, '0'), 18,'0') ||'#'|| COALESCE(MD.CODMOD_TCE, '00') || LPAD(COALESCE(L1.MASCMOD, '0'), 10, '0') || COALESCE(L1.ANOMOD, '0000')"
}

# empenhos FILTRO DATA; FILTRO is the generic " AND TABEMPRESA.CODAUDESP = '...' " or empty.
empenhos() {
  local filtro=${1//TABEMPRESA./BE.} data=$2
  echo "SELECT B.EMPRESA AS EMPRESA, BE.CODAUDESP AS CODAUDESP, BE.CGC AS CGC, A.NEMPG AS NEMPG, \
COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, \
COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 1), B.categoria) AS CATEGORIA, \
COALESCE(SUBSTRING(A.CATEC_ANT FROM 3 FOR 1), B.grupo) AS GRUPO, \
COALESCE(SUBSTRING(A.CATEC_ANT FROM 5 FOR 2), B.modalidade) AS MODALIDADE, \
COALESCE(SUBSTRING(A.CATEC_ANT FROM 8 FOR 1), B.elemento) AS ELEMENTO, \
COALESCE(SUBSTRING(A.CATEC_ANT FROM 11 FOR 1), A.desdobro) AS DESDOBRO, \
COALESCE(A.FRI, B.foninduso) AS FONINDUSO, \
COALESCE(A.FRG, B.fongrupo) AS FONGRUPO, \
COALESCE(A.FRC, B.foncodigo) AS FONCODIGO, \
COALESCE(SUBSTRING(A.cfpro_ant FROM 13 FOR 4), B.projativ) AS PROJATIV, \
A.datae AS DATAE, F.insmf AS INSMF, \
CAST(SUBSTRING(A.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS PRODU, \
CASE WHEN PA.tipo = 1 THEN '01'    WHEN PA.tipo = 2 THEN '02'    ELSE '03' END AS TIPOPROJATIV, \
CASE WHEN COALESCE(A.tpem_resto, A.TPEM) = 'AD' THEN '01'    WHEN COALESCE(A.tpem_resto, A.TPEM) = 'OR' THEN '01'    WHEN COALESCE(A.tpem_resto, A.TPEM) = 'ES' THEN '02'    ELSE '03' END AS TPEM, \
CASE WHEN COALESCE(A.tpem_resto, A.TPEM) = 'AD' THEN 'S' ELSE 'N' END AS TIPO_PREST, \
CASE WHEN ((COALESCE(L2.CARONA, 'N') = 'S') AND (L2.PROCLIC IS NOT NULL)) THEN $(edital CF.INSMF) \
WHEN ((COALESCE(L2.CARONA, 'N') = 'N') AND (L2.PROCLIC IS NOT NULL)) THEN $(edital LE.CGC) \
WHEN (TRIM(COALESCE(A.proclic, '/')) <> '/') THEN $(edital BE.CGC) \
ELSE 'Sem Licitação' END AS EDITAL, \
CASE WHEN COALESCE(NULLIF(CTR.SACOP,''),'') <> '' THEN CTR.SACOP ELSE 'Sem Contrato' END AS CONTRATO, \
CASE WHEN COALESCE(NULLIF(CCV.numconv_padraotce,''),'') <> '' THEN CCV.numconv_padraotce ELSE 'Sem Convênio' END AS CONVENIO, \
CASE WHEN F.CODTIP = '01' THEN '02'    WHEN F.CODTIP = '02' THEN '01'    ELSE '03' END AS CODTIP, \
CASE WHEN A.ANO_RESTO IS NOT NULL THEN 'RESTOS' ELSE 'EXERCICIO ATUAL' END AS T, \
SUM(A.VADEM) AS VADEM \
FROM DESPES A \
INNER JOIN DESDIS B ON B.FICHA = A.FICHA \
LEFT JOIN TABEMPRESA BE ON BE.EMPRESA = B.EMPRESA \
INNER JOIN DESFOR F ON F.codif = A.codif \
LEFT JOIN tabprojativ PA ON COALESCE(SUBSTRING(A.cfpro_ant FROM 13 FOR 4), PA.projativ) = B.projativ \
LEFT JOIN CADLICITACAO L1 ON L1.NLICITACAO = A.NUMLIC \
LEFT JOIN CADLIC L2 ON L2.NUMLIC = L1.NUMLIC \
LEFT JOIN TABEMPRESA LE ON LE.EMPRESA = L2.EMPRESA \
LEFT JOIN DESFOR CF ON CF.CODIF = L2.CODIF_ORGAO_CARONA \
LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = A.CONTRATO \
LEFT JOIN CADCONV CCV ON CCV.CONVENIO = A.CONVENIO \
LEFT JOIN MODLIC MD ON MD.CODMOD = L1.CODMOD \
WHERE  B.EXTRA = 'N'  AND (A.VADEM > 0)${filtro}  ${data} GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25 "
}

estorno_empenho() {
  local filtro=$1 data=$2
  echo "SELECT A.NEMPG AS NEMPG_ESTORNO, A.datae AS DATA_ESTORNO, TABEMPRESA.CGC AS CGC, \
EXTRACT(YEAR FROM A.DATAE) AS ANO_ESTORNO, \
CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, A.PKEMPA AS PKEMPA, \
(SELECT DD.NEMPG FROM DESPES DD WHERE DD.PKEMP = A.PKEMPA) AS NEMPG_ORIG, \
(SELECT COALESCE(DD.ANO_RESTO, EXTRACT(YEAR FROM DD.DATAE)) FROM DESPES DD WHERE DD.PKEMP = A.PKEMPA) AS ANO_ORIG, \
SUM(A.VADEM) AS VADEM \
FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA \
WHERE  ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%'))  AND (A.VADEM < 0)${filtro}  ${data} GROUP BY 1,2,3,4,5,6"
}

liquidacao() {
  local filtro=$1 data=$2
  echo "SELECT A.NEMPG AS NEMPG, TABEMPRESA.CGC AS CGC, COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, \
L.NUMSUB AS NUMSUB, L.datae AS DATAE, CAST(SUBSTRING(L.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS PRODU, \
SUM(L.VADEM) AS VADEM \
FROM VIEWLIQ L INNER JOIN DESPES A ON A.PKEMP = L.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA \
LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA \
WHERE ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) AND (L.VADEM > 0)${filtro}  ${data} GROUP BY 1,2,3,4,5,6"
}

estorno_liquidacao() {
  local filtro=$1 data=$2
  echo "SELECT A.NEMPG AS NEMPG, TABEMPRESA.CGC AS CGC, COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, \
L.NUMSUB AS NUMSUB, L.datae AS DATA_ESTORNO, LO.Datae AS DATA_ORIG, \
CAST(SUBSTRING(L.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, SUM(L.VADEM) AS VADEM \
FROM VIEWLIQ L INNER JOIN DESPES A ON A.PKEMP = L.PKEMP INNER JOIN VIEWLIQ LO ON LO.PKEMP = L.PKEMP AND LO.NUMSUB = L.NUMSUBA \
INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA \
WHERE ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) AND (L.VADEM < 0)${filtro}  ${data} GROUP BY 1,2,3,4,5,6,7"
}

pagamento() {
  local filtro=$1 data=$2
  echo "SELECT A.NEMPG AS NEMPG, TABEMPRESA.CGC AS CGC, COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, \
P.NUMLIQ AS NUMLIQ, P.NUMSUB AS NRO_PARCELA, R.ORDPGSEQ AS ORDPGSEQ, R.DTLAN AS DTLAN, P.VENCI AS DataExige, \
DJ.DATA_PUBLI AS DATA_PUBLI, L.DATAE AS DATA_LIQ, A.ELEMENTO AS ELEMENTO, CV.TIPOPRES AS TIPOPRES, \
CAST(P.DT_PREST_AD AS DATE) AS DATAPC, \
CASE WHEN (A.CONVENIO IS NOT NULL) THEN             CASE WHEN EP.TIPO IN (1,3) THEN '04'                 WHEN EP.TIPO = 2 THEN '03'                 ELSE '02'             END         WHEN A.TPEM = 'AD' THEN '01'         ELSE '00'     END AS TIPOREC, \
SUM(R.VALOR) AS VALOR \
FROM RATEIO_PAGAMENTO R \
INNER JOIN DESSUB P ON P.PKEMP = R.PKEMP AND P.NUMSUB = R.NUMSUB \
INNER JOIN VIEWLIQ L ON L.PKEMP = P.PKEMP AND L.NUMSUB = P.NUMLIQ \
INNER JOIN DESPES A ON A.PKEMP = L.PKEMP \
INNER JOIN DESDIS B ON B.FICHA = A.FICHA \
LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA \
LEFT JOIN DESSUB_JUST_EMP DJE ON DJE.PKEMP = P.PKEMP AND DJE.NUMSUB = P.NUMSUB \
LEFT JOIN DESSUB_JUST DJ ON DJ.ID = DJE.ID \
LEFT JOIN DESPESPRESTACAO EP ON EP.PKEMP = P.PKEMP AND EP.NUMSUB = P.NUMSUB \
LEFT JOIN CADCONV CV ON CV.CONVENIO = A.CONVENIO \
WHERE ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) AND (R.VALOR > 0)${filtro}  ${data} GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 "
}

estorno_pagamento() {
  local filtro=$1 data=$2
  echo "SELECT A.NEMPG AS NEMPG, TABEMPRESA.CGC AS CGC, COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, \
R.ORDPGSEQ AS ORDPGSEQ, P.NUMSUB AS NRO_PARCELA, R.DTLAN AS DATA_ESTORNO, AN.DTPAG AS DATA_ORIG, \
CAST(SUBSTRING(P.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, SUM(R.VALOR) AS VALOR \
FROM RATEIO_PAGAMENTO R INNER JOIN DESSUB P ON P.PKEMP = R.PKEMP AND P.NUMSUB = R.NUMSUB \
INNER JOIN VIEWLIQ L ON L.PKEMP = P.PKEMP AND L.NUMSUB = P.NUMLIQ INNER JOIN DESPES A ON A.PKEMP = L.PKEMP \
INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN DESSUB AN ON AN.PKEMP = P.PKEMP AND AN.NUMSUB = P.NUMSUBA \
LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA \
WHERE ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) AND (R.VALOR < 0)${filtro}  ${data} GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 "
}

declare -A FILTRO=([sem]="" [com]=" AND TABEMPRESA.CODAUDESP = '1412' ")
marco_a=" AND A.DATAE >= '01.03.2024' AND A.DATAE <= '31.03.2024' "
marco_l=" AND L.DATAE >= '01.03.2024' AND L.DATAE <= '31.03.2024' "
marco_r=" AND R.DTLAN >= '01.03.2024' AND R.DTLAN <= '31.03.2024' "
janeiro_emp=" AND (A.DATAE <= '31.01.2024') "
janeiro_a=" AND A.DATAE >= '01.01.2024' AND A.DATAE <= '31.01.2024' "

declare -A QUERY
for f in sem com; do
  filtro=${FILTRO[$f]}
  QUERY[EMP_$f]=$(empenhos "$filtro" "$marco_a")
  QUERY[EST_$f]=$(estorno_empenho "$filtro" "$marco_a")
  QUERY[LIQ_$f]=$(liquidacao "$filtro" "$marco_l")
  QUERY[ELQ_$f]=$(estorno_liquidacao "$filtro" "$marco_l")
  QUERY[PAG_$f]=$(pagamento "$filtro" "$marco_r")
  QUERY[EPG_$f]=$(estorno_pagamento "$filtro" "$marco_r")
done
QUERY[EMP_jan]=$(empenhos "" "$janeiro_emp")
QUERY[EST_jan]=$(estorno_empenho "" "$janeiro_a")

# --------------------------------------------------------------------------------------------
# Counting: every check is "SELECT COUNT(*) FROM (query) Q WHERE condition", all of them in one
# isql session per database; the results land in the array V under the check's key.
# --------------------------------------------------------------------------------------------

declare -a KEYS=()
declare -A SQLS=()
declare -A V=()
# count KEY QUERY_NAME [CONDITION]
count() {
  KEYS+=("$1")
  SQLS[$1]="SELECT COUNT(*) AS C_$1 FROM (${QUERY[$2]}) Q WHERE ${3:-1 = 1};"
}
# raw KEY SQL_RETURNING_ONE_VALUE_AS_C_KEY
raw() {
  KEYS+=("$1")
  SQLS[$1]="$2"
}

# run_counts DB PREFIX: runs every registered check, stores V[PREFIX.KEY].
run_counts() {
  local db=$1 prefix=$2 key out
  {
    echo "SET NAMES UTF8;"
    echo "CONNECT '$db' USER 'NVXVORB8' PASSWORD 'tiwd';"
    echo "SET LIST ON;"
    for key in "${KEYS[@]}"; do
      printf '%s\n' "${SQLS[$key]}"
    done
    echo "ROLLBACK;"
  } >"$tmp/contagens.sql"
  out=$("$isql" -q -i "$tmp/contagens.sql" 2>&1 </dev/null)
  if grep -Eq 'Statement failed|SQLSTATE' <<<"$out"; then
    fail "queries run without error on $prefix" "$out"
    return 1
  fi
  for key in "${KEYS[@]}"; do
    V[$prefix.$key]=$(awk -v k="C_${key^^}" '$1 == k { print $2 }' <<<"$out")
  done
}

# at_least PREFIX KEY MIN NAME
at_least() {
  local v=${V[$1.$2]:-}
  if [[ "$v" =~ ^[0-9]+$ ]] && ((v >= $3)); then
    pass "$4 ($v)"
  else
    fail "$4 (got '${v}', expected at least $3)"
  fi
}
exactly() {
  local v=${V[$1.$2]:-}
  if [[ "$v" == "$3" ]]; then
    pass "$4"
  else
    fail "$4 (got '${v}', expected $3)"
  fi
}

# --------------------------------------------------------------------------------------------
# The checks
# --------------------------------------------------------------------------------------------

for q in EMP EST LIQ ELQ PAG EPG; do
  count "${q}_sem" "${q}_sem"
  count "${q}_com" "${q}_com"
  count "${q}_com_outra" "${q}_com" "COALESCE(Q.CGC, '') <> '$prefeitura_cgc'"
done
count EMP_jan EMP_jan
count EST_jan EST_jan

# Commitments: month, sign, extra-budgetary lines.
count emp_fora_marco EMP_sem "Q.DATAE < '01.03.2024' OR Q.DATAE > '31.03.2024' OR Q.VADEM <= 0"
count emp_extra EMP_sem "Q.NEMPG IN (57, 58)"
# Validation messages of the commitments file.
resto="Q.T = 'RESTOS'"
atual="Q.T = 'EXERCICIO ATUAL'"
count val_categoria EMP_sem "$resto AND COALESCE(Q.CATEGORIA, '') = ''"
count val_so_categoria EMP_sem "$resto AND COALESCE(Q.CATEGORIA, '') = '' AND Q.GRUPO <> '' AND Q.MODALIDADE <> '' AND Q.ELEMENTO <> '' AND Q.DESDOBRO <> '' AND Q.PROJATIV <> ''"
count val_grupo EMP_sem "$resto AND COALESCE(Q.GRUPO, '') = ''"
count val_modalidade EMP_sem "$resto AND COALESCE(Q.MODALIDADE, '') = ''"
count val_elemento EMP_sem "$resto AND COALESCE(Q.ELEMENTO, '') = ''"
count val_desdobro EMP_sem "$resto AND COALESCE(Q.DESDOBRO, '') = ''"
count val_projativ EMP_sem "$resto AND COALESCE(Q.PROJATIV, '') = ''"
count val_iduso_ficha EMP_sem "$atual AND COALESCE(Q.FONINDUSO, '') = ''"
count val_grupo_ficha EMP_sem "$atual AND COALESCE(Q.FONGRUPO, '') = ''"
count val_codigo_ficha EMP_sem "$atual AND COALESCE(Q.FONCODIGO, '') = ''"
count val_iduso_empenho EMP_sem "$resto AND COALESCE(Q.FONINDUSO, '') = ''"
count val_grupo_empenho EMP_sem "$resto AND COALESCE(Q.FONGRUPO, '') = ''"
count val_codigo_empenho EMP_sem "$resto AND COALESCE(Q.FONCODIGO, '') = ''"
count val_credor EMP_sem "COALESCE(Q.INSMF, '') = ''"
count val_edital EMP_sem "COALESCE(Q.EDITAL, '') = ''"
count val_categoria_atual EMP_sem "$atual AND COALESCE(Q.CATEGORIA, '') = ''"
count emp_resto_limpo EMP_sem "$resto AND Q.CATEGORIA <> '' AND Q.GRUPO <> '' AND Q.MODALIDADE <> '' AND Q.ELEMENTO <> '' AND Q.DESDOBRO <> '' AND Q.PROJATIV <> '' AND Q.FONINDUSO <> '' AND Q.FONGRUPO <> '' AND Q.FONCODIGO <> '' AND Q.INSMF <> ''"
# CASE branches of the commitments query.
for v in 01 02 03; do
  count "emp_acao_$v" EMP_sem "Q.TIPOPROJATIV = '$v'"
  count "emp_tipo_$v" EMP_sem "Q.TPEM = '$v'"
  count "emp_pessoa_$v" EMP_sem "Q.CODTIP = '$v'"
done
count emp_pc EMP_sem "Q.TIPO_PREST = 'S'"
count emp_edital_carona EMP_sem "Q.NEMPG = 42 AND Q.EDITAL = '04.291.376/0001-88#0600000000452023'"
count emp_edital_processo EMP_sem "Q.NEMPG = 40 AND Q.EDITAL = '$prefeitura_cgc#0500000000122023'"
count emp_edital_sem_carona EMP_sem "Q.NEMPG = 41 AND Q.EDITAL = '$prefeitura_cgc#0100000000032023'"
count emp_edital_fundo EMP_sem "Q.NEMPG = 53 AND Q.EDITAL = '11.845.203/0001-61#0500000000042024'"
count emp_edital_empenho EMP_sem "Q.NEMPG = 43 AND Q.EDITAL = '$prefeitura_cgc#0000000000000000'"
count emp_edital_sem_codigo EMP_sem "Q.NEMPG = 51 AND Q.EDITAL = '$prefeitura_cgc#0000000000000000'"
count emp_sem_licitacao EMP_sem "Q.NEMPG IN (44, 50) AND Q.EDITAL = 'Sem Licitação'"
count emp_contrato EMP_sem "Q.NEMPG = 40 AND Q.CONTRATO = '0045/2023'"
count emp_sem_contrato EMP_sem "Q.NEMPG = 43 AND Q.CONTRATO = 'Sem Contrato'"
count emp_convenio EMP_sem "Q.NEMPG = 41 AND Q.CONVENIO = '0034/2023'"
count emp_sem_convenio EMP_sem "Q.NEMPG = 51 AND Q.CONVENIO = 'Sem Convênio'"
count emp_cpf EMP_sem "Q.NEMPG = 51 AND Q.INSMF = '123.456.789-01' AND Q.CODTIP = '01'"
count emp_somado EMP_sem "Q.NEMPG = 52"
count emp_somado_valor EMP_sem "Q.NEMPG = 52 AND Q.VADEM = 1500.00"
count emp_resto_tipo EMP_sem "Q.NEMPG = 1540 AND Q.TPEM = '02' AND Q.T = 'RESTOS'"
# January: commitments dated before 1 January included, reversals of December not.
count jan_anteriores EMP_jan "Q.DATAE <= '31.12.2023'"
count jan_estornos_anteriores EST_jan "Q.DATA_ESTORNO < '01.01.2024'"
raw jan_estorno_dezembro "SELECT COUNT(*) AS C_jan_estorno_dezembro FROM DESPES WHERE VADEM < 0 AND DATAE < '01.01.2024';"
# Commitment reversals.
count est_150 EST_sem "Q.NEMPG_ESTORNO = 70 AND Q.VADEM = -150.00 AND Q.NEMPG_ORIG = 43 AND Q.ANO_ORIG = 2024"
count est_sem_origem EST_sem "Q.NEMPG_ORIG IS NULL"
raw est_sem_origem_abril "SELECT COUNT(*) AS C_est_sem_origem_abril FROM DESPES A WHERE A.VADEM < 0 AND A.DATAE BETWEEN '01.04.2024' AND '30.04.2024' AND NOT EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = A.PKEMPA);"
count est_resto EST_sem "Q.NEMPG_ESTORNO = 72 AND Q.NEMPG_ORIG = 2587 AND Q.ANO_ORIG = 2023"
count est_mes_anterior EST_sem "Q.NEMPG_ESTORNO = 71 AND Q.NEMPG_ORIG = 20"
count est_extra EST_sem "Q.NEMPG_ESTORNO = 74"
count est_retencao EST_sem "Q.NEMPG_ESTORNO = 75"
count est_sinal EST_sem "Q.VADEM >= 0"
# Liquidations and their reversals.
count liq_sinal LIQ_sem "Q.VADEM <= 0 OR Q.DATAE < '01.03.2024' OR Q.DATAE > '31.03.2024'"
count liq_resto LIQ_sem "Q.NEMPG = 1876 AND Q.ANO_EMPENHO = 2023"
count liq_janeiro LIQ_sem "Q.NEMPG = 1 AND Q.NUMSUB = 3"
count liq_extra LIQ_sem "Q.NEMPG = 57"
count liq_retencao LIQ_sem "Q.NEMPG = 58"
count elq_80 ELQ_sem "Q.NEMPG = 21 AND Q.VADEM = -80.00 AND Q.DATA_ORIG = '15.02.2024' AND Q.DATA_ESTORNO = '05.03.2024'"
count elq_extra ELQ_sem "Q.NEMPG = 57"
count elq_retencao ELQ_sem "Q.NEMPG = 58"
# Payments.
for v in 00 01 02 03 04; do
  count "pag_tiporec_$v" PAG_sem "Q.TIPOREC = '$v'"
done
raw pag_rateio "SELECT COUNT(*) AS C_pag_rateio FROM (SELECT R.PKEMP, R.NUMSUB FROM RATEIO_PAGAMENTO R WHERE R.VALOR > 0 AND R.DTLAN BETWEEN '01.03.2024' AND '31.03.2024' GROUP BY 1, 2 HAVING COUNT(*) > 1);"
raw pag_rateio_20 "SELECT COUNT(*) AS C_pag_rateio_20 FROM RATEIO_PAGAMENTO WHERE PKEMP = 20 AND NUMSUB = 1;"
count pag_rateio_uma PAG_sem "Q.NEMPG = 40"
count pag_rateio_soma PAG_sem "Q.NEMPG = 40 AND Q.VALOR = 3600.00 AND Q.DATA_PUBLI = '19.03.2024'"
count pag_duas_ordens PAG_sem "Q.NEMPG = 42 AND Q.DataExige IS NULL AND Q.DATA_PUBLI IS NULL"
count pag_liq_anterior PAG_sem "Q.NEMPG = 1 AND Q.DATA_LIQ = '29.02.2024'"
count pag_resto PAG_sem "Q.NEMPG = 1876 AND Q.ANO_EMPENHO = 2023"
count pag_datapc PAG_sem "Q.ELEMENTO IN ('41','42','43','48') AND Q.TIPOPRES IS NOT NULL AND Q.TIPOPRES <> '6 - SEM PRESTAÇÃO' AND Q.DATAPC IS NOT NULL"
count pag_datapc_sem_prestacao PAG_sem "Q.ELEMENTO = '43' AND Q.TIPOPRES = '6 - SEM PRESTAÇÃO' AND Q.DATAPC IS NOT NULL"
count pag_datapc_sem_convenio PAG_sem "Q.ELEMENTO = '43' AND Q.TIPOPRES IS NULL AND Q.DATAPC IS NOT NULL"
count pag_datapc_sem_data PAG_sem "Q.ELEMENTO = '43' AND Q.TIPOPRES <> '6 - SEM PRESTAÇÃO' AND Q.DATAPC IS NULL"
count pag_datapc_elemento PAG_sem "Q.ELEMENTO = '39' AND Q.TIPOPRES IS NOT NULL AND Q.DATAPC IS NOT NULL"
count pag_publicado PAG_sem "Q.DATA_PUBLI IS NOT NULL"
count pag_exige PAG_sem "Q.DataExige IS NOT NULL"
count pag_sinal PAG_sem "Q.VALOR <= 0"
count pag_extra PAG_sem "Q.NEMPG = 57"
count pag_retencao PAG_sem "Q.NEMPG = 58"
# Payment reversals.
count epg_80 EPG_sem "Q.NEMPG = 21 AND Q.VALOR = -80.00 AND Q.DATA_ORIG = '20.02.2024'"
count epg_rateio EPG_sem "Q.NEMPG = 40 AND Q.VALOR = -100.00"
count epg_retencao EPG_sem "Q.NEMPG = 58"
# Rows outside March, for the scale check.
raw fora_marco "SELECT (SELECT COUNT(*) FROM DESPES WHERE DATAE NOT BETWEEN '01.03.2024' AND '31.03.2024') * 1000000 + (SELECT COUNT(*) FROM DESLIQ WHERE DATAE NOT BETWEEN '01.03.2024' AND '31.03.2024') * 1000 + (SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE DTLAN NOT BETWEEN '01.03.2024' AND '31.03.2024') AS C_fora_marco FROM RDB\$DATABASE;"
# The journal, its chart and the reconciliation items.
raw diario_marco "SELECT COUNT(*) AS C_diario_marco FROM CONDIA_TCE WHERE DATAE BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_eventos_marco "SELECT COUNT(DISTINCT EVENTO) AS C_diario_eventos_marco FROM CONDIA_TCE WHERE DATAE BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_fora_marco "SELECT COUNT(*) AS C_diario_fora_marco FROM CONDIA_TCE WHERE DATAE NOT BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_tipos "SELECT COUNT(DISTINCT CASE WHEN TRIM(P.ESPECIFIC) = '' THEN '(00)' WHEN P.ESPECIFIC IS NULL THEN '(00)' WHEN P.ESPECIFIC LIKE '%(11P)%(07F)%' AND COALESCE(A.ISF, P.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '(11)' WHEN P.ESPECIFIC LIKE '%(15P)%(07F)%' AND COALESCE(A.ISF, P.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '(15)' WHEN P.ESPECIFIC LIKE '%(07F)%' AND COALESCE(A.ISF, P.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '(07)' WHEN P.ESPECIFIC LIKE '%(07F)%' AND COALESCE(A.ISF, P.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '(00)' ELSE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) END) AS C_diario_tipos FROM CONDIA_TCE A INNER JOIN CONPLA_TCE P ON P.BALCO = A.BALCO WHERE A.DATAE BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_ie "SELECT COUNT(DISTINCT IE) AS C_diario_ie FROM CONDIA_TCE WHERE IE IN (1, 2, 3, 10, 29, 30, 32) AND DATAE BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_entidades "SELECT COUNT(DISTINCT UG) AS C_diario_entidades FROM CONDIA_TCE WHERE DATAE BETWEEN '01.03.2024' AND '31.03.2024';"
raw diario_divida_texto "SELECT COUNT(*) AS C_diario_divida_texto FROM CONDIA_TCE WHERE DIVIDA IS NOT NULL AND NOT (TRIM(SUBSTRING(DIVIDA FROM 1 FOR 6)) SIMILAR TO '[0-9]+');"
raw plano_niveis "SELECT COUNT(*) AS C_plano_niveis FROM CONPLA_TCE WHERE N10 IS NOT NULL AND N1 IS NOT NULL;"
raw travas "SELECT COUNT(*) AS C_travas FROM TABEMPRESA WHERE TRAVADIARIO IS NOT NULL;"
raw conciliacao_pendente "SELECT COUNT(*) AS C_conciliacao_pendente FROM CONCBANCARIA WHERE DTLAN <= '31.03.2024' AND (DTREGULARIZA IS NULL OR DTREGULARIZA > '31.03.2024');"
raw conciliacao_regularizada "SELECT COUNT(*) AS C_conciliacao_regularizada FROM CONCBANCARIA WHERE DTREGULARIZA BETWEEN '01.01.2024' AND '31.03.2024';"
raw impressao "SELECT HASH(LIST(PKEMP || ':' || NEMPG || ':' || DATAE || ':' || VADEM || ':' || COALESCE(PRODU, ''), '|')) AS C_impressao FROM (SELECT PKEMP, NEMPG, DATAE, VADEM, CAST(SUBSTRING(PRODU FROM 1 FOR 200) AS VARCHAR(200)) AS PRODU FROM DESPES WHERE PKEMP < 1000000 ORDER BY PKEMP);"

# --------------------------------------------------------------------------------------------
# Scale 1
# --------------------------------------------------------------------------------------------

s1="$tmp/escala1"
out=$(env -u TCERO_DB_USER -u TCERO_DB_PASSWORD "$root/scripts/create-sample" "$s1" 2>&1)
rc=$?
db1="$s1/VORB_8/ARQ2024/VORB2024.FDB"
if ((rc == 0)) && [[ -s "$db1" && -s "$s1/VORB.INI" ]] && (($(wc -l <<<"$out") == 1)) &&
  grep -q 'escala 1)' <<<"$out"; then
  pass "create-sample creates the sample and prints one summary line"
else
  fail "create-sample DIR (rc=$rc)" "$out"
  finish
fi

run_counts "$db1" s1 || finish

for q in EMP EST LIQ ELQ PAG EPG; do
  at_least s1 "${q}_sem" 1 "$q March 2024, no entity filter, returns rows"
  at_least s1 "${q}_com" 1 "$q March 2024, court code 1412, returns rows"
  exactly s1 "${q}_com_outra" 0 "$q with court code 1412 returns only the city hall's rows"
  if ((${V[s1.${q}_com]:-0} < ${V[s1.${q}_sem]:-0})); then
    pass "$q: the entity filter leaves out the other entities' rows"
  else
    fail "$q: the entity filter leaves out rows (${V[s1.${q}_com]:-} of ${V[s1.${q}_sem]:-})"
  fi
done

exactly s1 emp_fora_marco 0 "commitments of March: only positive values dated in March"
exactly s1 emp_extra 0 "commitments on extra-budgetary lines are not in the commitments query"
at_least s1 val_categoria 1 "carried-over commitment with empty category (CATEGORIA DA DESPESA VAZIA)"
at_least s1 val_so_categoria 1 "carried-over commitment with only the category empty"
at_least s1 val_grupo 1 "GRUPO DA DESPESA VAZIA"
at_least s1 val_modalidade 1 "MODALIDADE DA DESPESA VAZIA"
at_least s1 val_elemento 1 "ELEMENTO DA DESPESA VAZIA"
at_least s1 val_desdobro 1 "DESDOBRO DA DESPESA VAZIA"
at_least s1 val_projativ 1 "PROJETO ATIVIDADE DA DESPESA VAZIA"
at_least s1 val_iduso_ficha 1 "FONTE IDUSO VAZIA NA FICHA."
at_least s1 val_grupo_ficha 1 "FONTE GRUPO VAZIA NA FICHA."
at_least s1 val_codigo_ficha 1 "FONTE CÓDIGO VAZIA NA FICHA."
at_least s1 val_iduso_empenho 1 "FONTE IDUSO VAZIA NO EMPENHO."
at_least s1 val_grupo_empenho 1 "FONTE GRUPO VAZIA NO EMPENHO."
at_least s1 val_codigo_empenho 1 "FONTE CÓDIGO VAZIA NO EMPENHO."
at_least s1 val_credor 1 "CPF/CNPJ DO CREDOR VAZIO"
exactly s1 val_edital 0 "EDITAL is never empty (every branch of the query yields a text)"
at_least s1 val_categoria_atual 1 "commitment of the exercise with empty category (written, not logged)"
at_least s1 emp_resto_limpo 1 "carried-over commitment with nothing missing"
for v in 01 02 03; do
  at_least s1 "emp_acao_$v" 1 "commitments: action type $v"
  at_least s1 "emp_tipo_$v" 1 "commitments: commitment type $v"
  at_least s1 "emp_pessoa_$v" 1 "commitments: person type $v"
done
at_least s1 emp_pc 1 "commitments: advance (pc S)"
exactly s1 emp_edital_carona 1 "edital of a carona: CNPJ of the managing body"
exactly s1 emp_edital_processo 1 "edital of an own tender process: CNPJ of the tender's entity"
exactly s1 emp_edital_sem_carona 1 "edital of a process without carona flag"
exactly s1 emp_edital_fundo 1 "edital of the health fund's own tender"
exactly s1 emp_edital_empenho 1 "edital from the process typed on the commitment: the entity's CNPJ"
exactly s1 emp_edital_sem_codigo 1 "edital of a modality without court code and tender without number"
exactly s1 emp_sem_licitacao 2 "Sem Licitação: process '/' and tender without process"
exactly s1 emp_contrato 1 "contract with court number"
exactly s1 emp_sem_contrato 1 "contract with empty court number: Sem Contrato"
exactly s1 emp_convenio 1 "agreement with court number"
exactly s1 emp_sem_convenio 1 "agreement with empty court number: Sem Convênio"
exactly s1 emp_cpf 1 "creditor CPF 123.456.789-01, person type 02 reported as 01"
exactly s1 emp_somado 1 "commitment recorded in two rows is one record"
exactly s1 emp_somado_valor 1 "... with the summed value 1500.00"
exactly s1 emp_resto_tipo 1 "carried-over commitment: its own type prevails"
at_least s1 jan_anteriores 1 "January: commitments dated in December 2023 or earlier are listed"
at_least s1 EST_jan 1 "January: reversals dated in January are listed"
exactly s1 jan_estornos_anteriores 0 "January: reversals dated before 1 January are not listed"
at_least s1 jan_estorno_dezembro 1 "the sample holds a reversal dated in December 2023"
exactly s1 est_150 1 "reversal of -150.00 of a March commitment"
exactly s1 est_sem_origem 0 "March: every reversal finds its commitment"
exactly s1 est_sem_origem_abril 1 "April: a reversal whose commitment no longer exists"
exactly s1 est_resto 1 "reversal of a carried-over commitment of 2023"
exactly s1 est_mes_anterior 1 "reversal in March of a February commitment"
exactly s1 est_extra 1 "reversal on the 3211... extra-budgetary line is listed"
exactly s1 est_retencao 0 "reversal on another extra-budgetary line is not listed"
exactly s1 est_sinal 0 "reversals are all negative"
exactly s1 liq_sinal 0 "liquidations: only positive values dated in March"
exactly s1 liq_resto 1 "liquidation of a carried-over commitment (year 2023)"
exactly s1 liq_janeiro 1 "liquidation in March of a January commitment"
exactly s1 liq_extra 1 "liquidation on the 3211... line is listed"
exactly s1 liq_retencao 0 "liquidation on another extra-budgetary line is not listed"
exactly s1 elq_80 1 "liquidation reversal of -80.00 in March of a February liquidation"
exactly s1 elq_extra 1 "liquidation reversal on the 3211... line is listed"
exactly s1 elq_retencao 0 "liquidation reversal on another extra-budgetary line is not listed"
for v in 00 01 02 03 04; do
  at_least s1 "pag_tiporec_$v" 1 "payments: kind $v"
done
at_least s1 pag_rateio 1 "a March payment is split into several RATEIO_PAGAMENTO rows"
exactly s1 pag_rateio_20 3 "the cleaning payment has three apportionment rows"
exactly s1 pag_rateio_uma 1 "... and is one record"
exactly s1 pag_rateio_soma 1 "... of 3600.00 with its publication date"
exactly s1 pag_duas_ordens 2 "a payment under two payment orders: two records, no due date, no publication"
exactly s1 pag_liq_anterior 1 "payment in March of a February liquidation"
exactly s1 pag_resto 1 "payment of a carried-over commitment"
exactly s1 pag_datapc 1 "datapc: element 43, agreement with accountability, accountability date"
exactly s1 pag_datapc_sem_prestacao 1 "datapc: agreement 6 - SEM PRESTAÇÃO with a date"
exactly s1 pag_datapc_sem_convenio 1 "datapc: element 43 without agreement, with a date"
at_least s1 pag_datapc_sem_data 1 "datapc: agreement with accountability, no date"
exactly s1 pag_datapc_elemento 1 "datapc: element 39 under an agreement, with a date"
at_least s1 pag_publicado 1 "payments with a published justification"
at_least s1 pag_exige 1 "payments with a due date"
exactly s1 pag_sinal 0 "payments are all positive"
exactly s1 pag_extra 1 "payment on the 3211... line is listed"
exactly s1 pag_retencao 0 "payment on another extra-budgetary line is not listed"
exactly s1 epg_80 1 "payment reversal of -80.00 of a February payment"
exactly s1 epg_rateio 1 "payment reversal apportioned in two rows is one record of -100.00"
exactly s1 epg_retencao 0 "payment reversal on another extra-budgetary line is not listed"

at_least s1 diario_marco 3000 "the March journal has the volume of a real month"
exactly s1 diario_tipos 19 "the March journal uses every conta-corrente kind (00) to (18)"
exactly s1 diario_ie 7 "the March journal has entry types 1, 2, 3, 10, 29, 30 and 32"
exactly s1 diario_entidades 6 "the March journal has rows of every entity (the social assistance fund too)"
exactly s1 diario_divida_texto 1 "one journal row names a debt whose number is not a number"
at_least s1 plano_niveis 1 "the court chart has accounts at the tenth level, with their ancestors"
exactly s1 travas 2 "two entities have their daily journal locked"
at_least s1 conciliacao_pendente 5 "reconciliation items pending at the end of March"
at_least s1 conciliacao_regularizada 2 "reconciliation items regularised up to the end of March"

total1=$((${V[s1.EMP_sem]:-0} + ${V[s1.LIQ_sem]:-0} + ${V[s1.PAG_sem]:-0}))
echo "     March 2024 at scale 1: commitments ${V[s1.EMP_sem]}, liquidations ${V[s1.LIQ_sem]}, payments ${V[s1.PAG_sem]} ($total1)"

# --------------------------------------------------------------------------------------------
# Scale 3
# --------------------------------------------------------------------------------------------

s3="$tmp/escala3"
secret="Segredo-$$-Amostra"
out=$(TCERO_DB_PASSWORD="$secret" "$root/scripts/create-sample" "$s3" 3 2>&1)
rc=$?
db3="$s3/VORB_8/ARQ2024/VORB2024.FDB"
if ((rc == 0)) && [[ -s "$db3" ]] && (($(wc -l <<<"$out") == 1)) && grep -q 'escala 3)' <<<"$out" &&
  ! grep -q "$secret" <<<"$out"; then
  pass "create-sample DIR 3 prints one summary line, never the password"
else
  fail "create-sample DIR 3 (rc=$rc)" "$out"
  finish
fi

run_counts "$db3" s3 || finish

for q in EMP EST LIQ ELQ PAG EPG; do
  for f in sem com; do
    a=${V[s1.${q}_$f]:-x}
    b=${V[s3.${q}_$f]:-y}
    if [[ "$a" =~ ^[0-9]+$ && "$b" == "$((a * 3))" ]]; then
      pass "scale 3: $q ($f filter) has three times the rows ($a -> $b)"
    else
      fail "scale 3: $q ($f filter) has three times the rows ($a -> $b)"
    fi
  done
done
for key in diario_marco diario_eventos_marco; do
  a=${V[s1.$key]:-x}
  b=${V[s3.$key]:-y}
  if [[ "$a" =~ ^[0-9]+$ && "$b" == "$((a * 3))" ]]; then
    pass "scale 3: $key is three times as large ($a -> $b)"
  else
    fail "scale 3: $key is three times as large ($a -> $b)"
  fi
done
for key in EMP_jan EST_jan fora_marco impressao diario_fora_marco travas; do
  if [[ -n "${V[s1.$key]:-}" && "${V[s1.$key]}" == "${V[s3.$key]:-}" ]]; then
    pass "scale 3 leaves $key as at scale 1"
  else
    fail "scale 3 leaves $key as at scale 1 (${V[s1.$key]:-} -> ${V[s3.$key]:-})"
  fi
done
# Cases picked by the number of a March commitment: the copies carry other numbers.
for key in emp_somado_valor emp_edital_carona pag_rateio_soma epg_rateio pag_duas_ordens est_150; do
  a=${V[s1.$key]:-x}
  if [[ "$a" =~ ^[1-9][0-9]*$ && "${V[s3.$key]:-}" == "$a" ]]; then
    pass "scale 3 keeps the original case $key as it was"
  else
    fail "scale 3 keeps the original case $key (${a} -> ${V[s3.$key]:-})"
  fi
done
# Cases picked by their content, or hanging on commitments of earlier months: three of each.
for key in val_categoria val_desdobro val_iduso_ficha val_credor pag_tiporec_04 pag_datapc elq_80 epg_80; do
  a=${V[s1.$key]:-x}
  if [[ "$a" =~ ^[1-9][0-9]*$ && "${V[s3.$key]:-}" == "$((a * 3))" ]]; then
    pass "scale 3 copies the case $key with the rest ($a -> ${V[s3.$key]})"
  else
    fail "scale 3 copies the case $key with the rest (${a} -> ${V[s3.$key]:-})"
  fi
done

# Scaling a database that was already scaled is refused and changes nothing.
{
  echo "SET BAIL ON;"
  echo "SET NAMES UTF8;"
  echo "CONNECT '$db3' USER 'NVXVORB8' PASSWORD 'tiwd';"
  echo "EXECUTE PROCEDURE SET_CONTEXTO('ESCALA', '2');"
  cat "$root/sql/amostra_escala.sql"
  echo "ROLLBACK;"
} >"$tmp/reescala.sql"
out=$("$isql" -q -i "$tmp/reescala.sql" 2>&1 </dev/null)
if grep -q 'Amostra já escalada' <<<"$out"; then
  pass "the scale script refuses a database that was already scaled"
else
  fail "the scale script refuses a database that was already scaled" "$out"
fi

# --------------------------------------------------------------------------------------------
# create-sample: refusals and failures
# --------------------------------------------------------------------------------------------

for bad in 0 abc 2147 "-1"; do
  out=$("$root/scripts/create-sample" "$tmp/ruim" "$bad" 2>&1)
  rc=$?
  if ((rc != 0)) && [[ ! -e "$tmp/ruim" ]]; then
    pass "create-sample rejects scale '$bad' before creating anything"
  else
    fail "create-sample rejects scale '$bad' (rc=$rc)" "$out"
  fi
done

out=$("$root/scripts/create-sample" "$s1" 2>&1)
rc=$?
if ((rc != 0)) && [[ -s "$db1" ]]; then
  pass "create-sample refuses an existing database and leaves it alone"
else
  fail "create-sample refuses an existing database (rc=$rc)" "$out"
fi

# An isql error in the sample makes the script fail and remove what it created.
mkdir -p "$tmp/quebrado/scripts" "$tmp/quebrado/sql"
cp "$root/scripts/create-databases" "$root/scripts/create-sample" "$tmp/quebrado/scripts/"
cp "$root/sql/vorb_ano.sql" "$root/sql/tce_pcasp.sql" "$root/sql/tce_pcasp_estados.sql" "$root/sql/amostra_contratos.sql" \
  "$root/sql/amostra_obras.sql" "$root/sql/amostra_contabil.sql" "$root/sql/amostra_escala.sql" "$root/sql/amostra_travas.sql" \
  "$tmp/quebrado/sql/"
{
  cat "$root/sql/amostra.sql"
  echo "INSERT INTO DESPES (PKEMP, NEMPG, DATAE) VALUES (1, 1, '01.03.2024');"
} >"$tmp/quebrado/sql/amostra.sql"
out=$("$tmp/quebrado/scripts/create-sample" "$tmp/quebrado/dados" 2>&1)
rc=$?
if ((rc != 0)) && grep -q 'PK_DESPES' <<<"$out" &&
  [[ ! -e "$tmp/quebrado/dados/VORB_8/ARQ2024/VORB2024.FDB" && ! -e "$tmp/quebrado/dados/VORB.INI" ]]; then
  pass "create-sample fails on an isql error and removes the databases it made"
else
  fail "create-sample with a broken sample (rc=$rc)" "$out"
fi

finish
