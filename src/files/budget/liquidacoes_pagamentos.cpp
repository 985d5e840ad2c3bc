/*
 * Builds the definitions of four monthly XML files: liquidations, payments, and the reversals of
 * both. Each definition holds names, a function that returns the SQL, a function that writes one
 * row as tags, and a layout listing those tags in the order they are written. The queries share a
 * fixed start and the budgetary filter through Consulta, and differ in joins, date column and the
 * sign of the value, which separates ordinary rows from reversals. The writers go through the same
 * small helpers, so a liquidation number is composed the same way in the file that declares it and
 * in the payment that refers to it.
 */
#include "files/budget/liquidacoes_pagamentos.h"

#include "db/FbConexao.h"
#include "files/registro.h"
#include "format/datas.h"
#include "format/moeda.h"
#include "format/ret.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// Budget lines of the four files: ordinary lines, and extra-budgetary ones only on the accounts
// that the court treats as budgetary (3211...).
const QString kLinhasOrcamentarias = QStringLiteral(" WHERE ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%')) ");

// The commitment columns every query starts with (the commitment identification).
const QString kColunasEmpenho = QStringLiteral(
    "SELECT A.NEMPG AS NEMPG, TABEMPRESA.CGC AS CGC, "
    "COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO, ");

// Accountability types that mean "no accountability is due".
const QString kSemPrestacao = QStringLiteral("6 - SEM PRESTAÇÃO");

/// The whole query: columns and joins, the budgetary lines, the sign of the value, the entity, the
/// month on the file's own date column, then the grouping.
QString Consulta(const TdmGerador& g, const QString& colunasEJuncoes, const QString& sinal, const QString& colunaData,
                 const QString& agrupamento)
{
    // The order of the pieces is fixed. kLinhasOrcamentarias opens the WHERE and wraps its OR in
    // parentheses, so the sign, entity and month conditions that follow restrict both of its
    // branches; each of them has to bring its own AND. The groupings use column positions, and
    // kColunasEmpenho takes positions 1 to 3, so a file's own columns start at 4. Adding a column
    // before the SUM means extending the GROUP BY of that file as well.
    return kColunasEmpenho + colunasEJuncoes + kLinhasOrcamentarias + sinal + g.FiltroEmpresa + QStringLiteral("  ")
        + g.FiltroData(colunaData) + QStringLiteral(" ") + agrupamento;
}

QString Data(const QString& data)
{
    return Ret(QStringLiteral("D"), data, 10);
}

QString Valor(const QString& valor)
{
    return Ret(QStringLiteral("V"), valor, 16);
}

/// A reversal's value is negative in the database and written as its absolute amount.
QString ValorAbsoluto(const QString& valor)
{
    // A blank column becomes a zero amount here, so DeTexto is not asked to parse an empty text.
    Moeda m = valor.trimmed().isEmpty() ? Moeda() : Moeda::DeTexto(valor);
    // Only negative amounts change sign: -150 becomes 150, while zero and positive amounts pass
    // through as they are.
    if (m < Moeda())
        m = -m;
    return Valor(m.TextoBR());
}

/// Year of a date column as four digits; an empty date counts as the zero date of 1899.
QString Ano(const QString& data)
{
    // The blank test comes first because TextoParaData raises ConversionError for a text it cannot
    // read as a date.
    const int ano = data.trimmed().isEmpty() ? 1899 : TextoParaData(data).year();
    // Padding with zeros to four places keeps the width fixed, which the 16-digit numbers built by
    // Numero depend on.
    return QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

/// A liquidation, installment or reversal number: the year of its date + the number in 12 digits.
QString Numero(const QString& data, const QString& numero)
{
    // Four digits of year and twelve of number make the 16 digits the layouts declare. Number 37
    // dated in 2024 becomes 2024000000000037.
    return Ano(data) + Ret(QStringLiteral("N"), numero, 12);
}

/// A date that may be missing: empty when the column is null.
QString DataOpcional(const FbLinha& l, const QString& coluna)
{
    // The null test has to precede Data, so that a missing date leaves an empty tag. The layouts
    // accept that only for tags declared with DataOuVazia.
    return l.nulo(coluna) ? QString() : Data(l[coluna]);
}

/// The commitment identification that opens every record.
void Identificacao(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    Tag(xml, QStringLiteral("cnpj"), ToReplace(l[QStringLiteral("CGC")]));
    // The year comes from the query as ANO_RESTO, or as the year of DATAE when ANO_RESTO is null.
    // A commitment 15 with ANO_RESTO 2022 therefore gives 2022000000000015 even if its DATAE is
    // later. The year is joined as the database returns it, without the padding that Ano applies.
    Tag(xml, QStringLiteral("emp"), l[QStringLiteral("ANO_EMPENHO")] + Ret(QStringLiteral("N"), l[QStringLiteral("NEMPG")], 12));
}

/// Accountability date of a payment: an advance or transfer (elements 41, 42, 43, 48) whose
/// agreement requires accountability and that has an accountability date carries that date;
/// every other payment carries its payment date.
QString DataPrestacaoContas(const FbLinha& l)
{
    static const QStringList elementos{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("48")};
    const QString& datapc = l[QStringLiteral("DATAPC")];
    // All four conditions must hold. TIPOPRES comes through a LEFT JOIN on the agreement, so it is
    // null for a payment without one, and the payment date is used. Element 41 with type "6 - SEM
    // PRESTAÇÃO" also falls back to DTLAN, even when DATAPC is filled. The texts are trimmed
    // because the comparisons are exact.
    const bool prestaContas = elementos.contains(l[QStringLiteral("ELEMENTO")].trimmed())
        && !l.nulo(QStringLiteral("TIPOPRES")) && l[QStringLiteral("TIPOPRES")].trimmed() != kSemPrestacao
        && !datapc.trimmed().isEmpty();
    return Data(prestaContas ? datapc : l[QStringLiteral("DTLAN")]);
}

} // namespace

// Defines the file of liquidations with a positive value, selected by the date of the liquidation
// itself.
DefinicaoArquivo ArquivoLiquidacao()
{
    DefinicaoArquivo a;
    a.tipo = QStringLiteral("Liquidacao");
    a.titulo = QStringLiteral("LIQUIDAÇÃO");
    a.elemento = QStringLiteral("Liquidacao");
    // The function captures nothing and reads the filters from g when it is called, so the
    // definition can be built before the entity and month filters are set.
    a.sql = [](const TdmGerador& g) {
        // The sign condition acts on rows before they are summed, so negative rows never reduce a
        // liquidation's total. Rows merge when the six grouped columns agree: the three of the
        // commitment plus NUMSUB, DATAE and the first 2048 characters of PRODU. Rows of one
        // liquidation with different texts stay separate.
        return Consulta(g,
                        QStringLiteral("L.NUMSUB AS NUMSUB, L.datae AS DATAE, "
                                       "CAST(SUBSTRING(L.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS PRODU, SUM(L.VADEM) AS VADEM "
                                       "FROM VIEWLIQ L "
                                       "INNER JOIN DESPES A ON A.PKEMP = L.PKEMP "
                                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA"),
                        QStringLiteral("AND (L.VADEM > 0)"), QStringLiteral("L.DATAE"), QStringLiteral("GROUP BY 1,2,3,4,5,6"));
    };
    a.escrever = [](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        Identificacao(xml, l);
        Tag(xml, QStringLiteral("num"), Numero(l[QStringLiteral("DATAE")], l[QStringLiteral("NUMSUB")]));
        Tag(xml, QStringLiteral("his"), l[QStringLiteral("PRODU")]);
        Tag(xml, QStringLiteral("data"), Data(l[QStringLiteral("DATAE")]));
        Tag(xml, QStringLiteral("val"), Valor(l[QStringLiteral("VADEM")]));
    };
    // The tag data is tied to the month because it is written from DATAE, the same column the
    // query filters by month.
    a.layout = {{layout::Cnpj(), layout::Digitos(u"emp"_s, 16), layout::Digitos(u"num"_s, 16), layout::Texto(u"his"_s),
                 layout::Data(u"data"_s, PeriodoData::Mes), layout::Valor(u"val"_s)},
                {u"emp"_s, u"num"_s}};
    return a;
}

QStringList IdentidadeLiquidacao()
{
    // These are tag names, so they must match the names used by the writer. The commitment is not
    // part of the identity: entity and num alone decide whether two records are the same.
    return {u"cnpj"_s, u"num"_s};
}

// Defines the file of liquidation reversals, which are the negative rows of the same view that
// supplies the liquidations.
DefinicaoArquivo ArquivoEstornoLiquidacao()
{
    DefinicaoArquivo a;
    a.tipo = QStringLiteral("EstornoLiquidacao");
    a.titulo = QStringLiteral("ESTORNO DE LIQUIDAÇÃO");
    a.elemento = QStringLiteral("EstornoLiquidacao");
    // The view is joined to itself: NUMSUBA of the reversal must equal NUMSUB of a liquidation of
    // the same commitment. The join is an inner one, so a reversal yields a row only when that
    // liquidation exists. The liquidation may belong to an earlier month, since only the
    // reversal's date is filtered.
    a.sql = [](const TdmGerador& g) {
        // LO is the liquidation being reversed; the month is the reversal's own date.
        return Consulta(g,
                        QStringLiteral("L.NUMSUB AS NUMSUB, L.datae AS DATA_ESTORNO, LO.Datae AS DATA_ORIG, "
                                       "CAST(SUBSTRING(L.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, SUM(L.VADEM) AS VADEM "
                                       "FROM VIEWLIQ L "
                                       "INNER JOIN DESPES A ON A.PKEMP = L.PKEMP "
                                       "INNER JOIN VIEWLIQ LO ON LO.PKEMP = L.PKEMP AND LO.NUMSUB = L.NUMSUBA "
                                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA"),
                        QStringLiteral("AND (L.VADEM < 0)"), QStringLiteral("L.DATAE"), QStringLiteral("GROUP BY 1,2,3,4,5,6,7"));
    };
    a.escrever = [](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        Identificacao(xml, l);
        // dataliq carries the date of the original liquidation, whereas num and data below
        // describe the reversal. A reversal made in 2024 of a 2023 liquidation has a num starting
        // with 2024.
        Tag(xml, QStringLiteral("dataliq"), Data(l[QStringLiteral("DATA_ORIG")]));
        Tag(xml, QStringLiteral("num"), Numero(l[QStringLiteral("DATA_ESTORNO")], l[QStringLiteral("NUMSUB")]));
        Tag(xml, QStringLiteral("data"), Data(l[QStringLiteral("DATA_ESTORNO")]));
        Tag(xml, QStringLiteral("motivo"), l[QStringLiteral("PRODU")]);
        Tag(xml, QStringLiteral("val"), ValorAbsoluto(l[QStringLiteral("VADEM")]));
    };
    a.layout = {{layout::Cnpj(), layout::Digitos(u"emp"_s, 16), layout::Data(u"dataliq"_s), layout::Digitos(u"num"_s, 16),
                 layout::Data(u"data"_s, PeriodoData::Mes), layout::Texto(u"motivo"_s), layout::Valor(u"val"_s)},
                {u"emp"_s, u"num"_s}};
    return a;
}

QStringList IdentidadeEstornoLiquidacao()
{
    // The date of the reversal is part of the identity here, unlike in the liquidation file.
    return {u"cnpj"_s, u"num"_s, u"data"_s};
}

// Defines the payments file from the positive apportionments, selected by their date DTLAN.
DefinicaoArquivo ArquivoPgtoDoEmpenho()
{
    DefinicaoArquivo a;
    a.tipo = QStringLiteral("PgtoDoEmpenho");
    a.titulo = QStringLiteral("PAGAMENTOS");
    a.elemento = QStringLiteral("PgtoDoEmpenho");
    // TIPOREC is decided in order. With an agreement, EP.TIPO 1 or 3 gives 04, 2 gives 03, and any
    // other value, or no matching row, gives 02. Without an agreement, TPEM 'AD' gives 01 and the
    // rest 00, so an 'AD' commitment that has an agreement never gets 01. The fourteen grouped
    // columns include ORDPGSEQ and DTLAN, so apportionments that differ in either are not summed
    // together.
    a.sql = [](const TdmGerador& g) {
        // One row per payment: its apportionments in RATEIO_PAGAMENTO are summed by the grouping.
        return Consulta(g,
                        QStringLiteral("P.NUMLIQ AS NUMLIQ, P.NUMSUB AS NRO_PARCELA, R.ORDPGSEQ AS ORDPGSEQ, R.DTLAN AS DTLAN, "
                                       "P.VENCI AS DataExige, DJ.DATA_PUBLI AS DATA_PUBLI, L.DATAE AS DATA_LIQ, "
                                       "A.ELEMENTO AS ELEMENTO, CV.TIPOPRES AS TIPOPRES, CAST(P.DT_PREST_AD AS DATE) AS DATAPC, "
                                       "CASE WHEN (A.CONVENIO IS NOT NULL) THEN "
                                       "CASE WHEN EP.TIPO IN (1,3) THEN '04' WHEN EP.TIPO = 2 THEN '03' ELSE '02' END "
                                       "WHEN A.TPEM = 'AD' THEN '01' ELSE '00' END AS TIPOREC, "
                                       "SUM(R.VALOR) AS VALOR "
                                       "FROM RATEIO_PAGAMENTO R "
                                       "INNER JOIN DESSUB P ON P.PKEMP = R.PKEMP AND P.NUMSUB = R.NUMSUB "
                                       "INNER JOIN VIEWLIQ L ON L.PKEMP = P.PKEMP AND L.NUMSUB = P.NUMLIQ "
                                       "INNER JOIN DESPES A ON A.PKEMP = L.PKEMP "
                                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA "
                                       "LEFT JOIN DESSUB_JUST_EMP DJE ON DJE.PKEMP = P.PKEMP AND DJE.NUMSUB = P.NUMSUB "
                                       "LEFT JOIN DESSUB_JUST DJ ON DJ.ID = DJE.ID "
                                       "LEFT JOIN DESPESPRESTACAO EP ON EP.PKEMP = P.PKEMP AND EP.NUMSUB = P.NUMSUB "
                                       "LEFT JOIN CADCONV CV ON CV.CONVENIO = A.CONVENIO"),
                        QStringLiteral("AND (R.VALOR > 0)"), QStringLiteral("R.DTLAN"),
                        QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 "));
    };
    a.escrever = [](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        Identificacao(xml, l);
        // This must equal the num of the liquidation in Liquidacao, so it uses the liquidation's
        // date and not the payment's. Liquidation 52 of 2023 paid in 2024 is still
        // 2023000000000052.
        Tag(xml, QStringLiteral("liq"), Numero(l[QStringLiteral("DATA_LIQ")], l[QStringLiteral("NUMLIQ")]));
        Tag(xml, QStringLiteral("num"), Numero(l[QStringLiteral("DTLAN")], l[QStringLiteral("NRO_PARCELA")]));
        Tag(xml, QStringLiteral("data"), Data(l[QStringLiteral("DTLAN")]));
        // The code is written as the query returns it, so a new branch in the CASE also needs its
        // code in the layout's list.
        Tag(xml, QStringLiteral("tiporec"), l[QStringLiteral("TIPOREC")]);
        Tag(xml, QStringLiteral("val"), Valor(l[QStringLiteral("VALOR")]));
        // The alias is written DataExige in the SQL, but an unquoted name is stored in capitals,
        // hence DATAEXIGE here.
        Tag(xml, QStringLiteral("dataexige"), DataOpcional(l, QStringLiteral("DATAEXIGE")));
        Tag(xml, QStringLiteral("datapub"), DataOpcional(l, QStringLiteral("DATA_PUBLI")));
        Tag(xml, QStringLiteral("datapc"), DataPrestacaoContas(l));
    };
    a.layout = {{layout::Cnpj(), layout::Digitos(u"emp"_s, 16), layout::Digitos(u"liq"_s, 16), layout::Digitos(u"num"_s, 16),
                 layout::Data(u"data"_s, PeriodoData::Mes),
                 layout::Codigo(u"tiporec"_s, {u"00"_s, u"01"_s, u"02"_s, u"03"_s, u"04"_s}), layout::Valor(u"val"_s),
                 layout::DataOuVazia(u"dataexige"_s), layout::DataOuVazia(u"datapub"_s), layout::Data(u"datapc"_s)},
                {u"emp"_s, u"num"_s}};
    return a;
}

QStringList IdentidadePgtoDoEmpenho()
{
    return {u"cnpj"_s, u"num"_s};
}

// Defines the file of payment reversals from the negative apportionments.
DefinicaoArquivo ArquivoEstornoPgtoDoEmpenho()
{
    DefinicaoArquivo a;
    a.tipo = QStringLiteral("EstornoPgtoDoEmpenho");
    a.titulo = QStringLiteral("ESTORNO DE PAGAMENTOS");
    a.elemento = QStringLiteral("EstornoPgtoDoEmpenho");
    // NUMSUBA of the reversing installment leads to the reversed one within the same commitment,
    // and an inner join requires it to exist. VIEWLIQ supplies no output column; it is the link
    // from the installment to the commitment in DESPES.
    a.sql = [](const TdmGerador& g) {
        // AN is the installment being reversed; the month is the reversal's own date.
        return Consulta(g,
                        QStringLiteral("R.ORDPGSEQ AS ORDPGSEQ, P.NUMSUB AS NRO_PARCELA, R.DTLAN AS DATA_ESTORNO, "
                                       "AN.DTPAG AS DATA_ORIG, "
                                       "CAST(SUBSTRING(P.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU, SUM(R.VALOR) AS VALOR "
                                       "FROM RATEIO_PAGAMENTO R "
                                       "INNER JOIN DESSUB P ON P.PKEMP = R.PKEMP AND P.NUMSUB = R.NUMSUB "
                                       "INNER JOIN VIEWLIQ L ON L.PKEMP = P.PKEMP AND L.NUMSUB = P.NUMLIQ "
                                       "INNER JOIN DESPES A ON A.PKEMP = L.PKEMP "
                                       "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "INNER JOIN DESSUB AN ON AN.PKEMP = P.PKEMP AND AN.NUMSUB = P.NUMSUBA "
                                       "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA"),
                        QStringLiteral("AND (R.VALOR < 0)"), QStringLiteral("R.DTLAN"), QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 "));
    };
    a.escrever = [](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        Identificacao(xml, l);
        // The original date is DTPAG of the reversed installment, while the reversal's own date
        // comes from the apportionment's DTLAN.
        Tag(xml, QStringLiteral("datapag"), Data(l[QStringLiteral("DATA_ORIG")]));
        Tag(xml, QStringLiteral("num"), Numero(l[QStringLiteral("DATA_ESTORNO")], l[QStringLiteral("NRO_PARCELA")]));
        Tag(xml, QStringLiteral("data"), Data(l[QStringLiteral("DATA_ESTORNO")]));
        Tag(xml, QStringLiteral("motivo"), l[QStringLiteral("PRODU")]);
        // The grouped sum holds negative amounts only, so it is turned positive after the summing,
        // not in the SQL.
        Tag(xml, QStringLiteral("val"), ValorAbsoluto(l[QStringLiteral("VALOR")]));
    };
    a.layout = {{layout::Cnpj(), layout::Digitos(u"emp"_s, 16), layout::Data(u"datapag"_s), layout::Digitos(u"num"_s, 16),
                 layout::Data(u"data"_s, PeriodoData::Mes), layout::Texto(u"motivo"_s), layout::Valor(u"val"_s)},
                {u"emp"_s, u"num"_s}};
    return a;
}

QStringList IdentidadeEstornoPgtoDoEmpenho()
{
    return {u"cnpj"_s, u"num"_s, u"data"_s};
}

} // namespace tcero
