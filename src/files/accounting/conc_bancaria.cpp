#include "files/accounting/conc_bancaria.h"

#include "db/FbConexao.h"
#include "db/codigo_tce.h"
#include "db/concorrencia.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "files/registro.h"
#include "format/arredonda.h"
#include "format/datas.h"
#include "format/mensagens.h"
#include "format/moeda.h"
#include "format/ret.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

// The wait window of the rebuild carries the same label as the renumbering's.
const QString kRotuloAguarde = u"Gerando Sequência TCE"_s;
const QString kTipoErro = u"CONCBANCARIA.XML"_s;
constexpr int kSeqConcBancaria = 5;

bool SoDigitos(const QString& texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// ---- values of the inserts ------------------------------------------------------------------

FbValor Texto(const FbLinha& l, const char* coluna)
{
    if (l.nulo(QString::fromLatin1(coluna)))
        return {};
    return Campo(l, coluna);
}

FbValor Inteiro(const FbLinha& l, const char* coluna)
{
    const QString valor = Campo(l, coluna).trimmed();
    if (valor.isEmpty())
        return {};
    return qint64(ToInteger(valor));
}

FbValor Data(const FbLinha& l, const char* coluna)
{
    const QString valor = Campo(l, coluna);
    if (valor.trimmed().isEmpty())
        return {};
    return TextoParaData(valor.left(10));
}

/// The item's amount: its debit when positive, otherwise its credit, rounded to cents.
Moeda Valor(const FbLinha& l)
{
    const Moeda debito = Moeda::DeTexto(Campo(l, "DEBIT"));
    const Moeda valor = debito > Moeda() ? debito : Moeda::DeTexto(Campo(l, "CREDI"));
    return Moeda::DeTexto(arredonda2(static_cast<double>(valor.dezMilesimos()) / 10000.0, 2));
}

// ---- refused inserts ------------------------------------------------------------------------

/// Runs one insert. An item the database refuses for itself becomes a data problem (kept in
/// `recusados`, logged once the rebuild has committed). A conflict with another transaction, a
/// duplicate number included the first time (the court code's rows were all deleted first, while
/// its entities are held: a number that exists anyway was written by another transaction; met
/// again after that wait, it is the data's), and the loss of the connection propagate: they end
/// the attempt.
void Inserir(FbComando& insert, const FbParametros& valores, const QString& id, const QString& erro, const QString& solucao,
             std::vector<ItemRecusado>& recusados, const Tentativa& tentativa)
{
    try {
        insert.Executar(valores);
    } catch (const DatabaseError& e) {
        if (e.falhaDaConexao() || tentativa.OutraEstacao(e))
            throw;
        recusados.push_back({id, erro, solucao + Pulo() + u"RECUSADO PELO BANCO DE DADOS: "_s + e.mensagem()});
    }
}

/// First number of a rebuild: 1 in January, otherwise one above the highest number left (the
/// court code's rows were deleted, so 1 as well).
qint64 PrimeiroNumero(TdmGerador& g, FbTransacao& t, const QString& sqlMaximo, const CodigoTce& codigo)
{
    if (g.FiltroTela.Mes == u"01")
        return 1;
    return t.Consultar(sqlMaximo, {codigo.numero}).front()[0].toLongLong();
}

/// One working table's rebuild for a court code: its statements (the delete takes the court code
/// as a number and as text, the source query as text), the problem text of a refused item, the
/// insert's values for a source row and its number, and the item's identification and description.
struct Reconstrucao {
    QString apagar;
    QString maximo;
    QString itens;
    QString inserir;
    QString erro;
    std::function<FbParametros(const FbLinha&, qint64)> valores;
    std::function<std::pair<QString, QString>(const FbLinha&)> item;
};

/// Deletes every row of the court code (whatever its date: rows a later month's run left would
/// otherwise change this month's numbers and hide its items) and inserts the source rows, numbered
/// from 1; every item advances the number and the wait window, also when the database refused it.
std::vector<ItemRecusado> Reconstruir(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde, const Reconstrucao& r,
                                      const Tentativa& tentativa)
{
    t.Executar(r.apagar, {codigo.numero, codigo.texto});
    qint64 numero = PrimeiroNumero(g, t, r.maximo, codigo);
    const std::vector<FbLinha> itens = t.Consultar(r.itens, {codigo.texto});
    FbComando insert = t.Preparar(r.inserir);
    std::vector<ItemRecusado> recusados;
    int feitos = 0;
    for (const FbLinha& l : itens) {
        const auto [id, descricao] = r.item(l);
        Inserir(insert, r.valores(l, numero), id, r.erro, descricao, recusados, tentativa);
        aguarde.Progresso(++feitos, static_cast<int>(itens.size()));
        ++numero;
    }
    return recusados;
}

// ---- CONCILIACAO_RO -------------------------------------------------------------------------

QString SqlItensConciliacao(const TdmGerador& g)
{
    return u"SELECT TABEMPRESA.EMPRESA, TABEMPRESA.CODAUDESP, TABEMPRESA.CGC AS EMPRESA_CNPJ, DC.banco, DC.agencia, DC.conta, "_s
           u"OC.reg, OC.GRUPO, OC.NOMEGRUPO, OC.ORIGEM_LANCAMENTO, "_s
           u"CASE WHEN OC.GRUPO = 1 THEN '1' WHEN OC.GRUPO = 2 THEN '2' WHEN OC.GRUPO = 4 THEN '3' WHEN OC.GRUPO = 3 THEN '4' "_s
           u"ELSE '' END AS TIPO, "_s
           u"CASE WHEN OC.tipodocfinan = 2 THEN '01' WHEN OC.tipodocfinan = 3 THEN '02' "_s
           u"WHEN TPF.CODIGO IS NOT NULL AND TPF.DESCR LIKE '%AVISO%' AND TPF.DESCR LIKE '%DÉBITO%' THEN '03' "_s
           u"WHEN OC.tipodocfinan IN (5, 6) THEN '4' WHEN OC.tipodocfinan = 1 THEN '6' "_s
           u"WHEN TPF.CODIGO IS NOT NULL AND TPF.DESCR LIKE '%AVISO%' AND TPF.DESCR LIKE '%CRÉDITO%' THEN '07' "_s
           u"ELSE '1' END AS TIPODOCFINAN, "_s
           u"CAST(OC.DTLAN AS DATE) AS DATA_OPER, OC.CHEQN, OC.NOME, DC.EMPRESA, "_s
           u"SUM(Coalesce(OC.DEBIT, 0)) AS DEBIT, SUM(Coalesce(OC.CREDI, 0)) AS CREDI, SUM(Coalesce(OC.SALDO, 0)) AS SALDO "_s
           u"FROM CONCILIA_TCE('"_s
        + g.FiltroTela.DtFim
        + u"') OC "_s
          u"INNER JOIN DESCON DC ON DC.CONTA = OC.CONTA "_s
          u"INNER JOIN CONPLA_TCE CP ON CP.BALCO = DC.BALCO_TCE "_s
          u"INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DC.EMPRESA "_s
          u"LEFT JOIN TIPO_DOC_FINANCEIRO TPF ON TPF.CODIGO = OC.TIPODOCFINAN "_s
          u"WHERE  (DC.BALCO NOT LIKE '3111%')  AND ("_s
        + SqlCodigoTceNormalizado(u"TABEMPRESA.CodAudesp"_s)
        + u" = ?)  AND (OC.GRUPO IN (1,2,3,4))  AND (OC.DTLAN <= '"_s
        + g.FiltroTela.DtFim
        + u"') "_s
          u"GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 "_s
          u"ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12 "_s;
}

const QString kInsertConciliacao =
    u"INSERT INTO CONCILIACAO_RO (ID_CONCILIACAO, EMPRESA, EMPRESA_TCE, EMPRESA_CNPJ, CONTA, TIPO_OPER, DATA_OPER, VALOR, MES, "_s
    u"DESCRICAO, ORIGEM, REG_ORIGEM, TIPODOCFINAN, NUMDOC) VALUES (:ID_CONCILIACAO, :EMPRESA, :EMPRESA_TCE, :EMPRESA_CNPJ, "_s
    u":CONTA, :TIPO_OPER, :DATA_OPER, :VALOR, :MES, :DESCRICAO, :ORIGEM, :REG_ORIGEM, :TIPODOCFINAN, :NUMDOC)"_s;

// ---- REGULARIZACAO_RO -----------------------------------------------------------------------

QString SqlItensRegularizacao(const TdmGerador& g)
{
    return u"SELECT TABEMPRESA.codaudesp, TABEMPRESA.CGC AS EMPRESA_CNPJ, A.CREDI, A.DEBIT, C.banco, C.agencia, A.conta, "_s
           u"C.empresa, B.id_conciliacao, B.tipo_oper, B.data_oper, A.dtregulariza, B.origem, B.reg_origem, B.tipodocfinan, "_s
           u"B.numdoc, B.descricao, B.valor "_s
           u"FROM REGULARIZA_TCE('01.01."_s
        + g.FiltroTela.Mexer + u"', '"_s + g.FiltroTela.DtFim
        + u"') A "_s
          u"INNER JOIN CONCILIACAO_RO B ON B.REG_ORIGEM = A.REG AND B.ORIGEM = A.ORIGEM "_s
          u"LEFT JOIN DESCON C ON C.CONTA = A.CONTA "_s
          u"LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = C.EMPRESA "_s
          u"WHERE  ("_s
        + SqlCodigoTceNormalizado(u"TABEMPRESA.CodAudesp"_s) + u" = ?)  AND (A.dtregulariza <= '"_s
        + g.FiltroTela.DtFim
        + u"') "_s
          u"GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18 "_s;
}

const QString kInsertRegularizacao =
    u"INSERT INTO REGULARIZACAO_RO (ID_REGULARIZACAO, ID_CONCILIACAO, EMPRESA, EMPRESA_TCE, EMPRESA_CNPJ, DATA_REGULARIZA, "_s
    u"ORIGEM, REG_ORIGEM) VALUES (:ID_REGULARIZACAO, :ID_CONCILIACAO, :EMPRESA, :EMPRESA_TCE, :EMPRESA_CNPJ, "_s
    u":DATA_REGULARIZA, :ORIGEM, :REG_ORIGEM)"_s;

// ---- the file -------------------------------------------------------------------------------

/// An entity with a court code, as TABEMPRESA spells it.
struct EntidadeComCodigo {
    QString empresa;
    QString grafia;
    CodigoTce codigo;
};

/// Every entity with a court code, in the order of the entity codes.
std::vector<EntidadeComCodigo> EntidadesComCodigo(FbTransacao& t)
{
    std::vector<EntidadeComCodigo> entidades;
    for (const FbLinha& l : t.Consultar(u"SELECT EMPRESA, TRIM(CODAUDESP) FROM TABEMPRESA WHERE TRIM(CODAUDESP) <> '' ORDER BY EMPRESA"_s))
        entidades.push_back({l[0], l[1], ValidarCodigoTce(l[1])});
    return entidades;
}

/// The court codes whose tables are rebuilt, each once however TABEMPRESA spells it: the run's,
/// or every court code of the database when the run covers every entity.
std::vector<CodigoTce> CodigosDaReconstrucao(TdmGerador& g, const std::vector<EntidadeComCodigo>& entidades)
{
    const QString codigo = g.FiltroTela.EdCodAudesp.trimmed();
    if (!codigo.isEmpty())
        return {ValidarCodigoTce(codigo)};
    std::vector<CodigoTce> codigos;
    for (const EntidadeComCodigo& e : entidades)
        if (std::none_of(codigos.begin(), codigos.end(), [&](const CodigoTce& c) { return c.numero == e.codigo.numero; }))
            codigos.push_back(e.codigo);
    std::sort(codigos.begin(), codigos.end(), [](const CodigoTce& a, const CodigoTce& b) { return a.numero < b.numero; });
    return codigos;
}

/// Holds the entities of the rebuilt court codes (their TABEMPRESA rows locked, in the order of
/// their codes): another workstation rebuilding or renumbering them waits.
void TravarEntidades(FbTransacao& t, const TdmGerador& g)
{
    const QString codigo = g.FiltroTela.EdCodAudesp.trimmed();
    if (codigo.isEmpty())
        t.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE TRIM(CODAUDESP) <> '' ORDER BY EMPRESA WITH LOCK"_s);
    else
        t.Consultar(u"SELECT EMPRESA FROM TABEMPRESA WHERE "_s + SqlCodigoTceNormalizado(u"CODAUDESP"_s) + u" = ? ORDER BY EMPRESA WITH LOCK"_s,
                    {CodigoTceNormalizado(codigo)});
}

/// The problems to log for court codes of the rebuild that TABEMPRESA spells in more than one
/// way ("1" and "01"): they were taken for one code.
std::vector<ItemRecusado> GrafiasDiferentes(const std::vector<CodigoTce>& codigos, const std::vector<EntidadeComCodigo>& entidades)
{
    std::vector<ItemRecusado> avisos;
    for (const CodigoTce& c : codigos) {
        QStringList grafias, descricao;
        for (const EntidadeComCodigo& e : entidades) {
            if (e.codigo.numero != c.numero)
                continue;
            if (!grafias.contains(e.grafia))
                grafias << e.grafia;
            descricao << u"ENTIDADE %1: \"%2\""_s.arg(e.empresa, e.grafia);
        }
        if (grafias.size() > 1)
            avisos.push_back({c.texto, u"CÓDIGO TCE RO ESCRITO DE FORMAS DIFERENTES NAS ENTIDADES"_s,
                              u"AS ENTIDADES TÊM O MESMO CÓDIGO TCE RO ESCRITO DE FORMAS DIFERENTES E FORAM TRATADAS COMO UM SÓ CÓDIGO ("_s
                                  + c.texto + u"). PADRONIZE O CÓDIGO NO CADASTRO DE ENTIDADES."_s + Pulo() + descricao.join(Pulo())});
    }
    return avisos;
}

/// What the run's reading must find of the rebuild: the court codes, each one's entities, and
/// the count, numbers, origins, amounts and month of its rows in both tables.
QString ImpressaoDasTabelas(FbTransacao& t, const std::vector<CodigoTce>& codigos)
{
    QStringList partes;
    const auto linha = [&t](const QString& sql, const FbParametros& p) {
        QStringList valores;
        for (const FbLinha& l : t.Consultar(sql, p))
            for (int i = 0; i < l.count(); ++i)
                valores << l[i];
        return valores.join(u',');
    };
    for (const CodigoTce& c : codigos) {
        partes << c.texto
               << linha(u"SELECT EMPRESA FROM TABEMPRESA WHERE "_s + SqlCodigoTceNormalizado(u"CODAUDESP"_s) + u" = ? ORDER BY EMPRESA"_s,
                        {c.texto})
               << linha(u"SELECT COUNT(*), SUM(ID_CONCILIACAO), SUM(REG_ORIGEM), SUM(VALOR), MIN(MES), MAX(MES) FROM CONCILIACAO_RO "_s
                        u"WHERE EMPRESA_TCE = ?"_s,
                        {c.numero})
               << linha(u"SELECT COUNT(*), SUM(ID_REGULARIZACAO), SUM(ID_CONCILIACAO), SUM(REG_ORIGEM), MAX(DATA_REGULARIZA) "_s
                        u"FROM REGULARIZACAO_RO WHERE EMPRESA_TCE = ?"_s,
                        {c.numero});
    }
    return partes.join(u';');
}

/// Rebuilds both working tables for the run's court codes in one transaction, holding their
/// entities; when another workstation meets the same rows, the rebuild is undone and done again.
/// The items refused are logged once it committed; the run's reading then checks that it finds
/// the tables as this rebuild left them.
bool ReconstruirTabelas(TdmGerador& g)
{
    if (!SoDigitos(g.FiltroTela.Mexer) || g.FiltroTela.Mexer.size() != 4)
        throw ConversionError(u"Exercício inválido: \"%1\" (informe quatro dígitos)."_s.arg(g.FiltroTela.Mexer));
    if (const QString codigo = g.FiltroTela.EdCodAudesp.trimmed(); !codigo.isEmpty())
        ValidarCodigoTce(codigo);
    Aguarde aguarde(kRotuloAguarde);
    const EsperaPorOutraEstacao espera{u"a reconstrução da conciliação bancária"_s, [&] {
                                           aguarde.Rotulo(kAguardandoOutraEstacao);
                                           g.Aguardando();
                                       }};
    std::vector<ItemRecusado> recusados, grafias;
    std::vector<CodigoTce> codigos;
    QString impressao;
    ExecutarAguardandoOutrasEstacoes(g.Banco(), OpcoesTransacao::Isolamento::Instantaneo, espera, [&](FbTransacao& t, const Tentativa& tentativa) {
        recusados.clear();
        TravarEntidades(t, g);
        if (tentativa.numero > 1)
            aguarde.Rotulo(kRotuloAguarde);  // the other workstation is done
        const std::vector<EntidadeComCodigo> entidades = EntidadesComCodigo(t);
        codigos = CodigosDaReconstrucao(g, entidades);
        grafias = GrafiasDiferentes(codigos, entidades);
        for (const CodigoTce& codigo : codigos)
            for (ItemRecusado& r : GeraConciliacaoMes(g, t, codigo, aguarde, tentativa))
                recusados.push_back(std::move(r));
        for (const CodigoTce& codigo : codigos)
            for (ItemRecusado& r : GeraRegularizacaoMes(g, t, codigo, aguarde, tentativa))
                recusados.push_back(std::move(r));
        impressao = ImpressaoDasTabelas(t, codigos);
    });
    for (const ItemRecusado& r : grafias)
        g.EscreveErro(kSeqConcBancaria, kTipoErro, r.id, r.erro, r.solucao);
    for (const ItemRecusado& r : recusados)
        g.EscreveErro(kSeqConcBancaria, kTipoErro, r.id, r.erro, r.solucao);
    g.ConfirmarNaLeitura([codigos, impressao](FbTransacao& leitura) { return ImpressaoDasTabelas(leitura, codigos) == impressao; });
    return !recusados.empty();
}

QString SqlConcBancaria(const TdmGerador& g)
{
    return u"SELECT tabempresa.EMPRESA, A.EMPRESA_CNPJ,         B.banco,         B.agencia,         A.conta,         A.id_conciliacao,"_s
           u"         A.tipo_oper,         A.data_oper,         CAST(NULL AS DATE) AS DATA_REGULARIZA,         A.valor,"_s
           u"         A.tipodocfinan,         A.numdoc,         A.descricao "_s
           u"FROM conciliacao_ro A LEFT JOIN descon B ON B.conta = A.conta LEFT JOIN tabempresa ON tabempresa.empresa = A.empresa "_s
           u"WHERE A.DATA_OPER <= '"_s
        + g.FiltroTela.DtFim + u"' "_s
        // Regularised means: by its own regularisation (origin, entity, court code) by the month's end.
        + u"  AND NOT EXISTS (SELECT 1 FROM REGULARIZACAO_RO Z WHERE Z.REG_ORIGEM = A.REG_ORIGEM AND Z.ORIGEM = A.ORIGEM "_s
          u"AND Z.EMPRESA = A.EMPRESA AND Z.EMPRESA_TCE = A.EMPRESA_TCE AND Z.DATA_REGULARIZA <= '"_s
        + g.FiltroTela.DtFim + u"') "_s + u" "_s + g.FiltroEmpresa
        // In the order the rebuild numbered them: without it the engine returns the rows as they
        // lie in the table, which rebuilds by other workstations reshuffle.
        + u" ORDER BY A.EMPRESA_TCE, A.ID_CONCILIACAO"_s;
}

void EscreverConcBancaria(IZavXmlSaxBuilder& xml, const FbLinha& l)
{
    const QString N = u"N"_s;
    Tag(xml, u"cnpj"_s, ToReplace(Campo(l, "EMPRESA_CNPJ")));
    Tag(xml, u"banco"_s, Ret(N, Campo(l, "banco"), 4));
    Tag(xml, u"ag"_s, Ret(N, Campo(l, "agencia"), 6));
    Tag(xml, u"conta"_s, Campo(l, "conta"));
    Tag(xml, u"conc"_s, Ret(N, Campo(l, "id_conciliacao"), 4));
    Tag(xml, u"tipo"_s, Ret(N, Campo(l, "tipo_oper"), 2));
    Tag(xml, u"dataop"_s, Ret(u"D"_s, Campo(l, "data_oper"), 10));
    Tag(xml, u"val"_s, Ret(u"V"_s, Campo(l, "valor"), 16));
    Tag(xml, u"doc"_s, Ret(N, Campo(l, "tipodocfinan"), 2));
    Tag(xml, u"num"_s, Campo(l, "numdoc"));
    Tag(xml, u"op"_s, Campo(l, "descricao"));
}

} // namespace

CodigoTce ValidarCodigoTce(const QString& codigo)
{
    const QString texto = codigo.trimmed();
    bool ok = SoDigitos(texto) && texto.size() <= 10;
    const qint64 numero = ok ? texto.toLongLong(&ok) : 0;
    if (!ok || numero < 1 || numero > std::numeric_limits<qint32>::max())
        throw ConversionError(u"Código TCE RO inválido: \"%1\" (a conciliação bancária precisa de um número inteiro positivo)."_s.arg(texto));
    return {QString::number(numero), numero};
}

std::vector<ItemRecusado> GeraConciliacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde, const Tentativa& tentativa)
{
    const Reconstrucao conciliacao{
        u"DELETE FROM CONCILIACAO_RO CS WHERE CS.EMPRESA_TCE = ? "_s
        u"  OR CS.EMPRESA IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE "_s + SqlCodigoTceNormalizado(u"Z.CODAUDESP"_s) + u" = ?)"_s,
        u"SELECT COALESCE(MAX(CS.ID_CONCILIACAO), 0) + 1 AS LANC FROM CONCILIACAO_RO CS WHERE cs.EMPRESA_TCE = :Empresa_TCE "_s,
        SqlItensConciliacao(g),
        kInsertConciliacao,
        u"ITEM DA CONCILIAÇÃO BANCÁRIA NÃO GRAVADO"_s,
        [&g](const FbLinha& l, qint64 numero) {
            return FbParametros{numero, Inteiro(l, "EMPRESA"), Inteiro(l, "CODAUDESP"), Texto(l, "EMPRESA_CNPJ"), Texto(l, "CONTA"),
                                Texto(l, "TIPO"), Data(l, "DATA_OPER"), Valor(l), g.FiltroTela.Mes, Texto(l, "NOME"),
                                Texto(l, "ORIGEM_LANCAMENTO"), Inteiro(l, "REG"), Inteiro(l, "TIPODOCFINAN"), Texto(l, "CHEQN")};
        },
        [](const FbLinha& l) {
            return std::pair{Campo(l, "REG"), u"CONCILIAÇÃO BANCÁRIA: CONTA "_s + Campo(l, "CONTA") + u" REGISTRO "_s + Campo(l, "REG")
                                                 + u" DATA "_s + Campo(l, "DATA_OPER") + u" ENTIDADE "_s + Campo(l, "EMPRESA")};
        }};
    return Reconstruir(g, t, codigo, aguarde, conciliacao, tentativa);
}

std::vector<ItemRecusado> GeraRegularizacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde,
                                               const Tentativa& tentativa)
{
    const Reconstrucao regularizacao{
        u"DELETE FROM REGULARIZACAO_RO R WHERE R.EMPRESA_TCE = ? "_s
        u"  OR R.EMPRESA IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE "_s + SqlCodigoTceNormalizado(u"Z.CODAUDESP"_s) + u" = ?)"_s,
        u"SELECT COALESCE(MAX(R.ID_REGULARIZACAO), 0) + 1 AS LANC FROM REGULARIZACAO_RO R WHERE R.EMPRESA_TCE = :Empresa_TCE "_s,
        SqlItensRegularizacao(g),
        kInsertRegularizacao,
        u"REGULARIZAÇÃO DA CONCILIAÇÃO BANCÁRIA NÃO GRAVADA"_s,
        [](const FbLinha& l, qint64 numero) {
            return FbParametros{numero, Inteiro(l, "ID_CONCILIACAO"), Inteiro(l, "EMPRESA"), Inteiro(l, "CODAUDESP"),
                                Texto(l, "EMPRESA_CNPJ"), Data(l, "DTREGULARIZA"), Texto(l, "ORIGEM"), Inteiro(l, "REG_ORIGEM")};
        },
        [](const FbLinha& l) {
            return std::pair{Campo(l, "REG_ORIGEM"), u"REGULARIZAÇÃO DA CONCILIAÇÃO BANCÁRIA: CONTA "_s + Campo(l, "CONTA")
                                                        + u" REGISTRO "_s + Campo(l, "REG_ORIGEM") + u" REGULARIZADO EM "_s
                                                        + Campo(l, "DTREGULARIZA") + u" ENTIDADE "_s + Campo(l, "EMPRESA")};
        }};
    return Reconstruir(g, t, codigo, aguarde, regularizacao, tentativa);
}

DefinicaoArquivo ArquivoConcBancaria()
{
    DefinicaoArquivo a;
    a.tipo = u"ConcBancaria"_s;
    a.titulo = u"CONCILIAÇÃO BANCÁRIA"_s;
    a.elemento = u"ConcBancaria"_s;
    a.preparar = ReconstruirTabelas;
    a.sql = SqlConcBancaria;
    a.escrever = EscreverConcBancaria;
    a.layout = {{layout::Cnpj(), layout::Digitos(u"banco"_s, 4), layout::Digitos(u"ag"_s, 6), layout::Texto(u"conta"_s),
                 layout::Digitos(u"conc"_s, 4), layout::Digitos(u"tipo"_s, 2), layout::Data(u"dataop"_s, PeriodoData::AteFimDoMes),
                 layout::Valor(u"val"_s), layout::Digitos(u"doc"_s, 2), layout::Texto(u"num"_s), layout::Texto(u"op"_s)},
                {u"conc"_s, u"conta"_s}};
    return a;
}

QStringList IdentidadeConcBancaria()
{
    return {u"cnpj"_s, u"banco"_s, u"ag"_s, u"conta"_s, u"tipo"_s, u"dataop"_s, u"doc"_s, u"num"_s, u"op"_s};
}

QString NumeroDoItemDaConciliacao()
{
    return u"conc"_s;
}

} // namespace tcero
