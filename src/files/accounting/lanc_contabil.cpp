#include "files/accounting/lanc_contabil.h"

#include "accounts/IPCASP.h"
#include "db/FbConexao.h"
#include "files/accounting/conta_corrente_tag.h"
#include "files/accounting/sequencia_sagres.h"
#include "files/registro.h"
#include "format/mensagens.h"
#include "format/ret.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTipoContaCorrente = ExpressaoTipoContaCorrente(u"CONDIA_TCE"_s);
constexpr int kSeqLancContabil = 6;

/// The month, as every query of the file restricts it.
QString FiltroDoMes(const TdmGerador& g)
{
    return u"(CONDIA_TCE.DATAE >= '"_s + g.FiltroTela.DtIni + u"' AND CONDIA_TCE.DATAE <= '"_s + g.FiltroTela.DtFim + u"') "_s;
}

/// Creditor of a debt, by the name of the creditor (upper-cased).
const QString kCredorDivida = uR"(CASE WHEN UPPER(F.NOME) LIKE '%BANCO NACIONAL DE DESENVOLVIMENTO%' OR UPPER(F.NOME) LIKE '%BNDES%' THEN '01' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%BANCO INTERAMERICANO DE DESENVOLVIMENTO%' OR UPPER(F.NOME) LIKE '%BID%' THEN '02' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%BANCO DO BRASIL%' THEN '03' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%CAIXA ECONÔMICA FEDERAL%' OR UPPER(F.NOME) LIKE '%CEF%' THEN '04' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%DELEGACIA DA RECEITA FEDERAL DO BRASIL%' OR UPPER(F.NOME) LIKE '%MINISTÉRIO DA FAZENDA%' )"
    uR"(OR UPPER(F.NOME) LIKE '%PROCURADORIA GERAL DA FAZENDA NACIONAL%' THEN '05' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%INSTITUTO NACIONAL DO SEGURO SOCIAL%' OR UPPER(F.NOME) LIKE '%INSS%' THEN '06' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%JUSTIÇA FEDERAL%' OR UPPER(F.NOME) LIKE '%JUSTIÇA DO TRABALHO%' )"
    uR"(OR UPPER(F.NOME) LIKE '%JUSTIÇA TRABALHISTA%' THEN '07' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%JUSTIÇA ESTADUAL%' OR UPPER(F.NOME) LIKE '%JUSTIÇA DO ESTADO%' THEN '08' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%SECRETARIA ESTADUAL DE FAZENDA%' THEN '09' )"
    uR"(WHEN UPPER(F.NOME) LIKE '%REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL%' OR UPPER(F.NOME) LIKE '%RPPS%' THEN '10' )"
    uR"(WHEN DIV.NDIV IS NOT NULL THEN '99' ELSE NULL END AS CREDOR_DIV)"_s;

/// Kind of budget change of the linked change (DE) on its budget line (DD).
const QString kTipoAlteracao = uR"(CASE WHEN DE.IE = 2 AND DD.FONCODIGO NOT IN ('12', '13', '14') THEN '02' )"
    uR"(WHEN (DE.IE = 1 AND DD.FUNCAO NOT IN ('77', '99')) OR DE.IE = 8 OR DE.IE = 9 THEN '03' )"
    uR"(WHEN DE.IE = 4 THEN '04' )"
    uR"(WHEN DE.IE = 1 AND DD.FUNCAO IN ('77', '99') THEN '05' )"
    uR"(WHEN DE.IE = 2 AND DD.FONCODIGO IN ('12', '13', '14') THEN '06' )"
    uR"(WHEN DE.IE = 3 AND DD.FONCODIGO IN ('11', '33') THEN '07' )"
    uR"(WHEN DE.IE = 3 AND DD.FONCODIGO NOT IN ('11', '33') THEN '08' )"
    uR"(WHEN DE.IE = 5 THEN '09' ELSE NULL END AS DECRETO_TIPOALT)"_s;

/// The debt of a journal row: DIVIDA holds its number in the first six characters and its year
/// in characters 8 to 11. A row whose number is not an integer has no debt (a cast of every row's
/// text would stop the whole query at the first such row).
const QString kDividaDaLinha = uR"(CASE WHEN TRIM(SUBSTRING(CONDIA_TCE.DIVIDA FROM 1 FOR 6)) SIMILAR TO '[+\-]?[0-9]+' ESCAPE '\' )"
    uR"(THEN CAST(SUBSTRING(CONDIA_TCE.DIVIDA FROM 1 FOR 6) AS INTEGER) END)"_s;

const QString kColunasComuns =
    u"CONDIA_TCE.SEQ_SAGRES, CONDIA_TCE.SEQUENCIA, CONPLA_TCE.TITCO AS BALCO_NOME, CONDIA_TCE.DATAE, "_s
    u"TABEMPRESA.EMPRESA, TABEMPRESA.CGC, CTR.SACOP AS CONTRATO_TCE, CCV.numconv_padraotce AS CONVENIO_TCE, "_s
    u"CTB.CONTAC AS CONTA_BANCARIA_TCE, DIV.ANODIV AS ANO_DIVIDA, DIV.NDIV AS NUMERO_DIVIDA, "_s
    u"COALESCE(F.AUDESP_NUMERO, '00000000000000') AS DOC_CREDOR, EXTRACT(YEAR FROM DIV.LEI_DATA) AS ANO_LEI_AUTORIZA, "_s
    u"DIV.LEI AS NRO_LEI_AUTORIZA, CTR_DIV.ANO AS ANO_CONTRATO_DIV, CTR_DIV.SACOP AS CONTRATO_TCE_DIV, "_s
    u"FO.AUDESP_NUMERO AS UNID_GESTORA, "_s
    + kCredorDivida
    + u", CASE WHEN DIV.NATUREZA_TCE = '01' THEN '01' ELSE '02' END AS NATUREZA_PRECAT, "_s
      u"CASE WHEN DIV.ORIGEM_PROCESSO = '01' THEN '01' WHEN DIV.ORIGEM_PROCESSO = '02' THEN '02' ELSE '03' END AS ORIGEM_PRECAT, "_s
      u"CASE WHEN RD.CODRE LIKE '9%' AND RD.CODRE NOT LIKE '999%' THEN SUBSTRING(RD.CODRE FROM 1 FOR 2) ELSE '00' END AS TIPO_RECEITA, "_s
    + kTipoAlteracao + u", "_s + kTipoContaCorrente
    + u" AS ESPECIFIC, "_s
      u"CASE WHEN CONDIA_TCE.ESTORNO = 'S' THEN 'S' ELSE 'N' END AS ESTORNO, "_s
      u"CASE WHEN CONDIA_TCE.IE = '10' THEN 'S' ELSE 'N' END AS MANUAL, "_s
      u"CASE WHEN (CONDIA_TCE.CREDI > 0) OR (CONDIA_TCE.DEBIT < 0) THEN '01' "_s
      u"WHEN (CONDIA_TCE.CREDI < 0) OR (CONDIA_TCE.DEBIT > 0) THEN '02' ELSE '00' END AS TIPO, "_s
      u"CAST(CASE WHEN CONDIA_TCE.CREDI < 0 THEN -CONDIA_TCE.CREDI WHEN CONDIA_TCE.DEBIT < 0 THEN -CONDIA_TCE.DEBIT "_s
      u"WHEN CONDIA_TCE.CREDI > 0 THEN CONDIA_TCE.CREDI WHEN CONDIA_TCE.DEBIT > 0 THEN CONDIA_TCE.DEBIT ELSE 0 END "_s
      u"AS NUMERIC(18,2)) AS VALOR, "_s
      u"CONDIA_TCE.DATAE AS DATAE, SUBSTRING(CONDIA_TCE.DISCRI FROM 1 FOR 150) AS DISCRI, "_s
      u"COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, "_s;

const QString kJuncoes = u" FROM CONDIA_TCE "_s
                         u"INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "_s
                         u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG "_s
                         u"LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = CONDIA_TCE.CONTRATO "_s
                         u"LEFT JOIN CADCONV CCV ON CCV.CONVENIO = CONDIA_TCE.CONVENIO "_s
                         u"LEFT JOIN DESCON CTB ON CTB.CONTA = CONDIA_TCE.CONTA "_s
                         u"LEFT JOIN DIVIDA DIV ON DIV.NDIV = "_s
    + kDividaDaLinha
    + u" AND DIV.ANODIV = SUBSTRING(CONDIA_TCE.DIVIDA FROM 8 FOR 4) "_s
      u"LEFT JOIN DESFOR F ON F.CODIF = DIV.CODIF "_s
      u"LEFT JOIN CONTRATOS CTR_DIV ON CTR_DIV.CODIGO = DIV.CONTRATO "_s
      u"LEFT JOIN RECDIS RD ON RD.FICHA = CONDIA_TCE.FICHA_REC "_s
      u"LEFT JOIN DESFOR FO ON FO.CODIF = COALESCE(CONDIA_TCE.CODIF, TABEMPRESA.CODIF) "_s
      u"LEFT JOIN DESALD DE ON DE.NLANC = CONDIA_TCE.DESALD "_s
      u"LEFT JOIN DESDIS DD ON DD.FICHA = DE.FICHA "_s;

/// Whether the debt number of a journal row (the first six characters of DIVIDA) reads as an
/// integer, as the join to the debts reads it.
bool NumeroDeDividaValido(const QString& divida)
{
    static const QRegularExpression kInteiro(u"^[+-]?[0-9]+$"_s);
    return kInteiro.match(divida.left(6).trimmed()).hasMatch();
}

/// A row of a debt kind (10, 11) whose DIVIDA holds no debt number: its ccc goes out with the
/// debt's fields zeroed, so the entry is logged for the journal to be corrected.
bool ValidarLancContabil(TdmGerador& g, const FbLinha& l)
{
    const QString tipo = Campo(l, "ESPECIFIC");
    if ((tipo != u"(10)" && tipo != u"(11)") || !l.temColuna(u"DIVIDA"_s))
        return false;
    const QString divida = Campo(l, "DIVIDA");
    if (divida.trimmed().isEmpty() || NumeroDeDividaValido(divida))
        return false;
    g.EscreveErro(kSeqLancContabil, u"LANCCONTABIL.XML"_s, Campo(l, "SEQUENCIA"), u"NÚMERO DA DÍVIDA INVÁLIDO NO LANÇAMENTO"_s,
                  u"INFORME NO LANÇAMENTO A DÍVIDA NO FORMATO NNNNNN/AAAA (NÚMERO E ANO DO CADASTRO DE DÍVIDAS). "_s + Pulo()
                      + u"LANÇAMENTO (SEQUÊNCIA): "_s + Campo(l, "SEQUENCIA") + Pulo() + u"DATA: "_s + Campo(l, "DATAE") + Pulo()
                      + u"CONTA: "_s + Campo(l, "BALCO") + Pulo() + u"DÍVIDA INFORMADA: "_s + divida + Pulo() + u"ENTIDADE: "_s
                      + Campo(l, "EMPRESA"));
    return true;
}

/// One entry group: its number and conta-corrente kind.
struct Grupo {
    qint64 numero;
    QString tipo;
};

/// The conta-corrente columns of a kind (its "S" answer), or UG and BALCO when it has none.
/// Throws ConversionError for a kind text without digits.
QString CamposDoTipo(const IPCASP& pcasp, const QString& tipo)
{
    const QString campos = pcasp.GetCampos_ContaCorrente(NumeroTipoContaCorrente(tipo), u"S"_s).text();
    return campos.trimmed().isEmpty() ? u" CONDIA_TCE.UG, CONDIA_TCE.BALCO "_s : campos;
}

/// The expressions of a select list, split at the commas outside parentheses and quotes.
QStringList DividirColunas(const QString& lista)
{
    QStringList colunas;
    QString atual;
    int parenteses = 0;
    bool aspas = false;
    for (const QChar c : lista) {
        if (c == u'\'')
            aspas = !aspas;
        else if (!aspas && c == u'(')
            ++parenteses;
        else if (!aspas && c == u')')
            --parenteses;
        if (c == u',' && parenteses == 0 && !aspas) {
            colunas << atual.simplified();
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.trimmed().isEmpty())
        colunas << atual.simplified();
    return colunas;
}

/// The name a select expression gives its column: its alias, or what follows the last ".".
QString NomeDaColuna(const QString& expressao)
{
    const qsizetype como = expressao.lastIndexOf(u" AS "_s, -1, Qt::CaseInsensitive);
    const QString nome = como >= 0 ? expressao.mid(como + 4) : expressao.mid(expressao.lastIndexOf(u'.') + 1);
    return nome.trimmed().toUpper();
}

/// The kinds one entry query reads, with the union of their conta-corrente columns.
struct LeituraDosTipos {
    QStringList tipos;
    QStringList colunas;
    QHash<QString, QString> expressaoPorNome;

    /// Adds the kind when none of its columns names something else under a name already taken.
    bool Aceitar(const QString& tipo, const QStringList& campos)
    {
        for (const QString& campo : campos) {
            const auto it = expressaoPorNome.constFind(NomeDaColuna(campo));
            if (it != expressaoPorNome.constEnd() && it->compare(campo, Qt::CaseInsensitive) != 0)
                return false;
        }
        for (const QString& campo : campos) {
            if (!expressaoPorNome.contains(NomeDaColuna(campo))) {
                expressaoPorNome.insert(NomeDaColuna(campo), campo);
                colunas << campo;
            }
        }
        tipos << tipo;
        return true;
    }
};

/// The kinds of the month grouped into as few entry queries as their columns allow (one for the
/// catalogue of Rondônia).
std::vector<LeituraDosTipos> AgruparTipos(const IPCASP& pcasp, const QStringList& tipos)
{
    std::vector<LeituraDosTipos> leituras;
    for (const QString& tipo : tipos) {
        const QStringList campos = DividirColunas(CamposDoTipo(pcasp, tipo));
        const auto aceita = std::find_if(leituras.begin(), leituras.end(), [&](LeituraDosTipos& l) { return l.Aceitar(tipo, campos); });
        if (aceita == leituras.end()) {
            leituras.emplace_back();
            leituras.back().Aceitar(tipo, campos);
        }
    }
    return leituras;
}

/// The rows of one entry query, read forwards in the groups' order.
struct LeituraDoMes {
    FbCursor cursor;
    bool temLinha = false;
    int colunaTipo = -1;

    void Avancar()
    {
        temLinha = cursor.Proxima();
        if (temLinha && colunaTipo < 0)
            colunaTipo = cursor.Linha().indice(u"ESPECIFIC"_s);
    }
    bool NoGrupo(const Grupo& g) const
    {
        return temLinha && cursor.Linha()[0].toLongLong() == g.numero && cursor.Linha()[colunaTipo] == g.tipo;
    }
};

bool MesmaLinha(const FbLinha& a, const FbLinha& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (a[i] != b[i] || a.nulo(i) != b.nulo(i))
            return false;
    return true;
}

/// Logs every journal row of the month that the file takes but that has no court number (the
/// file's queries leave such a row out: it is never left out in silence). The run's reading checks
/// the renumbering first, so this finds rows only when the numbering could not be confirmed.
/// Returns whether it logged any.
bool RegistrarLinhasSemNumero(TdmGerador& g, FbTransacao& t)
{
    const QString sql = u"SELECT CONDIA_TCE.SEQUENCIA, CONDIA_TCE.DATAE, CONDIA_TCE.BALCO, CONDIA_TCE.UG FROM CONDIA_TCE "_s
                        u"INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "_s
                        u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG WHERE "_s
        + FiltroDoMes(g) + u"AND (NOT CONDIA_TCE.BALCO IS NULL) AND CONDIA_TCE.SEQ_SAGRES IS NULL "_s + g.MovFiltro + u" "_s
        + g.FiltroEmpresa + u" ORDER BY CONDIA_TCE.SEQUENCIA"_s;
    const std::vector<FbLinha> linhas = t.Consultar(sql);
    for (const FbLinha& l : linhas)
        g.EscreveErro(kSeqLancContabil, u"LANCCONTABIL.XML"_s, l[0], u"LANÇAMENTO SEM NÚMERO DO TRIBUNAL (SEQ_SAGRES): FORA DO ARQUIVO"_s,
                      u"O LANÇAMENTO FOI FEITO OU ALTERADO POR OUTRO USUÁRIO DEPOIS DA NUMERAÇÃO DESTA GERAÇÃO. GERE O MÊS NOVAMENTE."_s + Pulo()
                          + u"LANÇAMENTO (SEQUÊNCIA): "_s + l[0] + Pulo() + u"DATA: "_s + l[1] + Pulo() + u"CONTA: "_s + l[2] + Pulo()
                          + u"ENTIDADE: "_s + l[3]);
    return !linhas.empty();
}

/// The records of LancContabil: the groups of the group query, each with its rows, read from
/// one entry query for the whole month (ordered by entry number, kind and journal row) in step
/// with the groups. Groups and rows are read in one snapshot, so they agree.
class FonteLancContabil final : public FonteRegistros {
public:
    explicit FonteLancContabil(TdmGerador& g)
        : FG(g), FT(g.Leitura()), FTipos(TiposProjAtiv::Ler(FT))
    {
        const QString sqlGrupos = SqlGruposLancContabil(g);
        QStringList tipos;
        for (const FbLinha& l : FT.Consultar(sqlGrupos)) {
            FGrupos.push_back({l[0].toLongLong(), l[1]});
            if (!tipos.contains(l[1]))
                tipos << l[1];
        }
        g.SetSqlMemo(u"LancContabil.xml"_s, sqlGrupos);
        FComProblemas = RegistrarLinhasSemNumero(g, FT);
        if (FGrupos.empty())
            return;

        const std::vector<LeituraDosTipos> grupos = AgruparTipos(*g.getPCASP_OBJ(), tipos);
        for (const LeituraDosTipos& leitura : grupos) {
            const bool filtrar = grupos.size() > 1;
            const QString sql = RetornaSQLLancContabil(g, leitura.colunas, filtrar ? leitura.tipos.size() : 0);
            FbParametros parametros;
            if (filtrar)
                for (const QString& tipo : leitura.tipos)
                    parametros.push_back(tipo);
            FLeituras.push_back({FT.Preparar(sql).Abrir(parametros)});
            FLeituras.back().Avancar();
            g.SetSqlMemo(u"LancContabil.xml - Conta Corrente:"_s + leitura.tipos.join(u", "_s), sql);
            for (const QString& tipo : leitura.tipos)
                FLeituraDoTipo.insert(tipo, FLeituras.size() - 1);
        }
    }

    int Quantidade() const override { return static_cast<int>(FGrupos.size()); }
    bool ComProblemas() const override { return FComProblemas; }

    bool Proximo(std::span<const FbLinha>& proximas) override
    {
        std::vector<FbLinha>& linhas = FLinhasDoGrupo;
        linhas.clear();
        if (FProximo == FGrupos.size())
            return false;
        const Grupo& grupo = FGrupos[FProximo++];
        LeituraDoMes& leitura = FLeituras[FLeituraDoTipo.value(grupo.tipo)];
        for (; leitura.NoGrupo(grupo); leitura.Avancar()) {
            // Identical rows come together (same journal row): written once, as SELECT DISTINCT would.
            if (linhas.empty() || !MesmaLinha(linhas.back(), leitura.cursor.Linha()))
                linhas.push_back(leitura.cursor.Linha());
        }
        proximas = linhas;
        return true;
    }

    void Escrever(IZavXmlSaxBuilder& xml, const FbLinha& l) override
    {
        if (FG.EventLabel)
            FG.EventLabel(u"campo CONDIA_TCE.SEQUENCIA: "_s + Campo(l, "SEQUENCIA") + u", campo CONDIA_TCE.SEQ_SAGRES: "_s
                          + Campo(l, "SEQ_SAGRES"));
        EscreverLancContabil(xml, l, FTipos);
    }

private:
    TdmGerador& FG;
    FbTransacao& FT;
    TiposProjAtiv FTipos;
    std::vector<Grupo> FGrupos;
    std::size_t FProximo = 0;
    std::vector<LeituraDoMes> FLeituras;
    QHash<QString, std::size_t> FLeituraDoTipo;
    std::vector<FbLinha> FLinhasDoGrupo;  // the rows of the record Proximo returned last
    bool FComProblemas = false;
};

} // namespace

void EscreverLancContabil(IZavXmlSaxBuilder& xml, const FbLinha& l, const TiposProjAtiv& tipos)
{
    Tag(xml, u"cnpj"_s, ToReplace(Campo(l, "CGC")));
    Tag(xml, u"num"_s, Ret(u"N"_s, Campo(l, "SEQ_SAGRES"), 16));
    Tag(xml, u"data"_s, Ret(u"D"_s, Campo(l, "DATAE"), 10));
    Tag(xml, u"cod"_s, Campo(l, "BALCO").left(9));
    PreencheTagContaCorrente(xml, l, tipos);
    Tag(xml, u"tipo"_s, Campo(l, "TIPO"));
    Tag(xml, u"his"_s, Campo(l, "DISCRI"));
    Tag(xml, u"val"_s, Ret(u"V"_s, Campo(l, "VALOR"), 16));
    Tag(xml, u"est"_s, Campo(l, "ESTORNO"));
    const QString isf = Campo(l, "ISF");
    if (isf == u"P" || isf == u"F")
        Tag(xml, u"asf"_s, isf);
    Tag(xml, u"manual"_s, Campo(l, "MANUAL"));
}

QString MovFiltroDoMes(const QString& Mes)
{
    if (Mes == u"01")
        return u" AND CONDIA_TCE.IE >= 2 AND CONDIA_TCE.IE < 30 "_s;
    if (Mes < u"12")
        return u" AND CONDIA_TCE.IE > 2 AND CONDIA_TCE.IE < 30 "_s;
    return u" AND CONDIA_TCE.IE > 2 "_s;
}

QString SqlGruposLancContabil(const TdmGerador& g)
{
    return u"SELECT DISTINCT CONDIA_TCE.SEQ_SAGRES, "_s + kTipoContaCorrente
        + u" AS ESPECIFIC FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "_s
          u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG WHERE     "_s
        + FiltroDoMes(g) + u"AND (NOT CONDIA_TCE.SEQ_SAGRES IS NULL) "_s + g.MovFiltro + u" "_s + g.FiltroEmpresa + u" "_s
        + u"ORDER by 1, 2"_s;
}

QString ColunasLancContabil(const IPCASP& pcasp, const QString& ATipoContaCorrente)
{
    return u"SELECT DISTINCT "_s + kColunasComuns + CamposDoTipo(pcasp, ATipoContaCorrente) + kJuncoes;
}

QString RetornaSQLLancContabil(const TdmGerador& g, const QStringList& colunas, qsizetype tiposFiltrados)
{
    QString sql = u"SELECT "_s + kColunasComuns + u" "_s + colunas.join(u", "_s) + u" "_s + kJuncoes + u"WHERE "_s + FiltroDoMes(g)
        + u" AND (NOT CONDIA_TCE.BALCO IS NULL) "_s + u" AND (NOT CONDIA_TCE.SEQ_SAGRES IS NULL) "_s;
    if (tiposFiltrados > 0) {
        QStringList marcas;
        for (qsizetype i = 0; i < tiposFiltrados; ++i)
            marcas << u"?"_s;
        sql += u" AND "_s + kTipoContaCorrente + u" IN ("_s + marcas.join(u", "_s) + u") "_s;
    }
    return sql + g.MovFiltro + g.FiltroEmpresa + u" ORDER BY CONDIA_TCE.SEQ_SAGRES, "_s + kTipoContaCorrente + u", CONDIA_TCE.SEQUENCIA"_s;
}

DefinicaoArquivo ArquivoLancContabil()
{
    DefinicaoArquivo a;
    a.tipo = u"LancContabil"_s;
    a.titulo = u"LANÇAMENTOS CONTÁBEIS"_s;
    a.elemento = u"LancContabil"_s;
    a.preparar = [](TdmGerador& g) {
        g.MovFiltro = MovFiltroDoMes(g.FiltroTela.Mes);
        const QString ini = g.FiltroTela.DtIni, fim = g.FiltroTela.DtFim, filtro = g.FiltroEmpresa;
        const NumeracaoSagres feita = AcertaSequenciaSAGRES(g.Banco(), ini, fim, filtro, [&g] { g.Aguardando(); });
        // The file carries this run's numbers: another renumbering in between is undone by numbering again.
        g.ConfirmarNaLeitura([=](FbTransacao& leitura) { return NumeracaoConfere(leitura, ini, fim, filtro, feita); });
        return false;
    };
    a.validar = ValidarLancContabil;
    a.fonte = [](TdmGerador& g) -> std::unique_ptr<FonteRegistros> { return std::make_unique<FonteLancContabil>(g); };
    const QStringList simNao{u"S"_s, u"N"_s};
    a.layout = {{layout::Cnpj(), layout::Digitos(u"num"_s, 16), layout::Data(u"data"_s, PeriodoData::Mes), layout::Digitos(u"cod"_s, 9),
                 layout::Texto(u"ccc"_s, true), layout::Codigo(u"tipo"_s, {u"01"_s, u"02"_s, u"00"_s}), layout::Texto(u"his"_s),
                 layout::Valor(u"val"_s), layout::Codigo(u"est"_s, simNao), layout::Codigo(u"asf"_s, {u"P"_s, u"F"_s}, true),
                 layout::Codigo(u"manual"_s, simNao)},
                {u"num"_s, u"cod"_s}};
    return a;
}

QString NumeroDoLancamento()
{
    return u"num"_s;
}

} // namespace tcero
