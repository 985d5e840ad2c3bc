/*
 * Runs work in a write transaction and repeats it from the start while it fails on a conflict with
 * another transaction, until it commits or a deadline passes. The Firebird codes in the error
 * decide whether a failure counts as a conflict. Deadlines form a stack per thread through
 * tPrazoAtual, so each one must be destroyed on the thread that created it, in reverse order of
 * creation.
 */
#include "db/concorrencia.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::int64_t kDeadlock = 335544336;
constexpr std::int64_t kConflitoDeAtualizacao = 335544451;
constexpr std::int64_t kConflitoDeTrava = 335544345;
constexpr std::int64_t kTempoDeTravaEsgotado = 335544510;
constexpr std::int64_t kViolacaoDeChaveUnica = 335544665;
constexpr std::int64_t kValorDuplicado = 335544349;

/// Rolls back what the attempt did; a transaction the failure already ended, or a connection that
/// is gone, has nothing left to undo here.
void Desfazer(FbTransacao& t) noexcept
{
    try {
        if (t.ativa())
            t.Rollback();
    } catch (...) {
    }
}

/// A short pause of random length, so two workstations that met do not meet again in step.
void PausaCurta()
{
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(10, 100)));
}

QString MensagemEsgotada(const EsperaPorOutraEstacao& espera, int segundos, const DatabaseError& motivo)
{
    const QString operacao = espera.operacao.isEmpty() ? u"a operação"_s : espera.operacao;
    // Both texts go into one arg call, so a percent mark inside the first is not taken for a
    // placeholder.
    return u"Outra estação está usando os mesmos dados há mais de %1 segundo(s) (gerando a remessa ou alterando a entidade): "_s
               u"não foi possível concluir %2, e nada foi alterado.\rTente novamente quando a outra estação terminar.\rMotivo: %3"_s
        .arg(segundos)
        .arg(operacao, motivo.mensagem());
}

} // namespace

bool ChaveDuplicada(const DatabaseError& e)
{
    return e.temCodigo(kViolacaoDeChaveUnica) || e.temCodigo(kValorDuplicado);
}

bool ConflitoComOutraTransacao(const DatabaseError& e)
{
    return e.temCodigo(kDeadlock) || e.temCodigo(kConflitoDeAtualizacao) || e.temCodigo(kConflitoDeTrava)
        || e.temCodigo(kTempoDeTravaEsgotado) || ChaveDuplicada(e);
}

bool Tentativa::OutraEstacao(const DatabaseError& e) const
{
    return ConflitoComOutraTransacao(e) && !(chaveDuplicadaAntes && ChaveDuplicada(e));
}

namespace {

thread_local PrazoDeEspera* tPrazoAtual = nullptr;

qint64 AgoraMs()
{
    static const QElapsedTimer relogio = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    return relogio.elapsed();
}

} // namespace

PrazoDeEspera::PrazoDeEspera(int segundos) : FSegundos(std::max(segundos, 0)), FAnterior(tPrazoAtual)
{
    tPrazoAtual = this;
}

PrazoDeEspera::~PrazoDeEspera()
{
    tPrazoAtual = FAnterior;
}

bool PrazoDeEspera::Esperar()
{
    // The first call starts the clock: with 30 seconds it returns true, and calls return false
    // from 30000 ms after it. With 0 seconds even the first returns false.
    if (FInicio < 0)
        FInicio = AgoraMs();
    return AgoraMs() - FInicio < qint64(FSegundos) * 1000;
}

PrazoDeEspera* PrazoDeEspera::Atual()
{
    return tPrazoAtual;
}

void ExecutarAguardandoOutrasEstacoes(FbConexao& banco, OpcoesTransacao::Isolamento isolamento, const EsperaPorOutraEstacao& espera,
                                      const std::function<void(FbTransacao& t, const Tentativa& tentativa)>& trabalho)
{
    // Outside a run, the work's own deadline, counted from its first conflict.
    std::optional<PrazoDeEspera> proprio;
    PrazoDeEspera* prazo = PrazoDeEspera::Atual();
    // Constructing it also registers it for the thread, so calls nested inside trabalho share this
    // deadline.
    if (!prazo)
        prazo = &proprio.emplace(banco.esperaMaxima());
    const int limite = prazo->segundos();
    // With a limit of 3, a request for 5 seconds per attempt becomes 3; a limit of 0 gives 0.
    const OpcoesTransacao opcoes{isolamento, std::min(std::max(espera.esperaPorTentativa, 1), std::max(limite, 0))};
    for (Tentativa tentativa;; ++tentativa.numero) {
        FbTransacao t = banco.Transacao(opcoes);
        try {
            trabalho(t, tentativa);
            // Inside the try, so a conflict reported by the commit is retried too.
            if (t.ativa())
                t.Commit();
            return;
        } catch (const DatabaseError& e) {
            Desfazer(t);
            if (!tentativa.OutraEstacao(e))
                throw;
            // Stays set across later attempts: a duplicate key, then a deadlock, then another
            // duplicate key ends the work.
            tentativa.chaveDuplicadaAntes = tentativa.chaveDuplicadaAntes || ChaveDuplicada(e);
            if (!prazo->Esperar())
                throw EsperaEsgotada(MensagemEsgotada(espera, limite, e));
        } catch (...) {
            Desfazer(t);
            throw;
        }
        // The attempt is already rolled back, so an exception thrown here to stop the work leaves
        // nothing to undo.
        if (espera.aguardando)
            espera.aguardando();
        PausaCurta();
    }
}

} // namespace tcero
