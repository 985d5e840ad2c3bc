/*
 * Builds the two public works files, the list of works and the progress of their measurements,
 * from Firebird queries. Each Arquivo function hands the generator a definition that ties together
 * a query builder, a row writer and a layout; the list of works adds a routine that logs missing
 * data. Rows flow from the query to the writer by column alias, so an alias renamed in the SQL
 * must be renamed in the writer and the checks too, or Campo throws. Both queries share the joins
 * to contracts and entity, and so repeat a work once per linked contract.
 */
#include "files/contracts/obras.h"

#include "db/FbConexao.h"
#include "files/registro.h"
#include "format/datas.h"
#include "format/ret.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

/// The joins from a work to its contracts and its entity: a work linked to several contracts
/// gives one row per contract, a work without any one row with a null contract.
const QString kContratosEEntidade = QStringLiteral(
    " LEFT JOIN CONTRATOS_OBRA CO ON CO.CODOBRA = A.SEQUENCIAL"
    " LEFT JOIN CONTRATOS C ON C.CODIGO = CO.CONTRATO"
    " LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.EMPRESA");

// ---- RolObras --------------------------------------------------------------------------------

QString SqlRolObras(const TdmGerador& g)
{
    // The coded columns are cut to their leading characters, so a TIPO stored as "01 - X" arrives
    // as "01", and LPAD turns a TIPO_TCE of 5 into "05". CIDADE is a scalar subquery, which
    // Firebird rejects if CADCLI returns more than one row. "WHERE 1 = 1" gives the appended
    // company and date filters a condition to follow, whichever of them has text.
    return QStringLiteral(
               "SELECT A.NUMERO, TABEMPRESA.CGC, A.EMPRESA, C.SACOP AS CONTRATO_TCE, A.LOCALIZACAO, A.DESCRICAO,"
               " SUBSTRING(A.TIPO FROM 1 FOR 2) AS TIPO,"
               " SUBSTRING(A.UNIDADE FROM 1 FOR 1) AS UNIDADE,"
               " A.QUANT,"
               " LPAD(A.TIPO_TCE, 2, '0') AS TIPO_BENEFICIADO,"
               " SUBSTRING(A.CATEGORIA FROM 1 FOR 1) AS TIPOSERV,"
               " A.BAIRRO,"
               " (SELECT CID FROM CADCLI) AS CIDADE,"
               " A.CEP, A.LAT_INICIAL, A.LONG_INICIAL,"
               " CAST('' AS VARCHAR(255)) AS LINKPUB,"
               " A.ART_TIPO, A.ART_RRT_NUM, A.ART_RRT_DATA,"
               " F.INSMF AS ARTCPF,"
               " A.ART_RRT_REG_CONSELHO_NUM, A.ART_RRT_REG_CONSELHO_TIPO, A.CEI_NUM"
               " FROM CADOBRA A")
        + kContratosEEntidade
        + QStringLiteral(" LEFT JOIN DESFOR F ON F.CODIF = A.ART_RRT_CODIF"
                         " WHERE  1 = 1")
        + g.FiltroEmpresa + g.FiltroData(QStringLiteral("A.DATA")) + QStringLiteral(" ORDER BY A.NUMERO ");
}

// Writes the children of one record; the record element itself is not opened or closed here. The
// tags come out in the same order and with the same code widths as the layout in ArquivoRolObras,
// so a change to one needs the same change in the other.
void EscreverRolObras(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString N = QStringLiteral("N");
    const QString V = QStringLiteral("V");
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    Tag(xml, QStringLiteral("contrato"), Campo(l, "CONTRATO_TCE"));
    Tag(xml, QStringLiteral("bem"), Campo(l, "LOCALIZACAO"));
    Tag(xml, QStringLiteral("desc"), Campo(l, "DESCRICAO"));
    Tag(xml, QStringLiteral("tipo"), Ret(N, Campo(l, "TIPO"), 2));
    Tag(xml, QStringLiteral("unidmedida"), Ret(N, Campo(l, "UNIDADE"), 1));
    Tag(xml, QStringLiteral("tamanho"), Ret(V, Campo(l, "QUANT"), 16));
    Tag(xml, QStringLiteral("setor"), Ret(N, Campo(l, "TIPO_BENEFICIADO"), 2));
    Tag(xml, QStringLiteral("tiposerv"), Ret(N, Campo(l, "TIPOSERV"), 1));
    // LOCALIZACAO fills two elements: the asset above and the address here.
    Tag(xml, QStringLiteral("endereco"), Campo(l, "LOCALIZACAO"));
    Tag(xml, QStringLiteral("bairro"), Campo(l, "BAIRRO"));
    Tag(xml, QStringLiteral("municipio"), Campo(l, "CIDADE"));
    Tag(xml, QStringLiteral("cep"), Ret(N, Campo(l, "CEP"), 8));
    Tag(xml, QStringLiteral("lat"), Ret(V, Campo(l, "LAT_INICIAL"), 6));
    Tag(xml, QStringLiteral("long"), Ret(V, Campo(l, "LONG_INICIAL"), 6));
    Tag(xml, QStringLiteral("linkpub"), Campo(l, "LINKPUB"));
    Tag(xml, QStringLiteral("arttipo"), Ret(N, Campo(l, "ART_TIPO"), 1));
    // The number goes out without leading zeros: "00123" becomes "123", and a number made only of
    // zeros becomes an empty element.
    Tag(xml, QStringLiteral("artnum"), RemoveZeroEsquerda(Ret(N, Campo(l, "ART_RRT_NUM"), 100)));
    // "D" throws ConversionError on a text that is not a date, so a null column skips it and gives
    // an empty element, which the layout's DataOuVazia entry corresponds to.
    Tag(xml, QStringLiteral("artdata"),
        l.nulo(QStringLiteral("ART_RRT_DATA")) ? QString() : Ret(QStringLiteral("D"), Campo(l, "ART_RRT_DATA"), 10));
    // The mask has to go before the width is applied: a masked CPF has 14 characters, its digits
    // alone fill the 11.
    Tag(xml, QStringLiteral("artcpf"), Ret(QStringLiteral("S"), ToReplace(Campo(l, "ARTCPF")), 11));
    Tag(xml, QStringLiteral("artregistro"), Campo(l, "ART_RRT_REG_CONSELHO_NUM"));
    Tag(xml, QStringLiteral("artconselho"), Ret(N, Campo(l, "ART_RRT_REG_CONSELHO_TIPO"), 1));
    Tag(xml, QStringLiteral("cei"), Campo(l, "CEI_NUM"));
}

/// RolObrasMSG: logs every missing item of one work row; true when anything was logged.
bool RolObrasMSG(TdmGerador& g, const FbLinha& l)
{
    const QString numero = Campo(l, "NUMERO");
    // Starts with a carriage return, so the entity stands on its own line at the end of the
    // message.
    const QString entidade = Pulo() + QStringLiteral(" ENTIDADE: ") + Campo(l, "EMPRESA");
    const QString cadastro = QStringLiteral("CADASTRO DE OBRAS. ");
    const QString especificacoes = QStringLiteral("CADASTRO DE OBRAS >> ABA ESPECIFICAÇÕES. ");
    bool registrou = false;
    // Single exit for every finding: it writes the error and sets the result flag together, so a
    // check that logs through it cannot leave the return value false.
    const auto registrar = [&](const QString& erro, const QString& lead, const QString& rotulo) {
        g.EscreveErro(3, QStringLiteral("ROLOBRAS.XML"), numero, erro, lead + Pulo() + rotulo + numero + entidade);
        registrou = true;
    };
    // Blank-only text counts as missing. Without a lead the message points to the main works form;
    // the fields kept on the specifications tab pass their own.
    const auto verificar = [&](const char* coluna, const char* erro, const QString& lead = {}) {
        if (Campo(l, coluna).trimmed().isEmpty())
            registrar(QString::fromUtf8(erro), lead.isEmpty() ? cadastro : lead, QStringLiteral("OBRA NÚMERO: "));
    };

    // Only the first check puts a blank before the number label.
    if (Campo(l, "LOCALIZACAO").trimmed().isEmpty())
        registrar(QStringLiteral("LOCALIZAÇÃO DA OBRA VAZIA"), cadastro, QStringLiteral(" OBRA NÚMERO: "));
    // The checks do not stop at the first gap, so one row can log several errors. They read the
    // raw columns, before the writer pads or reformats them.
    verificar("DESCRICAO", "DESCRIÇÃO DA OBRA VAZIA");
    verificar("TIPO", "TIPO DA OBRA VAZIA");
    verificar("UNIDADE", "UNIDADE DE MEDIDA DA OBRA VAZIA", especificacoes);
    verificar("QUANT", "QUANTIDADE DE MEDIDA DA OBRA VAZIA", especificacoes);
    verificar("BAIRRO", "BAIRRO DA OBRA VAZIA");
    verificar("CEP", "CEP DA OBRA VAZIA");
    verificar("LAT_INICIAL", "LATITUDE INICIAL DA OBRA VAZIA");
    verificar("LONG_INICIAL", "LONGITUDE INICIAL DA OBRA VAZIA");
    verificar("ART_TIPO", "TIPO ART DA OBRA VAZIA");
    verificar("ART_RRT_NUM", "NÚMERO DA ART/RRT DA OBRA VAZIA");
    // A null column and the zero date are not dates.
    if (l.nulo(QStringLiteral("ART_RRT_DATA")) || DATAVAZIA(Campo(l, "ART_RRT_DATA")))
        registrar(QStringLiteral("DATA DE REGISTRO DA ART/RRT DA OBRA VAZIA"), cadastro, QStringLiteral("OBRA NÚMERO: "));
    // The CPF comes through a LEFT JOIN to DESFOR, so a work whose ART_RRT_CODIF matches no row
    // there still reaches this check, with a null ARTCPF.
    verificar("ARTCPF", "CPF DO PROFISSIONAL RESPONSÁVEL ART/RRT DA OBRA VAZIA");
    verificar("ART_RRT_REG_CONSELHO_NUM", "NÚMERO DO REGISTRO DO PROFISSIONAL RESPONSÁVEL ART/RRT DA OBRA VAZIA");
    verificar("ART_RRT_REG_CONSELHO_TIPO", "CONSELHO DE REGISTRO ART/RRT DA OBRA VAZIA");
    verificar("CEI_NUM", "NÚMERO CEI (CADASTRO ESPECÍFICO DO INSS) DA OBRA VAZIA");
    return registrou;
}

// ---- AcompanhamentoObras ---------------------------------------------------------------------

QString SqlAcompanhamentoObras(const TdmGerador& g)
{
    // Starts from the measurements, so a work without one gives no row, and the period filter
    // looks at the measurement date, not the work's own. A work with three measurements and two
    // contracts gives six rows.
    return QStringLiteral(
               "SELECT A.NUMERO AS NUMERO_OBRA, C.SACOP AS CONTRATO_TCE, TABEMPRESA.CGC,"
               " SUBSTRING(A.SITUACAO FROM 1 FOR 2) AS SITUACAO,"
               " M.MEDICAO, M.VALOR, M.PERCMED, M.DTMED"
               " FROM CADOBRAMEDICAO M"
               " INNER JOIN CADOBRA A ON A.SEQUENCIAL = M.NUMOBRA")
        + kContratosEEntidade + QStringLiteral(" WHERE 1 = 1") + g.FiltroEmpresa + g.FiltroData(QStringLiteral("M.DTMED"))
        + QStringLiteral("ORDER BY A.NUMERO ");
}

// Follows the element order of the layout in ArquivoAcompanhamentoObras; keep the two in step.
void EscreverAcompanhamentoObras(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString V = QStringLiteral("V");
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    Tag(xml, QStringLiteral("contrato"), Campo(l, "CONTRATO_TCE"));
    Tag(xml, QStringLiteral("situacao"), Campo(l, "SITUACAO"));
    Tag(xml, QStringLiteral("medicaonum"), Campo(l, "MEDICAO"));
    // Money and percentage both go out with two decimals and a point: "1234,5" becomes "1234.50".
    Tag(xml, QStringLiteral("medicaoval"), Ret(V, Campo(l, "VALOR"), 16));
    Tag(xml, QStringLiteral("medicaoperc"), Ret(V, Campo(l, "PERCMED"), 16));
    Tag(xml, QStringLiteral("medicaodata"), Ret(QStringLiteral("D"), Campo(l, "DTMED"), 10));
}

} // namespace

DefinicaoArquivo ArquivoRolObras()
{
    using namespace layout;
    DefinicaoArquivo a{QStringLiteral("RolObras"), QStringLiteral("ROL DE OBRAS"), QStringLiteral("RolObras"), SqlRolObras, EscreverRolObras,
                       RolObrasMSG};
    // Describes what EscreverRolObras writes, element by element: the digit counts repeat the
    // sizes given to Ret there, such as 2 for tipo and 8 for cep.
    a.layout = {{Cnpj(), Texto(u"contrato"_s), Texto(u"bem"_s), Texto(u"desc"_s), Digitos(u"tipo"_s, 2), Digitos(u"unidmedida"_s, 1),
                 Valor(u"tamanho"_s), Digitos(u"setor"_s, 2), Digitos(u"tiposerv"_s, 1), Texto(u"endereco"_s), Texto(u"bairro"_s),
                 Texto(u"municipio"_s), Digitos(u"cep"_s, 8), Valor(u"lat"_s), Valor(u"long"_s), Texto(u"linkpub"_s),
                 Digitos(u"arttipo"_s, 1), Texto(u"artnum"_s), DataOuVazia(u"artdata"_s), Texto(u"artcpf"_s), Texto(u"artregistro"_s),
                 Digitos(u"artconselho"_s, 1), Texto(u"cei"_s)},
                {u"contrato"_s, u"desc"_s}};
    return a;
}

// The names are element names of the written record, not database columns, so renaming a tag means
// renaming it here. Including contrato separates the records of a work that is linked to contracts
// with different SACOP numbers.
QStringList IdentidadeRolObras()
{
    return {u"cnpj"_s, u"contrato"_s, u"bem"_s};
}

DefinicaoArquivo ArquivoAcompanhamentoObras()
{
    using namespace layout;
    // The empty last member stands where RolObras passes its checking routine: this file supplies
    // none.
    DefinicaoArquivo a{QStringLiteral("AcompanhamentoObras"), QStringLiteral("ACOMPANHAMENTO DE OBRAS"), QStringLiteral("AcompanhamentoObras"),
                       SqlAcompanhamentoObras, EscreverAcompanhamentoObras, {}};
    // The measurement date is declared with Data and a month period, while artdata in the other
    // file uses DataOuVazia.
    a.layout = {{Cnpj(), Texto(u"contrato"_s), Texto(u"situacao"_s), Texto(u"medicaonum"_s), Valor(u"medicaoval"_s),
                 Valor(u"medicaoperc"_s), Data(u"medicaodata"_s, PeriodoData::Mes)},
                {u"contrato"_s, u"medicaonum"_s}};
    return a;
}

QStringList IdentidadeAcompanhamentoObras()
{
    // A contract has one record per measurement, so the measurement number is needed to tell them
    // apart.
    return {u"cnpj"_s, u"contrato"_s, u"medicaonum"_s};
}

} // namespace tcero
