#include "balance/TDmBalanceteAUDESP.h"

#include "accounts/mascara.h"
#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "db/TCadCli.h"
#include "db/concorrencia.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "format/datas.h"
#include "format/mensagens.h"
#include "format/moeda.h"
#include "format/ret.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

TDmBalanceteAUDESP* gBalancete = nullptr;

const QString kPlanoDesatualizado =
    u"É necessário atualizar o plano de contas! Entre no módulo de prestação de contas Audesp, no menu plano de contas, "_s
    u"opção atualizar plano, e efetue a atualização! "_s;

const QString kInsert = u"INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "_s
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;

// Columns of the balance queries.
constexpr int kBalco = 0, kUg = 1, kIsf = 2, kCredi = 3, kDebit = 4, kSaldo = 5;

/// Key of a stored balance row: account, entity, indicator.
struct ChaveSaldo {
    QString BALCO;
    qint64 UG = 0;
    QString ISF;
    bool operator<(const ChaveSaldo& o) const { return std::tie(BALCO, UG, ISF) < std::tie(o.BALCO, o.UG, o.ISF); }
};

/// One stored balance row being computed. SALDO_INICIAL is set by the opening pass; a row the
/// movement pass creates starts from zero.
struct Saldo {
    bool temSaldoInicial = false;
    Moeda SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL;
};

/// The working set: the month's rows of the entity, found by their key.
using ConjuntoDeSaldos = std::map<ChaveSaldo, Saldo>;

Moeda Valor(const FbLinha& l, int coluna)
{
    return l[coluna].isEmpty() ? Moeda() : Moeda::DeTexto(l[coluna]);
}

/// SALDO_INICIAL + DEBIT - CREDI. Throws ConversionError when it does not fit.
Moeda SaldoFinal(const ChaveSaldo& chave, const Saldo& s)
{
    std::int64_t soma = 0;
    if (__builtin_add_overflow(s.SALDO_INICIAL.dezMilesimos(), s.DEBIT.dezMilesimos(), &soma)
        || __builtin_sub_overflow(soma, s.CREDI.dezMilesimos(), &soma))
        throw ConversionError(u"Saldo final da conta %1 (entidade %2) grande demais para ser guardado."_s.arg(chave.BALCO).arg(chave.UG));
    return Moeda::DeDezMilesimos(soma);
}

int Exercicio(const TCadCli& cadcli)
{
    try {
        return ToInteger(cadcli.Exercicio().trimmed());
    } catch (const ConversionError&) {
        throw ConversionError(u"Exercício inválido nos parâmetros do cliente (CADCLI): \"%1\"."_s.arg(cadcli.Exercicio()));
    }
}

QString Data(int mes, int dia, int ano)
{
    return u"%1/%2/%3"_s.arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

bool PlanoDesatualizado(FbTransacao& t)
{
    return t.Consultar(u"select COUNT(BALCO) QUANTOS from conpla_tce WHERE N1 IS NULL"_s).front()[0].toLongLong() > 0;
}

/// Runs one pass's query and hands every row with an account to `aplicar`, with the working row
/// of its key (created when missing). A blank indicator is "-".
template <typename Aplicar>
void Percorrer(FbTransacao& t, const QString& sql, const FbParametros& parametros, ConjuntoDeSaldos& saldos, Aplicar aplicar)
{
    FbComando consulta = t.Preparar(sql);
    for (FbCursor cursor = consulta.Abrir(parametros); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        if (l[kBalco].isEmpty())
            continue;
        const QString isf = l[kIsf].trimmed().isEmpty() ? u"-"_s : l[kIsf];
        const ChaveSaldo chave{l[kBalco], l[kUg].toLongLong(), isf};
        aplicar(chave, saldos[chave], l);
    }
}

/// Opening pass: every row sets its key's opening and closing balance; a second row of the same
/// key replaces the first.
void PassoAbertura(FbTransacao& t, const QString& sql, const FbParametros& parametros, ConjuntoDeSaldos& saldos)
{
    Percorrer(t, sql, parametros, saldos, [](const ChaveSaldo&, Saldo& s, const FbLinha& l) {
        s.temSaldoInicial = true;
        s.SALDO_INICIAL = Valor(l, kSaldo);
        s.SALDO_FINAL = s.SALDO_INICIAL;
        s.CREDI = Moeda();
        s.DEBIT = Moeda();
    });
}

/// Movement pass: every row sets its key's credits and debits (replacing, not adding) and the
/// closing balance from the opening one (zero for a row without opening balance).
void PassoMovimento(FbTransacao& t, const QString& sql, const FbParametros& parametros, ConjuntoDeSaldos& saldos)
{
    Percorrer(t, sql, parametros, saldos, [](const ChaveSaldo& chave, Saldo& s, const FbLinha& l) {
        if (!s.temSaldoInicial) {
            s.temSaldoInicial = true;
            s.SALDO_INICIAL = Moeda();
        }
        s.CREDI = Valor(l, kCredi);
        s.DEBIT = Valor(l, kDebit);
        s.SALDO_FINAL = SaldoFinal(chave, s);
    });
}

/// Writes the working set with one insert executed in batches; the wait window advances after
/// each batch. Returns the database's message of every row it refused for itself (left out). A
/// conflict with another transaction is not a refusal: it ends the write (and the attempt).
std::vector<QString> Gravar(FbTransacao& t, int MES, const ConjuntoDeSaldos& saldos, Aguarde& aguarde)
{
    std::vector<QString> recusas;
    if (saldos.empty())
        return recusas;
    FbComando insert = t.Preparar(kInsert);
    const int total = static_cast<int>(saldos.size());
    int gravadas = 0;
    std::vector<FbParametros> lote;
    lote.reserve(kLoteBalancete);
    for (auto it = saldos.begin(); it != saldos.end();) {
        lote.clear();
        for (; it != saldos.end() && lote.size() < static_cast<std::size_t>(kLoteBalancete); ++it) {
            const auto& [chave, s] = *it;
            lote.push_back({qint64(MES), chave.UG, chave.BALCO, chave.ISF, s.SALDO_INICIAL, s.CREDI, s.DEBIT, s.SALDO_FINAL});
        }
        insert.ExecutarLote(lote, [&recusas](std::size_t, const DatabaseError& e) {
            // The month's rows were deleted first while the entity is held: a key that exists
            // anyway was inserted by another transaction.
            if (ConflitoComOutraTransacao(e))
                throw e;
            recusas.push_back(e.mensagem());
        });
        gravadas += static_cast<int>(lote.size());
        aguarde.Progresso(gravadas, total);
    }
    return recusas;
}

void MostrarRecusa(const QString& mensagem)
{
    uniShowMessage(u"Atenção: O seguinte erro ocorreu: "_s + Pulo() + Pulo() + mensagem + Pulo() + Pulo() + u"Operação Cancelada !!!"_s,
                   TMsgDlgType::mtInformation);
}

} // namespace

PeriodoBalancete PeriodoDoBalancete(int MES, int ANO)
{
    if (MES < 0 || MES > 12)
        throw ConversionError(u"Período do balancete inválido: %1 (de 0 a 12)."_s.arg(MES));
    if (ANO < 1 || ANO > 9999)
        throw ConversionError(u"Exercício inválido: %1."_s.arg(ANO));
    if (MES == 0)
        return {Data(1, 1, ANO), Data(1, 1, ANO)};
    if (MES == 1)
        return {Data(1, 2, ANO), Data(1, 31, ANO)};
    const int ultimo = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(MES), static_cast<std::uint16_t>(ANO));
    return {Data(MES, 1, ANO), Data(MES, ultimo, ANO)};
}

QString SqlSaldosBalancete(int niveis, const QString& condicaoData)
{
    const QString isf = u"CASE WHEN C.TIPO = 'S' THEN '-' ELSE COALESCE(D.ISF, A.IDENTIFICADOR_SUP_FINAN) END"_s;
    QStringList colunas;
    for (int i = 1; i <= niveis; ++i)
        colunas << u"N%1"_s.arg(i);
    colunas << u"BALCO"_s;
    QStringList membros;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QString& x = colunas[i];
        const bool apelido = i == 0 || i == colunas.size() - 1;
        membros << u"SELECT A."_s + x + (apelido ? u" BALCO"_s : QString()) + u", UG, "_s + isf
                       + u" ISF, SUM(D.CREDI) CREDI, SUM(D.DEBIT) DEBIT, SUM(D.DEBIT) - SUM(D.CREDI) SALDO "_s
                         u"FROM (SELECT B.BALCO, UG, B.ISF, SUM(B.CREDI) CREDI, SUM(B.DEBIT) DEBIT, SUM(B.DEBIT) - SUM(B.CREDI) SALDO "_s
                         u"FROM CONDIA_TCE B WHERE B.UG= ? AND "_s
                       + condicaoData + u" AND IE<32 GROUP BY 1,2,3) D "_s
                       + u"INNER JOIN CONPLA_TCE A ON D.BALCO = A.BALCO INNER JOIN CONPLA_TCE C ON C.BALCO = A."_s + x
                       + u" GROUP BY A."_s + x + u", "_s + isf + u", UG"_s;
    }
    return membros.join(u" UNION "_s);
}

qint64 ValidarEntidadeBalancete(const QString& ENTIDADE)
{
    try {
        return ToInteger(ENTIDADE.trimmed());
    } catch (const ConversionError&) {
        throw ConversionError(u"Código de entidade inválido: \"%1\" (o cálculo do balancete precisa de um número inteiro)."_s.arg(ENTIDADE));
    }
}

TDmBalanceteAUDESP* DmBalanceteAUDESP()
{
    return gBalancete;
}

TDmBalanceteAUDESP::TDmBalanceteAUDESP(ConexaoGerenciada& conexao, const TCadCli& cadcli) : FConexao(conexao), FCadCli(cadcli)
{
    gBalancete = this;
}

TDmBalanceteAUDESP::~TDmBalanceteAUDESP()
{
    if (gBalancete == this)
        gBalancete = nullptr;
}

FbConexao& TDmBalanceteAUDESP::Banco()
{
    return FConexao.Banco();
}

bool TDmBalanceteAUDESP::CALCULA_BALANCETE(int MES, int TIPO, const QString& ENTIDADE, const std::function<void()>& aguardando)
{
    if (TIPO != 0)
        throw TceroError(u"Escopo %1 do cálculo do balancete não existe: só o escopo 0 (uma entidade)."_s.arg(TIPO));
    const qint64 entidade = ValidarEntidadeBalancete(ENTIDADE);
    const PeriodoBalancete periodo = PeriodoDoBalancete(MES, Exercicio(FCadCli));
    const QString rotulo = u"Aguarde um Momento..."_s;
    Aguarde aguarde(rotulo);
    const EsperaPorOutraEstacao espera{u"o cálculo do balancete da entidade %1"_s.arg(entidade), [&] {
                                           aguarde.Rotulo(kAguardandoOutraEstacao);
                                           if (aguardando)
                                               aguardando();
                                       }};
    bool planoDesatualizado = false;
    std::vector<QString> recusas;
    // The delete and both passes' rows commit together, or nothing changes. A snapshot: both
    // passes read the same journal. The entity's row is held first, so two workstations computing
    // the same entity take turns instead of writing over each other's rows.
    ExecutarAguardandoOutrasEstacoes(Banco(), OpcoesTransacao::Isolamento::Instantaneo, espera, [&](FbTransacao& t, int tentativa) {
        planoDesatualizado = PlanoDesatualizado(t);
        if (planoDesatualizado) {
            t.Rollback();
            return;
        }
        t.Executar(u"SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ? WITH LOCK"_s, {entidade});
        if (tentativa > 1)
            aguarde.Rotulo(rotulo);  // the other workstation is done
        t.Executar(u"DELETE FROM conpla_tce_mes where mes=? and UG= ?"_s, {qint64(MES), entidade});
        const int niveis = std::max(GET_NIVEL(), 0);
        const FbParametros porMembro(static_cast<std::size_t>(niveis) + 1, FbValor{entidade});  // one per UNION member
        ConjuntoDeSaldos saldos;
        PassoAbertura(t, SqlSaldosBalancete(niveis, u"B.DATAE<'"_s + periodo.INICIO + u"'"_s), porMembro, saldos);
        PassoMovimento(t, SqlSaldosBalancete(niveis, u"B.DATAE>='"_s + periodo.INICIO + u"' AND B.DATAE<='"_s + periodo.FIM + u"'"_s),
                       porMembro, saldos);
        recusas = Gravar(t, MES, saldos, aguarde);
    });
    if (planoDesatualizado) {
        uniShowMessage(kPlanoDesatualizado, TMsgDlgType::mtInformation);
        return true;
    }
    // Shown after the commit, so no message box waits while the month's rows are held.
    for (const QString& recusa : recusas)
        MostrarRecusa(recusa);
    return true;
}

} // namespace tcero
