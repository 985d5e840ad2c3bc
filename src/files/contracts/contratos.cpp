/*
 * Builds the definitions of two XML files, one for contracts signed in the period and one for
 * their amendments. Each definition joins a query, a row writer, a check that logs problems
 * through the generator, and a layout. The SQL does much of the preparation: it splits the process
 * text, picks the responsible persons and the first publication, and turns publication codes into
 * texts. The checks then read the same columns as the writers, so a change to a column or its
 * alias affects both. The list of publication vehicles is shared by the contract query and the
 * layout.
 */
#include "files/contracts/contratos.h"

#include "db/FbConexao.h"
#include "traducao/AppException.h"
#include "files/registro.h"
#include "format/datas.h"
#include "format/ret.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

/// Whether a date column read as text holds a date: false for null, for a text that is not a date
/// and for the zero date 30/12/1899.
bool EhData(const QString& texto)
{
    // Blank text is answered here, so that the conversion below deals only with text that has
    // content.
    if (texto.trimmed().isEmpty())
        return false;
    // A conversion error becomes a plain false, so a bad date is reported by the check that called
    // this instead of stopping the run.
    try {
        return IsDate(QDateTime(TextoParaData(texto), QTime(0, 0)));
    } catch (const ConversionError&) {
        return false;
    }
}

// ---- RolContratos ----------------------------------------------------------------------------

/// The process text that is split: NPROLI, or '00000/0000' when it is null or empty.
const QString kProcesso = QStringLiteral("COALESCE(NULLIF(A.NPROLI, ''), '00000/0000')");

/// Number of the process: the text before the first "/", or the whole text when there is none.
QString SqlNumeroProcesso()
{
    // arg replaces every %1 at once, so the whole COALESCE expression is repeated in each place.
    // For '123/2024' the slash is at position 4 and the first 3 characters, '123', are taken. The
    // default text yields '00000', the value RolContratosMSG looks for.
    return QStringLiteral("CASE WHEN POSITION('/' IN %1) = 0 THEN %1 ELSE SUBSTRING(%1 FROM 1 FOR POSITION('/' IN %1) - 1) END")
        .arg(kProcesso);
}

/// Year of the process: the four characters after the first "/", or the contract's year when the
/// process text has no "/".
QString SqlAnoProcesso()
{
    // For '123/2024' the four characters from position 5 are '2024'. The default text yields
    // '0000', which is also checked later. A process text of '123' takes the year from A.ANO, cast
    // to text so that both branches have a character type.
    return QStringLiteral("CASE WHEN POSITION('/' IN %1) = 0 THEN CAST(A.ANO AS VARCHAR(4)) "
                          "ELSE SUBSTRING(%1 FROM POSITION('/' IN %1) + 1 FOR 4) END")
        .arg(kProcesso);
}

/// Document of the most recent responsible person of the kind ('G' manager, 'F' inspector).
QString SqlResponsavel(const char* tipo)
{
    // The subquery refers to A.CODIGO, so it works only inside a query where A is CONTRATOS. The
    // highest CODIGO among the rows with CAD 'C' wins. With no such row the result is NULL.
    return QStringLiteral("(SELECT FIRST 1 CRF.INSMF FROM CONTRATOS_RESPONSAVEL CR INNER JOIN DESFOR CRF ON CRF.CODIF = CR.CODIF"
                          " WHERE CR.NUMERO = A.CODIGO AND CR.TIPO = '%1' AND CR.CAD = 'C' ORDER BY CR.CODIGO DESC)")
        .arg(QLatin1String(tipo));
}

/// The publication vehicles in the order of their codes 1 to 9: the texts written in `localpub`.
const QStringList& VeiculosDePublicacao()
{
    // The position in the list is the code, counting from 1, so inserting or reordering a text
    // changes the meaning of the codes after it. SqlVeiculo puts each text between single quotes
    // and casts it to 60 characters, so a text must contain no apostrophe and fit that length.
    static const QStringList veiculos{
        u"DOU"_s,
        u"Jornal de Grande Circulação Nacional"_s,
        u"Outros sites"_s,
        u"Jornal de Grande Circulação Regional/Municipal"_s,
        u"DOE"_s,
        u"Site da Administração Direta na Internet"_s,
        u"DOM"_s,
        u"Quadro ou mural de acesso público"_s,
        u"DJE (Diário da Justiça Eletrônico)"_s,
    };
    return veiculos;
}

/// Vehicle text of a publication code. Each text is cast to VARCHAR so that the texts come back
/// without the blank padding a CASE over literals of different lengths would add.
QString SqlVeiculo()
{
    // Each turn of the loop adds one WHEN, with the code and the text advancing together: the
    // seventh gives WHEN 7 THEN 'DOM'. The expression names Z.VEICPUB, so it is valid only where Z
    // is the publications table, as in SqlPrimeiraPublicacao.
    QString sql = QStringLiteral("CASE Z.VEICPUB");
    int codigo = 1;
    for (const QString& texto : VeiculosDePublicacao())
        sql += QStringLiteral(" WHEN %1 THEN CAST('%2' AS VARCHAR(60))").arg(codigo++).arg(texto);
    // A null code, or one outside 1 to 9, matches no WHEN and takes the ELSE branch.
    return sql + QStringLiteral(" ELSE CAST('' AS VARCHAR(60)) END");
}

/// A column of the contract's first publication (ascending code).
QString SqlPrimeiraPublicacao(const QString& coluna)
{
    // The column expression must use the alias Z. The query calls this twice, for the date and for
    // the vehicle, and the common ORDER BY Z.CODIGO makes both come from the same publication. If
    // that publication has no date, a later one is not searched. A contract without publications
    // gives NULL.
    return QStringLiteral("(SELECT FIRST 1 ") + coluna
        + QStringLiteral(" FROM CONTRATOS_PUBLICACOES Z WHERE Z.CONTRATO = A.CODIGO ORDER BY Z.CODIGO)");
}

QString SqlRolContratos(const TdmGerador& g)
{
    // The contract is selected by its signature date DTASSI. WHERE 1 = 1 gives the entity and
    // month filters a condition to attach to, as they are appended directly after it. The inner
    // joins leave out a contract whose supplier or entity is not found. With DISTINCT, the
    // ordering column must also be selected, which A.CODIGO is, under the name CONTRATO.
    return QStringLiteral("SELECT DISTINCT A.NPROLI, TABEMPRESA.CGC, TABEMPRESA.EMPRESA, ") + SqlNumeroProcesso()
        + QStringLiteral(" AS PROCESSO_ADM, ") + SqlAnoProcesso()
        + QStringLiteral(" AS ANO_PROCESSO_ADM,"
                         " A.CODIGO AS CONTRATO, A.CONTRATONUM, A.SACOP AS CONTRATO_TCE, B.INSMF AS CNPJ_CONTRATADO,"
                         " CAST(SUBSTRING(A.OBJETO_COMPLETO FROM 1 FOR 5000) AS VARCHAR(5000)) AS OBJETO,"
                         " A.VALCON, A.VIGENF, ")
        + SqlResponsavel("G") + QStringLiteral(" AS CPF_GESTOR_CONTRATO, ") + SqlResponsavel("F")
        + QStringLiteral(" AS CPF_FISCAL_CONTRATO, ") + SqlPrimeiraPublicacao(QStringLiteral("Z.DTPUB"))
        + QStringLiteral(" AS DTPUBL, ") + SqlPrimeiraPublicacao(SqlVeiculo())
        + QStringLiteral(" AS VEICPUB"
                         " FROM CONTRATOS A"
                         " INNER JOIN DESFOR B ON B.CODIF = A.CODIF"
                         " INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.EMPRESA"
                         " WHERE  1 = 1")
        + g.FiltroEmpresa + g.FiltroData(QStringLiteral("A.DTASSI")) + QStringLiteral(" ORDER BY A.CODIGO");
}

void EscreverContrato(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString N = QStringLiteral("N");
    const QString D = QStringLiteral("D");
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    Tag(xml, QStringLiteral("processo"), Campo(l, "PROCESSO_ADM"));
    Tag(xml, QStringLiteral("anoproc"), Campo(l, "ANO_PROCESSO_ADM"));
    // The number written is SACOP, not the internal code; the internal code serves to identify the
    // contract in the error log.
    Tag(xml, QStringLiteral("contrato"), Campo(l, "CONTRATO_TCE"));
    // Supplier documents are formatted to 14 digits, and those of the manager and inspector below
    // to 11, the widths declared in the layout.
    Tag(xml, QStringLiteral("contratado"), Ret(N, Campo(l, "CNPJ_CONTRATADO"), 14));
    Tag(xml, QStringLiteral("objeto"), Campo(l, "OBJETO"));
    Tag(xml, QStringLiteral("valini"), Ret(QStringLiteral("V"), Campo(l, "VALCON"), 16));
    Tag(xml, QStringLiteral("datavig"), Ret(D, Campo(l, "VIGENF"), 10));
    Tag(xml, QStringLiteral("datapub"), Ret(D, Campo(l, "DTPUBL"), 10));
    Tag(xml, QStringLiteral("localpub"), Campo(l, "VEICPUB"));
    Tag(xml, QStringLiteral("gestor"), Ret(N, Campo(l, "CPF_GESTOR_CONTRATO"), 11));
    Tag(xml, QStringLiteral("fiscal"), Ret(N, Campo(l, "CPF_FISCAL_CONTRATO"), 11));
}

/// RolContratosMSG: the nine checks of one contract, all run on every row; true when any logged.
bool RolContratosMSG(TdmGerador& g, const FbLinha& l)
{
    const QString contrato = Campo(l, "CONTRATO");
    bool registrou = false;
    // Every check goes through this function, which logs only on failure. It sets registrou and
    // never clears it, so a later check that passes cannot hide an earlier failure. It captures by
    // reference and is used only within this call.
    const auto registrar = [&](bool falha, const QString& erro, const QString& lider, const QString& rotulo) {
        if (!falha)
            return;
        const QString solucao = lider + Pulo() + QStringLiteral("CONTRATO CÓD: ") + contrato + Pulo() + rotulo + Campo(l, "CONTRATONUM")
            + Pulo() + QStringLiteral("ENTIDADE: ") + Campo(l, "EMPRESA");
        g.EscreveErro(2, QStringLiteral("ROLCONTRATOS.XML"), contrato, erro, solucao);
        registrou = true;
    };
    const QString rotulo = QStringLiteral(" Nº DETALHADO DO CONTRATO: ");
    const QString publicacoes = QStringLiteral("CADASTRO DO CONTRATO >> ABA PUBLICAÇÕES. ");
    const QString processo = QStringLiteral("INFORME O NÚMERO DO PROCESSO ADMINISTRATIVO DO CONTRATO NO FORMATO 00000/0000. ");
    const QString processoVazio = QStringLiteral("PROCESSO ADMINISTRATIVO NO CONTRATO ESTÁ VAZIO!");
    const auto vazio = [&](const char* coluna) { return Campo(l, coluna).isEmpty(); };

    // The message speaks of an empty date, but an unreadable text and the zero date of 1899 are
    // logged with it too, because EhData rejects all three. The same holds for the final validity
    // date below.
    registrar(!EhData(Campo(l, "DTPUBL")), QStringLiteral("DATA DE PUBLICAÇÃO DO CONTRATO VAZIA"), publicacoes,
              QStringLiteral("Nº DETALHADO DO CONTRATO: "));
    registrar(!EhData(Campo(l, "VIGENF")), QStringLiteral("DATA DE VIGÊNCIA FINAL DO CONTRATO VAZIA"),
              QStringLiteral("CADASTRO DO CONTRATO. "), rotulo);
    registrar(vazio("VEICPUB"), QStringLiteral("VEÍCULO DE PUBLICAÇÃO NO CONTRATO ESTÁ VAZIO!"), publicacoes, rotulo);
    registrar(vazio("CNPJ_CONTRATADO"), QStringLiteral("CPF/CNPJ DO FORNECEDOR NO CONTRATO ESTÁ VAZIO!"),
              QStringLiteral("INFORME O NÚMERO DO DOCUMENTO NO FORNECEDOR DO CONTRATO. "), rotulo);
    registrar(vazio("CONTRATO_TCE"), QStringLiteral("NÚMERO DO CONTRATO TCE-RO ESTÁ VAZIO!"),
              QStringLiteral("INFORME O NÚMERO DO CONTRATO TCE-RO NO CADASTRO DE CONTRATOS, ABA COMPLEMENTOS. "), rotulo);
    registrar(vazio("CPF_GESTOR_CONTRATO"), QStringLiteral("CPF/CNPJ DO GESTOR RESPONSÁVEL NO CONTRATO ESTÁ VAZIO!"),
              QStringLiteral("INFORME O NÚMERO DO DOCUMENTO DO GESTOR DO CONTRATO. "), rotulo);
    registrar(vazio("CPF_FISCAL_CONTRATO"), QStringLiteral("CPF/CNPJ DO FISCAL NO CONTRATO ESTÁ VAZIO!"),
              QStringLiteral("INFORME O NÚMERO DO DOCUMENTO DO FISCAL DO CONTRATO. "), rotulo);
    const QString numero = Campo(l, "PROCESSO_ADM");
    const QString ano = Campo(l, "ANO_PROCESSO_ADM");
    // Number and year are checked separately under the same message. A missing process becomes
    // '00000/0000', fails both checks and is logged twice. A text such as '123/' passes here and
    // fails only on the year.
    registrar(numero.isEmpty() || numero == u"00000", processoVazio, processo, rotulo);
    registrar(ano.isEmpty() || ano == u"0000", processoVazio, processo, rotulo);
    return registrou;
}

// ---- AcompanhamentoContratos -----------------------------------------------------------------

QString SqlAcompanhamentoContratos(const TdmGerador& g)
{
    // The month is taken from the amendment's own DTLAN, so an amendment is listed in its month
    // whenever the contract was signed. Only the first character of TIPOHIST is kept: a text
    // starting with "2" arrives as "2", the form that the check and the layout expect.
    return QStringLiteral("SELECT A.EMPRESA, TABEMPRESA.CGC, CA.CONTRATO, A.CONTRATONUM, A.SACOP AS CONTRATO_TCE, CA.TERMO,"
                          " TRIM(SUBSTRING(CA.TIPOHIST FROM 1 FOR 1)) AS TIPOHIST,"
                          " CAST(SUBSTRING(CA.DESCRICAO FROM 1 FOR 256) AS VARCHAR(256)) AS DESCRICAO,"
                          " CA.VALOR, CA.DATAENCERRAMENTO"
                          " FROM CONTRATOSADITAMENTO CA"
                          " INNER JOIN CONTRATOS A ON A.CODIGO = CA.CONTRATO"
                          " INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.EMPRESA"
                          " WHERE  1 = 1")
        + g.FiltroEmpresa + g.FiltroData(QStringLiteral("CA.DTLAN")) + QStringLiteral(" ORDER BY A.CODIGO, CA.TERMO ");
}

void EscreverAditivo(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    Tag(xml, QStringLiteral("cnpj"), ToReplace(Campo(l, "CGC")));
    // The same SACOP number as in the contract list, which lets an amendment be matched to its
    // contract.
    Tag(xml, QStringLiteral("contrato"), Campo(l, "CONTRATO_TCE"));
    Tag(xml, QStringLiteral("aditivo"), Campo(l, "TERMO"));
    Tag(xml, QStringLiteral("objeto"), Campo(l, "DESCRICAO"));
    Tag(xml, QStringLiteral("tipo"), Ret(QStringLiteral("N"), Campo(l, "TIPOHIST"), 1));
    Tag(xml, QStringLiteral("val"), Ret(QStringLiteral("V"), Campo(l, "VALOR"), 16));
    Tag(xml, QStringLiteral("datavig"), Ret(QStringLiteral("D"), Campo(l, "DATAENCERRAMENTO"), 10));
}

/// AcompanhamentoContratosMSG: the amendment's history kind must be exactly "1", "2" or "3".
bool AcompanhamentoContratosMSG(TdmGerador& g, const FbLinha& l)
{
    const QString tipo = Campo(l, "TIPOHIST");
    // A null or blank kind equals none of the three and is logged as invalid. These values are
    // repeated in the layout of the file, so a new kind has to be added in both places.
    if (tipo == u"1" || tipo == u"2" || tipo == u"3")
        return false;
    const QString contrato = Campo(l, "CONTRATO");
    g.EscreveErro(4, QStringLiteral("ACOMPANHAMENTOCONTRATOS.XML"), contrato, QStringLiteral("TIPO DE HISTÓRICO DO ADITIVO É INVÁLIDO!"),
                  QStringLiteral("INFORME O TIPO DO HISTÓRICO NO CADASTRO DE CONTRATOS, ABA ADITAMENTOS. ") + Pulo()
                      + QStringLiteral(" CONTRATO CÓD: ") + contrato + Pulo() + QStringLiteral(" Nº DETALHADO DO CONTRATO: ")
                      + Campo(l, "CONTRATONUM") + Pulo() + QStringLiteral(" ENTIDADE: ") + Campo(l, "EMPRESA"));
    return true;
}

} // namespace

// Defines the contract list. The initial values are given by position: the three names, then the
// query, the writer and the check. The layout is assigned afterwards.
DefinicaoArquivo ArquivoRolContratos()
{
    using namespace layout;
    DefinicaoArquivo a{QStringLiteral("RolContratos"), QStringLiteral("ROL DE CONTRATOS"), QStringLiteral("RolContratos"), SqlRolContratos,
                       EscreverContrato, RolContratosMSG};
    // localpub accepts exactly the texts that SqlVeiculo can produce for codes 1 to 9, since both
    // read VeiculosDePublicacao.
    a.layout = {{Cnpj(), Texto(u"processo"_s), Texto(u"anoproc"_s), Texto(u"contrato"_s), Digitos(u"contratado"_s, 14),
                 Texto(u"objeto"_s), Valor(u"valini"_s), Data(u"datavig"_s), Data(u"datapub"_s),
                 Codigo(u"localpub"_s, VeiculosDePublicacao()), Digitos(u"gestor"_s, 11), Digitos(u"fiscal"_s, 11)},
                {u"contrato"_s}};
    return a;
}

QStringList IdentidadeRolContratos()
{
    // The tag contrato holds the SACOP number, so contracts of one entity that lack it share the
    // same identity.
    return {u"cnpj"_s, u"contrato"_s};
}

// Defines the amendments file, built by position in the same way as the contract list.
DefinicaoArquivo ArquivoAcompanhamentoContratos()
{
    using namespace layout;
    DefinicaoArquivo a{QStringLiteral("AcompanhamentoContratos"), QStringLiteral("ACOMPANHAMENTO DE CONTRATOS"),
                       QStringLiteral("AcompanhamentoContratos"), SqlAcompanhamentoContratos, EscreverAditivo, AcompanhamentoContratosMSG};
    a.layout = {{Cnpj(), Texto(u"contrato"_s), Texto(u"aditivo"_s), Texto(u"objeto"_s), Codigo(u"tipo"_s, {u"1"_s, u"2"_s, u"3"_s}),
                 Valor(u"val"_s), Data(u"datavig"_s)},
                {u"contrato"_s, u"aditivo"_s}};
    return a;
}

QStringList IdentidadeAcompanhamentoContratos()
{
    // A contract can have several amendments, so the term number is needed to tell its records
    // apart.
    return {u"cnpj"_s, u"contrato"_s, u"aditivo"_s};
}

} // namespace tcero
