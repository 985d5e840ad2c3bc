/*
 * Defines two submission files over the same table, DESPES: rows with a positive amount become
 * commitments and rows with a negative amount become their reversals. Each definition joins a
 * query, a function that writes one row as XML, and a layout with the expected form of each
 * element; commitments also have a function that logs missing data. The column aliases of the
 * query are what the writer and the checks read by name, so an alias is changed in all of them
 * together. Nothing here keeps state between rows.
 */
#include "files/budget/empenhos.h"

#include "db/FbConexao.h"
#include "files/registro.h"
#include "format/moeda.h"
#include "format/ret.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

/// Year text followed by the commitment number as twelve digits (2021000000000123).
QString NumeroComAno(const QString& ano, const QString& numero)
{
    // Four digits of year and twelve of number make the 16 digits that the layouts declare. The
    // year goes in as it comes, so an empty one leaves only the number part.
    return ano + Ret(QStringLiteral("N"), numero, 12);
}

/// The contract's entity filter read on another alias of TABEMPRESA. The condition is the one the
/// contract built from the validated court code; only the table prefix changes.
QString FiltroEmpresaNoAlias(const TdmGerador& g, const QString& alias)
{
    // Works on a copy, because g is const. TABEMPRESA.EMPRESA becomes BE.EMPRESA, for instance:
    // SqlEmpenhos joins TABEMPRESA twice, as BE and LE, and the filter must bind to the
    // commitment's own entity. The match is case-sensitive, and a column written without the
    // prefix stays as it is.
    return QString(g.FiltroEmpresa).replace(QStringLiteral("TABEMPRESA."), alias + QLatin1Char('.'));
}

// ---- Empenhos --------------------------------------------------------------------------------

/// January also takes every commitment issued before the month (up to its end); other months
/// take the month alone.
QString DataEmpenhos(const TdmGerador& g)
{
    // The month is compared as two-digit text, so "1" would not count as January. There is no
    // lower date limit here, and LayoutEmpenhos has to allow the same earlier dates.
    if (g.FiltroTela.Mes == u"01")
        return QStringLiteral(" AND (A.DATAE <= '") + g.FiltroTela.DtFim + QStringLiteral("') ");
    return g.FiltroData(QStringLiteral("A.DATAE"));
}

/// The three tender-number forms differ only in whose CNPJ comes first.
QString NumeroEdital(const QString& cnpj)
{
    // Each part has a COALESCE because one null would turn the whole concatenation null. With no
    // CNPJ, CODMOD_TCE '05', MASCMOD '12' and ANOMOD '2021' the result is eighteen zeros followed
    // by #0500000000122021.
    return QStringLiteral("LPAD(COALESCE(") + cnpj
        + QStringLiteral(", '0'), 18,'0') ||'#'|| COALESCE(MD.CODMOD_TCE, '00') || LPAD(COALESCE(L1.MASCMOD, '0'), 10, '0') || "
                         "COALESCE(L1.ANOMOD, '0000')");
}

// Takes only amounts above zero; negative ones belong to SqlEstornoEmpenho, and a zero amount goes
// to neither file. The grouping is by position: columns 1 to 25 are the keys and VADEM, the 26th,
// is the sum, so a column added before it shifts the positions and the list must grow with it.
QString SqlEmpenhos(const TdmGerador& g)
{
    // The first branch that matches wins. CARONA 'S' takes the CNPJ from CF, 'N' or null takes it
    // from LE, and both need a PROCLIC in CADLIC. Failing that, a proclic on the commitment itself
    // takes the CNPJ of its own entity, while a null or '/' there gives 'Sem Licitação'.
    const QString edital = QStringLiteral("CASE WHEN ((COALESCE(L2.CARONA, 'N') = 'S') AND (L2.PROCLIC IS NOT NULL)) THEN ")
        + NumeroEdital(QStringLiteral("CF.INSMF"))
        + QStringLiteral(" WHEN ((COALESCE(L2.CARONA, 'N') = 'N') AND (L2.PROCLIC IS NOT NULL)) THEN ") + NumeroEdital(QStringLiteral("LE.CGC"))
        + QStringLiteral(" WHEN (TRIM(COALESCE(A.proclic, '/')) <> '/') THEN ") + NumeroEdital(QStringLiteral("BE.CGC"))
        + QStringLiteral(" ELSE 'Sem Licitação' END AS EDITAL");

    // Data kept on the commitment wins over that of its ficha: a CATEC_ANT starting with '3.1.90'
    // gives category 3, group 1 and modality 90 from fixed positions, whatever DESDIS holds. Only
    // a null falls back to DESDIS; an empty text does not, and comes out as an empty column. TPEM
    // 'AD' and 'OR' both give '01', so TIPO_PREST is what still tells 'AD' apart. CODTIP '01' and
    // '02' come out swapped, and other values or null become '03'.
    return QStringLiteral(
               "SELECT B.EMPRESA, BE.CODAUDESP, BE.CGC, A.NEMPG,"
               " COALESCE(A.ANO_RESTO, EXTRACT(YEAR FROM A.DATAE)) AS ANO_EMPENHO,"
               " COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 1), B.categoria) AS CATEGORIA,"
               " COALESCE(SUBSTRING(A.CATEC_ANT FROM 3 FOR 1), B.grupo) AS GRUPO,"
               " COALESCE(SUBSTRING(A.CATEC_ANT FROM 5 FOR 2), B.modalidade) AS MODALIDADE,"
               " COALESCE(SUBSTRING(A.CATEC_ANT FROM 8 FOR 1), B.elemento) AS ELEMENTO,"
               " COALESCE(SUBSTRING(A.CATEC_ANT FROM 11 FOR 1), A.desdobro) AS DESDOBRO,"
               " COALESCE(A.FRI, B.foninduso) AS FONINDUSO,"
               " COALESCE(A.FRG, B.fongrupo) AS FONGRUPO,"
               " COALESCE(A.FRC, B.foncodigo) AS FONCODIGO,"
               " COALESCE(SUBSTRING(A.cfpro_ant FROM 13 FOR 4), B.projativ) AS PROJATIV,"
               " A.datae AS DATAE,"
               " F.insmf AS INSMF,"
               " CAST(SUBSTRING(A.PRODU FROM 1 FOR 2048) AS VARCHAR(2048)) AS PRODU,"
               " CASE WHEN PA.tipo = 1 THEN '01'    WHEN PA.tipo = 2 THEN '02'    ELSE '03' END AS TIPOPROJATIV,"
               " CASE WHEN COALESCE(A.tpem_resto, A.TPEM) = 'AD' THEN '01'    WHEN COALESCE(A.tpem_resto, A.TPEM) = 'OR' THEN '01'"
               "    WHEN COALESCE(A.tpem_resto, A.TPEM) = 'ES' THEN '02'    ELSE '03' END AS TPEM,"
               " CASE WHEN COALESCE(A.tpem_resto, A.TPEM) = 'AD' THEN 'S' ELSE 'N' END AS TIPO_PREST, ")
        + edital
        + QStringLiteral(
               ", CASE WHEN COALESCE(NULLIF(CTR.SACOP,''),'') <> '' THEN CTR.SACOP ELSE 'Sem Contrato' END AS CONTRATO,"
               " CASE WHEN COALESCE(NULLIF(CCV.numconv_padraotce,''),'') <> '' THEN CCV.numconv_padraotce ELSE 'Sem Convênio' END AS CONVENIO,"
               " CASE WHEN F.CODTIP = '01' THEN '02'    WHEN F.CODTIP = '02' THEN '01'    ELSE '03' END AS CODTIP,"
               " CASE WHEN A.ANO_RESTO IS NOT NULL THEN 'RESTOS' ELSE 'EXERCICIO ATUAL' END AS T,"
               " SUM(A.VADEM) AS VADEM"
               " FROM DESPES A"
               " INNER JOIN DESDIS B ON B.FICHA = A.FICHA"
               " LEFT JOIN TABEMPRESA BE ON BE.EMPRESA = B.EMPRESA"
               " INNER JOIN DESFOR F ON F.codif = A.codif"
               " LEFT JOIN tabprojativ PA ON COALESCE(SUBSTRING(A.cfpro_ant FROM 13 FOR 4), PA.projativ) = B.projativ"
               " LEFT JOIN CADLICITACAO L1 ON L1.NLICITACAO = A.NUMLIC"
               " LEFT JOIN CADLIC L2 ON L2.NUMLIC = L1.NUMLIC"
               " LEFT JOIN TABEMPRESA LE ON LE.EMPRESA = L2.EMPRESA"
               " LEFT JOIN DESFOR CF ON CF.CODIF = L2.CODIF_ORGAO_CARONA"
               " LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = A.CONTRATO"
               " LEFT JOIN CADCONV CCV ON CCV.CONVENIO = A.CONVENIO"
               " LEFT JOIN MODLIC MD ON MD.CODMOD = L1.CODMOD"
               " WHERE  B.EXTRA = 'N'  AND (A.VADEM > 0)")
        + FiltroEmpresaNoAlias(g, QStringLiteral("BE")) + QStringLiteral("  ") + DataEmpenhos(g)
        + QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25 ");
}

// The elements go out in the order in which LayoutEmpenhos lists them, so one added or moved here
// is changed there too.
void EscreverEmpenho(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString N = QStringLiteral("N");
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    // A carried-over commitment keeps its original year: ANO_RESTO 2020 with number 57 gives
    // 2020000000000057 even when the row is dated 2021.
    Tag(xml, QStringLiteral("num"), NumeroComAno(Campo(l, "ANO_EMPENHO"), Campo(l, "NEMPG")));
    Tag(xml, QStringLiteral("cat"), Campo(l, "CATEGORIA"));
    Tag(xml, QStringLiteral("nat"), Campo(l, "GRUPO"));
    Tag(xml, QStringLiteral("mod"), Campo(l, "MODALIDADE"));
    Tag(xml, QStringLiteral("elem"), Campo(l, "ELEMENTO"));
    Tag(xml, QStringLiteral("sub"), Campo(l, "DESDOBRO"));
    Tag(xml, QStringLiteral("iduso"), Campo(l, "FONINDUSO"));
    Tag(xml, QStringLiteral("dest"), Campo(l, "FONGRUPO"));
    Tag(xml, QStringLiteral("espdest"), Ret(N, Campo(l, "FONCODIGO"), 3));
    Tag(xml, QStringLiteral("acao"), Campo(l, "TIPOPROJATIV"));
    Tag(xml, QStringLiteral("proj"), Campo(l, "PROJATIV"));
    Tag(xml, QStringLiteral("val"), Ret(QStringLiteral("V"), Campo(l, "VADEM"), 16));
    Tag(xml, QStringLiteral("his"), Campo(l, "PRODU"));
    Tag(xml, QStringLiteral("tipo"), Campo(l, "TPEM"));
    Tag(xml, QStringLiteral("data"), Ret(QStringLiteral("D"), Campo(l, "DATAE"), 10));
    Tag(xml, QStringLiteral("edital"), ToReplace(Campo(l, "EDITAL")));
    Tag(xml, QStringLiteral("contrato"), Campo(l, "CONTRATO"));
    Tag(xml, QStringLiteral("convenio"), Campo(l, "CONVENIO"));
    Tag(xml, QStringLiteral("pessoa"), Campo(l, "CODTIP"));
    // Fourteen digits is the length of a CNPJ, so a CPF, which has eleven, is brought to the same
    // width that the layout declares.
    Tag(xml, QStringLiteral("credor"), Ret(N, Campo(l, "INSMF"), 14));
    Tag(xml, QStringLiteral("pc"), Campo(l, "TIPO_PREST"));
}

/// EmpenhosMSG: logs the missing classification (carried-over commitments only), funding-source,
/// tender and creditor data of one commitment; true when anything was logged.
bool EmpenhosMSG(TdmGerador& g, const FbLinha& l)
{
    const QString nempg = Campo(l, "NEMPG");
    const QString solucao = QStringLiteral("EMPENHO: ") + nempg + QStringLiteral(" ANO: ") + Campo(l, "ANO_EMPENHO")
        + QStringLiteral(" ENTIDADE: ") + Campo(l, "EMPRESA");
    bool registrou = false;
    // Logs one error for each empty column and goes on, so a single commitment can give several
    // errors, all with the same text locating it.
    const auto verificar = [&](const char* coluna, const QString& erro) {
        if (!Campo(l, coluna).isEmpty())
            return;
        g.EscreveErro(1, QStringLiteral("EMPENHO.XML"), nempg, erro, solucao);
        registrou = true;
    };

    // T is a CASE over literals of different lengths: a connection that keeps CHAR padding
    // returns "RESTOS" followed by blanks.
    const bool restos = Campo(l, "T").trimmed() == u"RESTOS";
    // Points the funding-source messages at the record to look in: the commitment itself for a
    // carried-over one, otherwise the ficha it was issued on.
    const QString sufixo = restos ? QStringLiteral(" NO EMPENHO. ") : QStringLiteral(" NA FICHA. ");
    if (restos) {
        verificar("CATEGORIA", QStringLiteral("CATEGORIA DA DESPESA VAZIA"));
        verificar("GRUPO", QStringLiteral("GRUPO DA DESPESA VAZIA"));
        verificar("MODALIDADE", QStringLiteral("MODALIDADE DA DESPESA VAZIA"));
        verificar("ELEMENTO", QStringLiteral("ELEMENTO DA DESPESA VAZIA"));
        verificar("DESDOBRO", QStringLiteral("DESDOBRO DA DESPESA VAZIA"));
        verificar("PROJATIV", QStringLiteral("PROJETO ATIVIDADE DA DESPESA VAZIA"));
    }
    verificar("FONINDUSO", QStringLiteral("FONTE IDUSO VAZIA") + sufixo);
    verificar("FONGRUPO", QStringLiteral("FONTE GRUPO VAZIA") + sufixo);
    verificar("FONCODIGO", QStringLiteral("FONTE CÓDIGO VAZIA") + sufixo);
    verificar("EDITAL", QStringLiteral("EDITAL VAZIO"));
    verificar("INSMF", QStringLiteral("CPF/CNPJ DO CREDOR VAZIO"));
    return registrou;
}

// ---- EstornoEmpenho --------------------------------------------------------------------------

QString SqlEstornoEmpenho(const TdmGerador& g)
{
    // PKEMPA holds the PKEMP of the commitment being reversed, and the two subqueries fetch its
    // number and year through it. They depend only on PKEMPA, which is already a grouping key, so
    // they stay out of the GROUP BY. Both give null when no such commitment exists. TABEMPRESA has
    // no alias here, so the entity filter is used unchanged. January gets no exception: only the
    // month's reversals are read.
    return QStringLiteral(
               "SELECT A.NEMPG AS NEMPG_ESTORNO,"
               " A.datae AS DATA_ESTORNO,"
               " TABEMPRESA.CGC,"
               " EXTRACT(YEAR FROM A.DATAE) AS ANO_ESTORNO,"
               " CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) AS PRODU,"
               " A.PKEMPA,"
               " (SELECT DD.NEMPG FROM DESPES DD WHERE DD.PKEMP = A.PKEMPA) AS NEMPG_ORIG,"
               " (SELECT COALESCE(DD.ANO_RESTO, EXTRACT(YEAR FROM DD.DATAE)) FROM DESPES DD WHERE DD.PKEMP = A.PKEMPA) AS ANO_ORIG,"
               " SUM(A.VADEM) AS VADEM"
               " FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = B.EMPRESA"
               " WHERE  ((B.EXTRA = 'N') OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%'))  AND (A.VADEM < 0)")
        + g.FiltroEmpresa + QStringLiteral("  ") + g.FiltroData(QStringLiteral("A.DATAE")) + QStringLiteral(" GROUP BY 1,2,3,4,5,6");
}

/// The reversal's amount as a positive money value: the file carries positive amounts.
QString ValorAbsoluto(const QString& valor)
{
    // Blank text goes to Ret as it is, without being parsed as money.
    if (valor.trimmed().isEmpty())
        return Ret(QStringLiteral("V"), valor, 16);
    // An amount of minus 150 is written as 150, and one that is already positive keeps its value.
    Moeda m = Moeda::DeTexto(valor);
    if (m < Moeda())
        m = -m;
    return Ret(QStringLiteral("V"), m.TextoBR(), 16);
}

// The element emp is the reversed commitment and num the reversal itself. ANO_ORIG follows the
// same year rule as ANO_EMPENHO, so emp equals the num under which the commitment appears in
// Empenhos.
void EscreverEstornoEmpenho(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    Tag(xml, QStringLiteral("emp"), NumeroComAno(Campo(l, "ANO_ORIG"), Campo(l, "NEMPG_ORIG")));
    Tag(xml, QStringLiteral("num"), NumeroComAno(Campo(l, "ANO_ESTORNO"), Campo(l, "NEMPG_ESTORNO")));
    Tag(xml, QStringLiteral("data"), Ret(QStringLiteral("D"), Campo(l, "DATA_ESTORNO"), 10));
    Tag(xml, QStringLiteral("motivo"), Campo(l, "PRODU"));
    Tag(xml, QStringLiteral("val"), ValorAbsoluto(Campo(l, "VADEM")));
}

LayoutRegistro LayoutEmpenhos()
{
    using namespace layout;
    // One list serves acao, tipo and pessoa, because the CASE behind each of them gives only these
    // three codes.
    const QStringList tipos{u"01"_s, u"02"_s, u"03"_s};
    return {{Cnpj(), Digitos(u"num"_s, 16), Texto(u"cat"_s), Texto(u"nat"_s), Texto(u"mod"_s), Texto(u"elem"_s), Texto(u"sub"_s),
             Texto(u"iduso"_s), Texto(u"dest"_s), Digitos(u"espdest"_s, 3), Codigo(u"acao"_s, tipos), Texto(u"proj"_s),
             Valor(u"val"_s), Texto(u"his"_s), Codigo(u"tipo"_s, tipos), Data(u"data"_s, PeriodoData::MesOuAnterioresEmJaneiro),
             Texto(u"edital"_s), Texto(u"contrato"_s), Texto(u"convenio"_s), Codigo(u"pessoa"_s, tipos), Digitos(u"credor"_s, 14),
             Codigo(u"pc"_s, {u"S"_s, u"N"_s})},
            {u"num"_s}};
}

// The date must fall in the month itself, in step with the query, which reads no earlier reversals
// even in January.
LayoutRegistro LayoutEstornoEmpenho()
{
    using namespace layout;
    return {{Cnpj(), Digitos(u"emp"_s, 16), Digitos(u"num"_s, 16), Data(u"data"_s, PeriodoData::Mes), Texto(u"motivo"_s), Valor(u"val"_s)},
            {u"num"_s, u"emp"_s}};
}

} // namespace

DefinicaoArquivo ArquivoEmpenhos()
{
    DefinicaoArquivo a{QStringLiteral("Empenhos"), QStringLiteral("EMPENHOS"), QStringLiteral("Empenhos"), SqlEmpenhos, EscreverEmpenho, EmpenhosMSG};
    a.layout = LayoutEmpenhos();
    return a;
}

// The number already carries the year, so the CNPJ only has to separate entities that issued the
// same number in the same year.
QStringList IdentidadeEmpenhos()
{
    return {u"cnpj"_s, u"num"_s};
}

DefinicaoArquivo ArquivoEstornoEmpenho()
{
    // The empty last member is the place where ArquivoEmpenhos passes EmpenhosMSG: reversals have
    // no missing-data check of their own.
    DefinicaoArquivo a{QStringLiteral("EstornoEmpenho"), QStringLiteral("ESTORNO DE EMPENHOS"), QStringLiteral("EstornoEmpenho"),
                       SqlEstornoEmpenho, EscreverEstornoEmpenho, {}};
    a.layout = LayoutEstornoEmpenho();
    return a;
}

// Includes emp, so reversals with the same number that cancel different commitments remain
// separate records.
QStringList IdentidadeEstornoEmpenho()
{
    return {u"cnpj"_s, u"emp"_s, u"num"_s};
}

} // namespace tcero
