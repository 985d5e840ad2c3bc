/*
 * Answers which columns a balance is broken down by, from constant tables built on first use.
 * CamposContaCorrenteRO picks the table by year, Procurar finds the entry that lists the requested
 * kind, and the form decides whether the caller gets its column names or its SQL text. Years
 * before 2017 have no table: their kind number is first translated to the 2017 numbering. The same
 * number can stand for different columns in different years, so a kind has meaning only together
 * with its year.
 */
#include "accounts/conta_corrente_ro.h"

#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

/// The kinds that share one field list.
struct Entrada {
    // Procurar takes the first entry holding a kind, so a kind belongs in one entry per table; a
    // repeat further down would be unreachable.
    std::vector<int> tipos;
    QStringList campos;
    // A select list without the SELECT keyword. Nothing derives it from campos or compares the
    // two, so editing one leaves the other as it was. Where it takes ISF through COALESCE, the
    // value of CONDIA_TCE wins and CONPLA_TCE fills in for a null, so the query around it has to
    // bring in both tables.
    QString selecao;
};

// Catalogue of 2021 and later: kinds 0 to 17, the numbering the accounting entries file relies on.
const std::vector<Entrada>& Catalogo2021()
{
    // Built once, on the first call, and kept until the program ends, which lets Procurar return
    // pointers into it. Kinds 9, 13 and 15 share the shortest list.
    static const std::vector<Entrada> tabela{
        {{0},
         {u"UG"_s, u"BALCO"_s, u"ISF"_s},
         u" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s},
        {{1},
         {u"UG"_s, u"BALCO"_s, u"FONINDUSO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s, u"CODRE"_s},
         u" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO,  CONDIA_TCE.CODRE"_s},
        {{2},
         {u"UG"_s, u"BALCO"_s, u"FONINDUSO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s},
         u" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO "_s},
        {{3},
         {u"UG"_s, u"BALCO"_s, u"CODLO"_s, u"CDCATEC"_s, u"CDPROJATIV"_s, u"FONINDUSO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s},
         u" CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.CDCATEC, CONDIA_TCE.CDPROJATIV,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO "_s},
        {{4},
         {u"UG"_s, u"BALCO"_s, u"DESALD"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.DESALD "_s},
        {{5},
         {u"UG"_s, u"BALCO"_s, u"BANCO"_s, u"AGENCIA"_s, u"CONTA"_s, u"FONINDUSO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO "_s},
        {{6},
         {u"UG"_s, u"BALCO"_s, u"FORN_TIPO"_s, u"FORN_IDENT"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT "_s},
        {{7},
         {u"UG"_s, u"BALCO"_s, u"NDOC"_s, u"ANO_DOC"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC "_s},
        {{8},
         {u"UG"_s, u"BALCO"_s, u"FONINDUSO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s, u"TIPO_MOV"_s},
         u" CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF,  CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO,  CONDIA_TCE.TIPO_MOV "_s},
        {{9, 13, 15},
         {u"UG"_s, u"BALCO"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO "_s},
        {{10, 11},
         {u"UG"_s, u"BALCO"_s, u"DIVIDA"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.DIVIDA "_s},
        {{12},
         {u"UG"_s, u"BALCO"_s, u"ATO_DATA"_s, u"NUMEROATO"_s, u"FORN_TIPO"_s, u"FORN_IDENT"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ATO_DATA, CONDIA_TCE.NUMEROATO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT "_s},
        {{14},
         {u"UG"_s, u"BALCO"_s, u"CONTRATO"_s, u"CONVENIO"_s, u"FORN_TIPO"_s, u"FORN_IDENT"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CONTRATO, CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE,  CONDIA_TCE.CONVENIO, CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT "_s},
        {{16},
         {u"UG"_s, u"BALCO"_s, u"ANO_DOC"_s, u"FORN_TIPO"_s, u"FORN_IDENT"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT "_s},
        {{17},
         {u"UG"_s, u"BALCO"_s, u"CDPROJATIV"_s},
         u" CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CDPROJATIV "_s},
    };
    return tabela;
}

// Catalogue of 2017 to 2020: kinds 5, 7, 8, 12 and above 13 are not part of it.
const std::vector<Entrada>& Catalogo2017()
{
    // Kinds 3, 9, 10, 11 and 13 share one entry, in which a null FONCODIGO reads as '00' and a
    // null FONRO as 0.
    static const std::vector<Entrada> tabela{
        {{0, 1},
         {u"UG"_s, u"BALCO"_s, u"ISF"_s},
         u"CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s},
        {{2},
         {u"UG"_s, u"BALCO"_s, u"BANCO"_s, u"AGENCIA"_s, u"DVAGENCIA"_s, u"CONTA_XML"_s, u"DVCONTA_XML"_s, u"ISF"_s},
         u"CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s},
        {{3, 9, 10, 11, 13},
         {u"UG"_s, u"BALCO"_s, u"FONGRUPO"_s, u"FONCODIGO"_s, u"FONRO"_s, u"VINGRUPO"_s, u"VINCODIGO"_s, u"ISF"_s},
         u"CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONGRUPO, COALESCE(CONDIA_TCE.FONCODIGO,'00')AS FONCODIGO,COALESCE(CONDIA_TCE.FONRO,0)AS FONRO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s},
        {{4},
         {u"UG"_s, u"BALCO"_s, u"CODRE"_s, u"ISF"_s},
         u"CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF"_s},
        {{6},
         {u"UG"_s, u"BALCO"_s, u"FORN_TIPO"_s, u"FORN_IDENT"_s, u"ISF"_s},
         u"CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, COALESCE(CONDIA_TCE.ISF,CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "_s},
    };
    return tabela;
}

/// 2016 and earlier reuse the lists of 2017-2020 under their own numbering (kind -> kind of 2017).
int TipoEquivalente2016(int ContaCorrente)
{
    // For example, kind 3 of 2015 becomes kind 6 of 2017, whose columns are UG, BALCO, FORN_TIPO,
    // FORN_IDENT and ISF. Passing the 3 on untranslated would give the FONGRUPO list instead.
    switch (ContaCorrente) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 2;
    case 3: return 6;
    case 4: return 4;
    // -1 is no kind in either table, and the caller tests for it before searching.
    default: return -1;
    }
}

const Entrada* Procurar(const std::vector<Entrada>& tabela, int ContaCorrente)
{
    // Iterates by reference because the returned pointer must refer to the element inside the
    // table, not to a copy.
    for (const Entrada& e : tabela)
        for (int t : e.tipos)
            if (t == ContaCorrente)
                return &e;
    return nullptr;
}

} // namespace

RespostaCampos CamposContaCorrenteRO(int Exercicio, int ContaCorrente, const QString& Tipo)
{
    const Entrada* e = nullptr;
    // The years are tested newest first: 2021 and up stops here, 2017 to 2020 at the second test,
    // and anything lower, zero included, goes through the translation.
    if (Exercicio >= 2021)
        e = Procurar(Catalogo2021(), ContaCorrente);
    else if (Exercicio >= 2017)
        e = Procurar(Catalogo2017(), ContaCorrente);
    else if (const int equivalente = TipoEquivalente2016(ContaCorrente); equivalente >= 0)
        e = Procurar(Catalogo2017(), equivalente);

    if (!e)
        return {};
    // Exact, case-sensitive comparison: "a" or an empty Tipo ends at the empty answer below.
    if (Tipo == u"A")
        return RespostaCampos::Campos(e->campos);
    if (Tipo == u"S")
        return RespostaCampos::Texto(e->selecao);
    return {};
}

} // namespace tcero
