/*
 * Turns one row of the entry query into the text of ccc. ExpressaoTipoContaCorrente builds the SQL
 * that classifies a journal row, and the query returns its result as column ESPECIFIC.
 * NumeroTipoContaCorrente reduces that text to a number, by which ValorDoTipo picks the columns to
 * join and their widths. Kind 3 also needs the TABPROJATIV types, so a TiposProjAtiv has to be
 * filled with Ler or Incluir before rows are written.
 */
#include "files/accounting/conta_corrente_tag.h"

#include "db/FbConexao.h"
#include "errors/TceroError.h"
#include "files/registro.h"
#include "format/datas.h"
#include "format/ret.h"

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

QString N(const QString& valor, int largura)
{
    return Ret(u"N"_s, valor, largura);
}

/// Fund source: use indicator, group, code and detail.
QString Fonte(const FbLinha& l)
{
    // Nine digits in all (1 + 1 + 3 + 4); it closes the value of kinds 1, 2, 3, 5 and 8.
    return N(Campo(l, "FONINDUSO"), 1) + N(Campo(l, "FONGRUPO"), 1) + N(Campo(l, "FONCODIGO"), 3) + N(Campo(l, "FONRO"), 4);
}

/// The supplier's document: 11 digits of a CPF when FORN_TIPO is 2, otherwise 14 of a CNPJ. A
/// blank FORN_TIPO reads as 0.
QString Fornecedor(const FbLinha& l)
{
    const QString tipo = Campo(l, "FORN_TIPO").trimmed();
    const bool pessoaFisica = !tipo.isEmpty() && ToInteger(tipo) == 2;
    return N(Campo(l, "FORN_IDENT"), pessoaFisica ? 11 : 14);
}

/// Location code: the entity's two digits, a "0", then the unit's two digits (0201 -> 02001).
QString Localizacao(const QString& CODLO)
{
    return N(CODLO.left(2) + u"0"_s + CODLO.mid(2, 2), 5);
}

QString Categoria(const QString& CDCATEC)
{
    return N(ToReplace(CDCATEC).left(6), 6);
}

/// Year of the act: "0000" when there is no date.
QString AnoDoAto(const QString& ATO_DATA)
{
    // The empty date is tested first, so TextoParaData is not asked to parse it.
    return N(DATAVAZIA(ATO_DATA) ? u"0000"_s : QString::number(TextoParaData(ATO_DATA).year()), 4);
}

/// Contract ("02") or agreement ("01") with its year and number; "" when the entry has neither.
QString ContratoOuConvenio(const FbLinha& l)
{
    // The contract is tested first, so an entry with both a contract and an agreement is reported
    // under the contract.
    if (!Campo(l, "CONTRATO_TCE").trimmed().isEmpty())
        return Campo(l, "ANO_CONTRATO_TCE") + u"02"_s + N(Campo(l, "CONTRATO_TCE"), 16);
    if (!Campo(l, "CONVENIO_TCE").trimmed().isEmpty())
        return Campo(l, "ANO_CONVENIO_TCE") + u"01"_s + N(Campo(l, "CONVENIO_TCE"), 16);
    return {};
}

// Each case reads just the columns of its own kind, so a query has to select those of the kinds it
// returns. The order and widths of the pieces are the format itself: nothing separates them.
QString ValorDoTipo(int tipo, const FbLinha& l, const TiposProjAtiv& tipos)
{
    switch (tipo) {
    case 1:
        return N(Campo(l, "TIPO_RECEITA"), 2) + N(Campo(l, "CODRE"), 8) + Fonte(l);
    case 2:
        return Fonte(l);
    case 3:
        // With a known project type this gives 5 + 2 + 6 + 6 + 9 = 28 digits.
        return Localizacao(Campo(l, "CODLO")) + tipos.Tipo(Campo(l, "CDPROJATIV")) + N(Campo(l, "CDPROJATIV"), 6)
            + Categoria(Campo(l, "CDCATEC")) + Fonte(l);
    case 4:
        return N(Campo(l, "DECRETO_TIPOALT"), 2);
    case 5:
        return N(Campo(l, "BANCO"), 4) + N(Campo(l, "AGENCIA").trimmed().left(6), 6) + N(Campo(l, "CONTA_BANCARIA_TCE"), 15) + Fonte(l);
    case 6:
        return Fornecedor(l);
    case 7:
        return N(ToReplace(Campo(l, "CGC")), 14) + N(Campo(l, "ANO_DOC"), 4) + N(Campo(l, "NDOC"), 16);
    case 8:
        return N(Campo(l, "TIPO_MOV"), 2) + Fonte(l);
    case 9:
        return N(Campo(l, "UNID_GESTORA"), 14);
    case 10:
        return N(Campo(l, "ANO_DIVIDA"), 4) + N(Campo(l, "NUMERO_DIVIDA"), 16) + N(Campo(l, "ORIGEM_PRECAT"), 2)
            + N(Campo(l, "NATUREZA_PRECAT"), 2) + Campo(l, "DOC_CREDOR");
    case 11:
        return N(Campo(l, "ANO_LEI_AUTORIZA"), 4) + N(Campo(l, "NRO_LEI_AUTORIZA"), 16) + N(Campo(l, "ANO_CONTRATO_DIV"), 4)
            + N(Campo(l, "CONTRATO_TCE_DIV"), 16) + N(Campo(l, "CREDOR_DIV"), 2);
    case 12:
        return AnoDoAto(Campo(l, "ATO_DATA")) + N(Campo(l, "NUMEROATO"), 20) + Fornecedor(l);
    case 13:
    case 15:
        // Not blank, so PreencheTagContaCorrente writes ccc with "0" for these kinds, whereas kind
        // 0 gets an empty element.
        return u"0"_s;
    case 14:
        return ContratoOuConvenio(l) + Fornecedor(l);
    case 16:
        return N(Campo(l, "ANO_DOC"), 4) + Fornecedor(l);
    case 17:
        return N(Campo(l, "CDPROJATIV"), 4);
    // Kind 0 and numbers without a case end here with "", which PreencheTagContaCorrente tells
    // apart by testing 0 itself.
    default:
        return {};
    }
}

} // namespace

QString ExpressaoTipoContaCorrente(const QString& journal)
{
    // The journal row's own ISF wins; the account's indicator serves when it is null.
    const QString isf = u"COALESCE("_s + journal + u".ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"_s;
    // The first WHEN that matches decides, so the (11P) and (15P) tests must precede the plain
    // (07F) ones. An account "(11P)(07F)" gives "(11)" with indicator P and "(07)" with F; with P,
    // the later test would have made it "(00)". With no indicator it reaches ELSE, whose "(11P"
    // still reads as kind 11.
    return u"CASE WHEN TRIM(CONPLA_TCE.ESPECIFIC) = '' THEN '(00)' "_s
           u"WHEN CONPLA_TCE.ESPECIFIC IS NULL THEN '(00)' "_s
           u"WHEN CONPLA_TCE.ESPECIFIC LIKE '%(11P)%(07F)%' AND "_s + isf + u" = 'P' THEN '(11)' "_s
           u"WHEN CONPLA_TCE.ESPECIFIC LIKE '%(15P)%(07F)%' AND "_s + isf + u" = 'P' THEN '(15)' "_s
           u"WHEN CONPLA_TCE.ESPECIFIC LIKE '%(07F)%' AND "_s + isf + u" = 'F' THEN '(07)' "_s
           u"WHEN CONPLA_TCE.ESPECIFIC LIKE '%(07F)%' AND "_s + isf + u" = 'P' THEN '(00)' "_s
           u"ELSE TRIM(SUBSTRING(CONPLA_TCE.ESPECIFIC FROM 1 FOR 4)) END"_s;
}

int NumeroTipoContaCorrente(const QString& especific)
{
    // Letters in the text do not matter: "(07F" gives 7, the same as "(07)".
    const QString digitos = Peganumero(especific);
    if (digitos.isEmpty())
        throw ConversionError(u"Tipo de conta corrente sem número: \"%1\"."_s.arg(especific));
    return ToInteger(digitos);
}

TiposProjAtiv TiposProjAtiv::Ler(FbTransacao& t)
{
    TiposProjAtiv tipos;
    // Columns are taken by position, so the SELECT must keep the code first and the type second.
    for (const FbLinha& l : t.Consultar(u"SELECT PROJATIV, TIPO FROM TABPROJATIV"_s))
        tipos.Incluir(l[0], l[1]);
    return tipos;
}

void TiposProjAtiv::Incluir(const QString& PROJATIV, const QString& TIPO)
{
    // Read as an integer, a missing type is 0; only 1 to 4 have a code.
    const int tipo = TIPO.trimmed().isEmpty() ? 0 : ToInteger(TIPO.trimmed());
    QString codigo;
    if (tipo == 1)
        codigo = u"01"_s;
    else if (tipo == 2)
        codigo = u"02"_s;
    else if (tipo == 3 || tipo == 4)
        codigo = u"03"_s;
    // The database compares codes ignoring trailing blanks.
    QString chave = PROJATIV;
    while (chave.endsWith(u' '))
        chave.chop(1);
    // A repeated code replaces the earlier row. A type without a code is stored as "", which Tipo
    // returns just as it does for an unknown project.
    FTipos.insert(chave, codigo);
}

QString TiposProjAtiv::Tipo(const QString& CDPROJATIV) const
{
    const QString codigo = CDPROJATIV.trimmed();
    // A blank code returns early, so a table row with a blank key is never matched.
    return codigo.isEmpty() ? QString() : FTipos.value(codigo);
}

QString ValorContaCorrente(const FbLinha& linha, const TiposProjAtiv& tipos)
{
    return ValorDoTipo(NumeroTipoContaCorrente(Campo(linha, "ESPECIFIC")), linha, tipos);
}

void PreencheTagContaCorrente(IZavXmlSaxBuilder& xml, const FbLinha& linha, const TiposProjAtiv& tipos)
{
    const int tipo = NumeroTipoContaCorrente(Campo(linha, "ESPECIFIC"));
    // Must come before ValorDoTipo, which returns "" for kind 0: the element would then be left
    // out instead of written empty.
    if (tipo == 0) {
        Tag(xml, u"ccc"_s, QString());
        return;
    }
    const QString valor = ValorDoTipo(tipo, linha, tipos);
    if (!valor.trimmed().isEmpty())
        Tag(xml, u"ccc"_s, valor);
}

} // namespace tcero
