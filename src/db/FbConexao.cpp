#include "db/FbConexao.h"

#include "db/fb_cliente.h"
#include "db/fb_valores.h"
#include "format/win1252.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace tcero {

using namespace Firebird;

// --- columns and rows ------------------------------------------------------------------------

namespace {
// The index is built and searched with this same upper-cased key, which is what makes column names
// case-insensitive.
QString ChaveDaColuna(const QString& nome)
{
    return nome.toUpper();
}
} // namespace

FbColunas::FbColunas(QStringList nomes, QString nomeResultado)
    : FNomes(std::move(nomes)), FNomeResultado(std::move(nomeResultado))
{
    // The first of several equal names wins: for columns ID, NOME, id the index holds ID = 0 and
    // NOME = 1, and a lookup of "id" gives 0.
    for (int i = 0; i < FNomes.size(); ++i) {
        const QString chave = ChaveDaColuna(FNomes[i]);
        if (!FIndice.contains(chave))
            FIndice.insert(chave, i);
    }
}

int FbColunas::indice(const QString& nome) const
{
    return FIndice.value(ChaveDaColuna(nome), -1);
}

FbLinha::FbLinha(std::shared_ptr<const FbColunas> colunas, std::vector<QString> valores, std::vector<bool> nulos)
    : FColunas(std::move(colunas)), FValores(std::move(valores)), FNulos(std::move(nulos))
{
}

// Turns an unknown name into a DatabaseError that cites the result's name; without it, the -1 from
// indice would become a huge position when cast to size_t by the callers.
int FbLinha::IndiceObrigatorio(const QString& nome) const
{
    const int i = FColunas->indice(nome);
    if (i < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(FColunas->nomeResultado(), nome));
    return i;
}

const QString& FbLinha::operator[](const QString& nome) const
{
    return FValores[static_cast<std::size_t>(IndiceObrigatorio(nome))];
}

bool FbLinha::nulo(const QString& nome) const
{
    return FNulos[static_cast<std::size_t>(IndiceObrigatorio(nome))];
}

bool ClienteFirebirdDisponivel(const QString& biblioteca)
{
    // Attempts the real load instead of looking for a file. Only ClientLibraryError means "not
    // available"; other exceptions reach the caller.
    try {
        fb::Cliente::Carregar(biblioteca);
        return true;
    } catch (const ClientLibraryError&) {
        return false;
    }
}

// --- named parameters ------------------------------------------------------------------------

// Scanned by hand, not with QRegularExpression: statements are also prepared in the thread that
// counts a run's rows, and a regular expression there makes Qt keep data for that thread (its JIT
// stack) that, on Windows, Qt released from another thread after the thread ended, crashing the
// program in the middle of a run.
QString PrimeiraTabela(const QString& sql)
{
    const auto letraDeNome = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const auto inicioDeNome = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    const auto parteDeNome = [&](QChar c) { return inicioDeNome(c) || (c >= u'0' && c <= u'9') || c == u'$'; };
    const qsizetype n = sql.size();
    for (qsizetype i = sql.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive); i >= 0;
         i = sql.indexOf(QLatin1String("FROM"), i + 1, Qt::CaseInsensitive)) {
        qsizetype j = i + 4;
        if ((i > 0 && letraDeNome(sql[i - 1])) || j >= n || !sql[j].isSpace())
            continue;
        while (j < n && sql[j].isSpace())
            ++j;
        if (j < n && sql[j] == u'"') {
            const qsizetype fim = sql.indexOf(u'"', j + 1);
            if (fim > j + 1)
                return sql.mid(j + 1, fim - j - 1);
            continue;
        }
        if (j >= n || !inicioDeNome(sql[j]))
            continue;
        qsizetype fim = j;
        while (fim < n && parteDeNome(sql[fim]))
            ++fim;
        return sql.mid(j, fim - j).toUpper();
    }
    return {};
}

/// Statements whose ":NAME" are the procedure language's own variables, never parameters: an
/// EXECUTE BLOCK, and the definitions (a procedure's or trigger's body; a definition takes no
/// parameter).
bool ComLinguagemDeProcedimentos(const QString& sql)
{
    const QString inicio = sql.trimmed();
    for (const char16_t* palavra : {u"EXECUTE BLOCK", u"CREATE", u"ALTER", u"RECREATE"})
        if (inicio.startsWith(QStringView(palavra), Qt::CaseInsensitive))
            return true;
    return false;
}

std::pair<QString, QStringList> ConverterParametrosNomeados(const QString& sql)
{
    if (ComLinguagemDeProcedimentos(sql))
        return {sql, {}};
    const auto inicioNome = [](QChar c) { return c.isLetter() || c == u'_'; };
    const auto parteNome = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };

    QString saida;
    saida.reserve(sql.size());
    QStringList nomes;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {  // quoted text or identifier, copied as it stands
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? n : fim + 1;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype ate = fim < 0 ? n : fim;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate;
        } else if (c == u':' && i + 1 < n && inicioNome(sql[i + 1])) {
            qsizetype fim = i + 1;
            while (fim < n && parteNome(sql[fim]))
                ++fim;
            nomes << sql.mid(i + 1, fim - i - 1).toUpper();
            saida += QLatin1Char('?');
            i = fim;
        } else {
            saida += c;
            ++i;
        }
    }
    return {saida, nomes};
}

bool PeloServidor(const QString& local)
{
    const QString l = local.trimmed();
    if (l.startsWith(QLatin1String("\\\\")) || l.contains(QLatin1String("://")))
        return true;
    // "host:path" or "host/port:path"; a colon at the second character is a drive letter.
    const qsizetype doisPontos = l.indexOf(u':');
    return doisPontos >= 2 && l[0] != u'/' && l[0] != u'\\' && l[0] != u'.';
}

// --- the watchdog of server calls ------------------------------------------------------------

// Firebird 3 has no timeout for a server that stops answering (a paused server or proxy, a network
// that drops packets without closing anything): the call waits forever. Every call of a connection
// to its server is marked while it waits for the answer, and one thread of the process looks at
// the marks about once a second; a call that has waited longer than the connection's
// respostaMaxima (plus the lock wait it may spend) gets its connection closed by the client, so
// it returns with an error. The mark costs two plain atomic stores; the thread uses nothing of Qt
// (see ContagemEmParalelo.h: Qt keeps data for threads that touch its per-thread facilities).

namespace fb {

namespace {

constexpr int kCancelarOperacao = 3;  // fb_cancel_raise: the statement in progress fails
constexpr int kFecharConexao = 4;     // fb_cancel_abort: the client closes its side of the connection
constexpr std::int64_t kErroLeituraConexao = 335544726;  // isc_net_read_err
constexpr auto kIntervaloDaVigia = std::chrono::seconds(1);

} // namespace

/// What the watchdog knows of one attachment. The owner's thread marks its calls; the watchdog's
/// thread (and any thread that cancels) reaches the attachment only under `trava`, and only while
/// the owner has not let it go.
struct Vigilancia {
    Vigilancia(Cliente& c, int segundos) : cliente(c), respostaMaxima(segundos) {}

    Cliente& cliente;
    const int respostaMaxima;
    std::atomic<std::uint64_t> chamadas{0};  // odd while a call waits for the server
    std::atomic<int> esperaPermitida{0};     // seconds of lock wait the current call may spend
    std::atomic<bool> semResposta{false};    // the watchdog closed the connection

    /// cancelOperation(tipo) on the attachment, unless it is already let go. Never throws.
    void Cancelar(int tipo) noexcept
    {
        const std::lock_guard<std::mutex> bloqueio(trava);
        if (!att)
            return;
        Status status(cliente);
        att->cancelOperation(&status, tipo);
    }
    void Vincular(IAttachment* a) noexcept
    {
        const std::lock_guard<std::mutex> bloqueio(trava);
        att = a;
    }

    std::mutex trava;
    IAttachment* att = nullptr;

    // Only the watchdog's thread touches these: the mark it saw last and since when.
    std::uint64_t vista = 0;
    std::chrono::steady_clock::time_point desde;
};

/// The mark of one call to the server, while it runs. A call inside another is part of it.
class ChamadaVigiada {
public:
    ChamadaVigiada(Vigilancia& v, int esperaPermitida) noexcept : FV(v)
    {
        const std::uint64_t c = v.chamadas.load(std::memory_order_relaxed);
        FMarcou = (c & 1) == 0;
        if (FMarcou) {
            v.esperaPermitida.store(esperaPermitida, std::memory_order_relaxed);
            v.chamadas.store(c + 1, std::memory_order_release);
        }
    }
    ~ChamadaVigiada()
    {
        if (FMarcou)
            FV.chamadas.store(FV.chamadas.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    ChamadaVigiada(const ChamadaVigiada&) = delete;
    ChamadaVigiada& operator=(const ChamadaVigiada&) = delete;

private:
    Vigilancia& FV;
    bool FMarcou;
};

/// The one watchdog of the process. Its thread starts with the first connection to a server and
/// runs until the process ends; the object is never destroyed, so the thread never outlives it and
/// nothing waits for the thread at exit.
class VigiaDeRespostas {
public:
    static void Vigiar(const std::shared_ptr<Vigilancia>& v)
    {
        static VigiaDeRespostas* const vigia = new VigiaDeRespostas;
        vigia->Registrar(v);
    }

private:
    void Registrar(const std::shared_ptr<Vigilancia>& v)
    {
        const std::lock_guard<std::mutex> bloqueio(FTrava);
        FVigiadas.push_back(v);
        if (FRodando)
            return;
        try {
            std::thread([this] { Rodar(); }).detach();
            FRodando = true;
        } catch (const std::system_error&) {
            // No thread: the calls are not watched; the next connection tries again.
        }
    }

    [[noreturn]] void Rodar()
    {
        for (;;) {
            std::this_thread::sleep_for(kIntervaloDaVigia);
            const auto agora = std::chrono::steady_clock::now();
            for (const std::shared_ptr<Vigilancia>& v : Vigiadas())
                Examinar(*v, agora);
        }
    }

    /// The connections alive now (the ones gone are dropped from the list).
    std::vector<std::shared_ptr<Vigilancia>> Vigiadas()
    {
        std::vector<std::shared_ptr<Vigilancia>> vivas;
        const std::lock_guard<std::mutex> bloqueio(FTrava);
        std::erase_if(FVigiadas, [&](const std::weak_ptr<Vigilancia>& w) {
            std::shared_ptr<Vigilancia> v = w.lock();
            if (!v)
                return true;
            vivas.push_back(std::move(v));
            return false;
        });
        return vivas;
    }

    static void Examinar(Vigilancia& v, std::chrono::steady_clock::time_point agora)
    {
        const std::uint64_t c = v.chamadas.load(std::memory_order_acquire);
        if ((c & 1) == 0 || c != v.vista) {
            v.vista = c;
            v.desde = agora;
            return;
        }
        const auto limite = std::chrono::seconds(v.respostaMaxima + v.esperaPermitida.load(std::memory_order_relaxed));
        if (agora - v.desde < limite || v.semResposta.load())
            return;
        // Marked first: the call that returns must already find out why.
        v.semResposta = true;
        v.Cancelar(kFecharConexao);
    }

    std::mutex FTrava;
    std::vector<std::weak_ptr<Vigilancia>> FVigiadas;
    bool FRodando = false;
};

/// The error of a call on a connection its server did not answer: the Portuguese message, with
/// Firebird's codes of the closed connection (a read error of the connection among them, so it is
/// a connection failure everywhere).
DatabaseError SemResposta(int segundos, const QString& consequencia, const DatabaseError& doFirebird)
{
    std::vector<std::int64_t> codigos = doFirebird.codigosGds();
    if (!doFirebird.temCodigo(kErroLeituraConexao))
        codigos.insert(codigos.begin(), kErroLeituraConexao);
    const QString estado = doFirebird.sqlstate().startsWith(u"08") ? doFirebird.sqlstate() : QStringLiteral("08006");
    return DatabaseError(QStringLiteral("O servidor do banco de dados não respondeu por mais de %1 segundo(s): %2.")
                             .arg(QString::number(segundos), consequencia),
                         std::move(codigos), doFirebird.sqlcode(), estado, doFirebird.codigoSistema());
}

} // namespace fb

// --- implementation objects ------------------------------------------------------------------

namespace fb {

struct ConexaoImpl {
    Cliente* cliente = nullptr;
    Ref<IAttachment> att;
    std::shared_ptr<Vigilancia> vigilancia;
    bool aparaChar = true;
    int esperaMaxima = kEsperaMaximaPadrao;
    qint64 preparados = 0;
    qint64 execucoes = 0;

    /// Runs one call to the server (it checks its own status) marked for the watchdog; a call
    /// that failed because the watchdog closed the connection throws SemResposta instead.
    template <typename Chamada>
    decltype(auto) Responder(int esperaPermitida, Chamada&& chamada)
    {
        ChamadaVigiada marca(*vigilancia, esperaPermitida);
        try {
            return chamada();
        } catch (const DatabaseError& e) {
            if (vigilancia->semResposta.load())
                throw SemResposta(vigilancia->respostaMaxima, QStringLiteral("a conexão foi encerrada"), e);
            throw;
        }
    }

    ~ConexaoImpl()
    {
        if (!att)
            return;
        // An extra reference keeps the interface valid for a watchdog that closes the connection
        // while the detach waits; it is let go only once nobody else can reach it.
        att->addRef();
        bool desligada = false;
        {
            Status status(*cliente);
            ChamadaVigiada marca(*vigilancia, 0);
            att->detach(&status);
            desligada = !status.falhou();
        }
        vigilancia->Vincular(nullptr);
        att->release();
        if (desligada)
            att.release();  // detach released the interface
    }
};

struct TransacaoImpl {
    std::shared_ptr<ConexaoImpl> con;
    Ref<ITransaction> tra;
    /// Seconds a statement of this transaction may wait for rows other transactions hold.
    int esperaPermitida = 0;

    bool ativa() const { return static_cast<bool>(tra); }
    Cliente& cliente() const { return *con->cliente; }
    /// A call of a statement of this transaction (it may wait for locks).
    template <typename Chamada>
    decltype(auto) Responder(Chamada&& chamada)
    {
        return con->Responder(esperaPermitida, std::forward<Chamada>(chamada));
    }

    void Terminar(bool confirmar)
    {
        if (!tra)
            throw DatabaseError(QStringLiteral("A transação já foi encerrada."));
        Status status(cliente());
        con->Responder(0, [&] {
            if (confirmar)
                tra->commit(&status);
            else
                tra->rollback(&status);
            status.Verificar();
        });
        tra.release();  // commit and rollback release the interface
    }

    ~TransacaoImpl()
    {
        if (!tra)
            return;
        Status status(cliente());
        {
            ChamadaVigiada marca(*con->vigilancia, 0);
            tra->rollback(&status);
        }
        if (!status.falhou())
            tra.release();
    }
};

struct ComandoImpl {
    std::shared_ptr<TransacaoImpl> tra;
    Ref<IStatement> stmt;
    Ref<IMessageMetadata> entrada;
    LeitorSaida saida;
    QStringList nomes;
    unsigned tipo = 0;

    Cliente& cliente() const { return tra->cliente(); }

    ~ComandoImpl()
    {
        if (!stmt)
            return;
        Status status(cliente());
        {
            ChamadaVigiada marca(*tra->con->vigilancia, 0);
            stmt->free(&status);
        }
        if (!status.falhou())
            stmt.release();
    }

    // A statement can outlive the commit of its transaction, whose pointer is null from then on.
    // This check comes before that pointer is handed to the client library.
    void ExigirTransacaoAtiva() const
    {
        if (!tra->ativa())
            throw DatabaseError(QStringLiteral("A transação do comando já foi encerrada."));
    }

    // Builds one value per marker. With markers ANO, COD, ANO and the values cod = 7, ano = 2024,
    // the result is 2024, 7, 2024. A given name that the SQL does not use is ignored, a missing
    // one throws, and the first of duplicates wins.
    FbParametros Ordenar(const FbParametrosNomeados& nomeados) const
    {
        FbParametros ordenados;
        ordenados.reserve(static_cast<std::size_t>(nomes.size()));
        for (const QString& nome : nomes) {
            const auto it = std::find_if(nomeados.valores.begin(), nomeados.valores.end(), [&](const auto& p) {
                return p.first.compare(nome, Qt::CaseInsensitive) == 0;
            });
            if (it == nomeados.valores.end())
                throw DatabaseError(QStringLiteral("Parâmetro :%1 não informado.").arg(nome));
            ordenados.push_back(it->second);
        }
        return ordenados;
    }
};

struct CursorImpl {
    std::shared_ptr<ComandoImpl> cmd;
    Ref<IResultSet> rs;
    std::vector<unsigned char> buffer;
    std::optional<FbLinha> linha;

    ~CursorImpl()
    {
        if (!rs)
            return;
        Status status(cmd->cliente());
        {
            ChamadaVigiada marca(*cmd->tra->con->vigilancia, 0);
            rs->close(&status);
        }
        if (!status.falhou())
            rs.release();
    }
};

} // namespace fb

// --- connection ------------------------------------------------------------------------------

namespace {

/// Whether an attachment that failed after `decorrido` failed because the server did not answer
/// within the connection timeout (`segundos`): the client gives up a moment before the full second.
bool SemRespostaAoConectar(std::chrono::steady_clock::duration decorrido, int segundos)
{
    return decorrido >= std::chrono::seconds(segundos) - std::chrono::milliseconds(500);
}

} // namespace

FbConexao::FbConexao(const ParametrosConexao& p)
    : FbConexao(p, false)
{
}

FbConexao FbConexao::CriarBanco(const ParametrosConexao& p)
{
    return FbConexao(p, true);
}

FbConexao::FbConexao(const ParametrosConexao& p, bool criar)
    : FImpl(std::make_shared<fb::ConexaoImpl>())
{
    fb::Cliente& cliente = fb::Cliente::Carregar(p.biblioteca);
    FImpl->cliente = &cliente;
    FImpl->aparaChar = p.aparaChar;
    FImpl->esperaMaxima = std::max(p.esperaMaxima, 0);
    FImpl->vigilancia = std::make_shared<fb::Vigilancia>(cliente, std::max(p.respostaMaxima, 1));
    const bool servidor = PeloServidor(p.local);

    fb::Status status(cliente);
    fb::Ref<IXpbBuilder> dpb(cliente.util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    status.Verificar();
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    dpb->insertString(&status, isc_dpb_user_name, p.usuario.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, p.senha.toUtf8().constData());
    if (!p.papel.isEmpty())
        dpb->insertString(&status, isc_dpb_sql_role_name, p.papel.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1252");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    if (criar) {
        dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&status, isc_dpb_page_size, 8192);
    }
    // The attachment does not exist yet for the watchdog to close: a server that does not answer
    // the connection is bounded by the client's own connection timeout.
    if (servidor)
        dpb->insertInt(&status, isc_dpb_connect_timeout, FImpl->vigilancia->respostaMaxima);
    status.Verificar();

    const QByteArray local = p.local.toUtf8();
    IProvider* provider = cliente.provider();
    const unsigned tamanho = dpb->getBufferLength(&status);
    const unsigned char* buffer = dpb->getBuffer(&status);
    const auto inicio = std::chrono::steady_clock::now();
    FImpl->att = fb::Ref<IAttachment>(criar ? provider->createDatabase(&status, local.constData(), tamanho, buffer)
                                            : provider->attachDatabase(&status, local.constData(), tamanho, buffer));
    try {
        status.Verificar();
    } catch (const DatabaseError& e) {
        if (servidor && SemRespostaAoConectar(std::chrono::steady_clock::now() - inicio, FImpl->vigilancia->respostaMaxima))
            throw fb::SemResposta(FImpl->vigilancia->respostaMaxima, QStringLiteral("a conexão não foi aberta"), e);
        throw;
    }
    FImpl->vigilancia->Vincular(FImpl->att.get());
    if (servidor)
        fb::VigiaDeRespostas::Vigiar(FImpl->vigilancia);
}

// Destroying the handle gives up only its own share. The attachment is closed once the
// transactions, statements and cursors made from it are gone as well.
FbConexao::~FbConexao() = default;
FbConexao::FbConexao(FbConexao&&) noexcept = default;
FbConexao& FbConexao::operator=(FbConexao&&) noexcept = default;

bool FbConexao::aparaChar() const
{
    return FImpl->aparaChar;
}

qint64 FbConexao::comandosPreparados() const
{
    return FImpl->preparados;
}

qint64 FbConexao::execucoes() const
{
    return FImpl->execucoes;
}

void FbConexao::CancelarOperacao() noexcept
{
    if (FImpl && FImpl->vigilancia)
        FImpl->vigilancia->Cancelar(fb::kCancelarOperacao);
}

void FbConexao::Encerrar() noexcept
{
    if (FImpl && FImpl->vigilancia)
        FImpl->vigilancia->Cancelar(fb::kFecharConexao);
}

int FbConexao::esperaMaxima() const
{
    return FImpl->esperaMaxima;
}

int FbConexao::respostaMaxima() const
{
    return FImpl->vigilancia->respostaMaxima;
}

FbTransacao FbConexao::Transacao()
{
    return Transacao(OpcoesTransacao{});
}

FbTransacao FbConexao::Transacao(const OpcoesTransacao& opcoes)
{
    // A negative wait takes the connection's limit, and 0 means no waiting. With a limit of 10,
    // the options -1, 0 and 5 give 10, 0 and 5 seconds.
    const int espera = opcoes.esperaSegundos < 0 ? FImpl->esperaMaxima : opcoes.esperaSegundos;
    return IniciarEscrita(opcoes.isolamento, espera);
}

FbTransacao FbConexao::IniciarEscrita(OpcoesTransacao::Isolamento isolamento, int esperaSegundos)
{
    fb::Cliente& cliente = *FImpl->cliente;
    fb::Status status(cliente);
    fb::Ref<IXpbBuilder> tpb(cliente.util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
    status.Verificar();
    tpb->insertTag(&status, isc_tpb_write);  // the builder writes the version byte itself
    if (isolamento == OpcoesTransacao::Isolamento::Instantaneo) {
        tpb->insertTag(&status, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
    }
    // A bounded wait: a row held by another workstation ends in a lock conflict the caller can
    // answer (wait again, tell the person, give up), never in a wait without end.
    if (esperaSegundos > 0) {
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, esperaSegundos);
    } else {
        tpb->insertTag(&status, isc_tpb_nowait);
    }
    status.Verificar();
    const unsigned tamanho = tpb->getBufferLength(&status);
    const unsigned char* buffer = tpb->getBuffer(&status);
    status.Verificar();
    return Iniciar(buffer, tamanho, std::max(esperaSegundos, 0));
}

FbTransacao FbConexao::TransacaoDeLeitura()
{
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    return Iniciar(tpb, sizeof tpb, 0);
}

FbTransacao FbConexao::Iniciar(const unsigned char* tpb, unsigned tamanho, int esperaPermitida)
{
    auto impl = std::make_shared<fb::TransacaoImpl>();
    impl->con = FImpl;
    impl->esperaPermitida = esperaPermitida;
    fb::Status status(*FImpl->cliente);
    impl->tra = fb::Ref<ITransaction>(FImpl->Responder(0, [&] {
        ITransaction* t = FImpl->att->startTransaction(&status, tamanho, tpb);
        status.Verificar();
        return t;
    }));
    return FbTransacao(std::move(impl));
}

std::vector<FbLinha> FbConexao::Consultar(const QString& sql, const FbParametros& parametros)
{
    FbTransacao t = Transacao();
    // The temporary statement and its cursor are gone at the end of this line, before the commit.
    // The rows are complete by then, having been decoded while the transaction was active.
    auto linhas = t.Preparar(sql).Consultar(parametros);
    t.Commit();
    return linhas;
}

std::vector<FbLinha> FbConexao::Consultar(const QString& sql, const FbParametrosNomeados& parametros)
{
    FbTransacao t = Transacao();
    auto linhas = t.Preparar(sql).Consultar(parametros);
    t.Commit();
    return linhas;
}

void FbConexao::Executar(const QString& sql, const FbParametros& parametros)
{
    FbTransacao t = Transacao();
    t.Preparar(sql).Executar(parametros);
    t.Commit();
}

void FbConexao::Executar(const QString& sql, const FbParametrosNomeados& parametros)
{
    FbTransacao t = Transacao();
    t.Preparar(sql).Executar(parametros);
    t.Commit();
}

// The batch stands or falls as a whole: if the third of five items fails, the exception skips the
// commit and the first two are rolled back.
void FbConexao::ExecutarLote(const QString& sql, const std::vector<FbParametros>& lote)
{
    FbTransacao t = Transacao();
    t.Preparar(sql).ExecutarLote(lote);
    t.Commit();
}

// --- transaction -----------------------------------------------------------------------------

FbTransacao::FbTransacao(std::shared_ptr<fb::TransacaoImpl> impl)
    : FImpl(std::move(impl))
{
}
FbTransacao::~FbTransacao() = default;
FbTransacao::FbTransacao(FbTransacao&&) noexcept = default;
FbTransacao& FbTransacao::operator=(FbTransacao&&) noexcept = default;

void FbTransacao::Commit()
{
    FImpl->Terminar(true);
}

void FbTransacao::Rollback()
{
    FImpl->Terminar(false);
}

// FImpl is empty in a handle that was moved from, which counts as not active.
bool FbTransacao::ativa() const
{
    return FImpl && FImpl->ativa();
}

FbComando FbTransacao::Preparar(const QString& sql)
{
    if (!FImpl->ativa())
        throw DatabaseError(QStringLiteral("A transação já foi encerrada."));
    auto impl = std::make_shared<fb::ComandoImpl>();
    impl->tra = FImpl;
    auto [texto, nomes] = ConverterParametrosNomeados(sql);
    impl->nomes = std::move(nomes);

    fb::Cliente& cliente = FImpl->cliente();
    fb::Status status(cliente);
    const QByteArray bytes = ParaWin1252(texto);
    impl->stmt = fb::Ref<IStatement>(FImpl->Responder([&] {
        IStatement* s = FImpl->con->att->prepare(&status, FImpl->tra.get(), static_cast<unsigned>(bytes.size()), bytes.constData(), 3,
                                                 IStatement::PREPARE_PREFETCH_METADATA);
        status.Verificar();
        return s;
    }));
    ++FImpl->con->preparados;
    impl->tipo = impl->stmt->getType(&status);
    impl->entrada = fb::Ref<IMessageMetadata>(impl->stmt->getInputMetadata(&status));
    fb::Ref<IMessageMetadata> saida(impl->stmt->getOutputMetadata(&status));
    status.Verificar();
    impl->saida = fb::LeitorSaida(cliente, std::move(saida), FImpl->con->aparaChar, PrimeiraTabela(texto));
    return FbComando(std::move(impl));
}

std::vector<FbLinha> FbTransacao::Consultar(const QString& sql, const FbParametros& parametros)
{
    return Preparar(sql).Consultar(parametros);
}

void FbTransacao::Executar(const QString& sql, const FbParametros& parametros)
{
    Preparar(sql).Executar(parametros);
}

qint64 FbTransacao::ContarLinhas(const QString& sql, const FbParametros& parametros)
{
    // A derived table needs a distinct name for every column: the query's columns are renamed
    // (an expression without alias or a name used twice would refuse the count otherwise). The
    // line break ends a "--" comment the query may close with.
    const qsizetype colunas = Preparar(sql).colunas().size();
    // The query was only prepared to learn its column count, not run. Two columns give "SELECT
    // COUNT(*) FROM (query) AS CONTAGEM (C1,C2)"; the query's markers keep their order, so the
    // same parameters fit.
    QStringList nomes;
    for (qsizetype i = 1; i <= colunas; ++i)
        nomes << QStringLiteral("C%1").arg(i);
    const QString contagem =
        QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral("\n) AS CONTAGEM (") + nomes.join(u',') + u')';
    FbCursor cursor = Preparar(contagem).Abrir(parametros);
    return cursor.Proxima() ? cursor.Linha()[0].toLongLong() : 0;
}

// --- statement -------------------------------------------------------------------------------

FbComando::FbComando(std::shared_ptr<fb::ComandoImpl> impl)
    : FImpl(std::move(impl))
{
}
FbComando::~FbComando() = default;
FbComando::FbComando(FbComando&&) noexcept = default;
FbComando& FbComando::operator=(FbComando&&) noexcept = default;

const QStringList& FbComando::nomesParametros() const
{
    return FImpl->nomes;
}

QStringList FbComando::colunas() const
{
    return FImpl->saida.colunas()->nomes();
}

std::optional<FbLinha> FbComando::Executar(const FbParametros& parametros)
{
    if (FImpl->tipo == isc_info_sql_stmt_select || FImpl->tipo == isc_info_sql_stmt_select_for_upd) {
        FbCursor cursor = Abrir(parametros);
        if (cursor.Proxima())
            return cursor.Linha();
        return std::nullopt;
    }
    FImpl->ExigirTransacaoAtiva();
    ++FImpl->tra->con->execucoes;
    fb::Cliente& cliente = FImpl->cliente();
    fb::MensagemEntrada entrada = fb::MontarEntrada(cliente, FImpl->entrada.get(), parametros);
    std::vector<unsigned char> buffer(FImpl->saida.tamanho());
    fb::Status status(cliente);
    return FImpl->tra->Responder([&]() -> std::optional<FbLinha> {
        FImpl->stmt->execute(&status, FImpl->tra->tra.get(), entrada.meta.get(), entrada.dados(), FImpl->saida.meta(),
                             buffer.empty() ? nullptr : buffer.data());
        status.Verificar();
        if (FImpl->saida.count() == 0)
            return std::nullopt;
        return FImpl->saida.Ler(buffer.data(), FImpl->tra->con->att.get(), FImpl->tra->tra.get());
    });
}

std::optional<FbLinha> FbComando::Executar(const FbParametrosNomeados& parametros)
{
    return Executar(FImpl->Ordenar(parametros));
}

// Stops at the first exception. Items already executed stay in the transaction, and the caller
// decides whether to commit or roll back.
void FbComando::ExecutarLote(const std::vector<FbParametros>& lote)
{
    for (const FbParametros& parametros : lote)
        Executar(parametros);
}

void FbComando::ExecutarLote(const std::vector<FbParametros>& lote,
                             const std::function<void(std::size_t indice, const DatabaseError& erro)>& recusado)
{
    // A refused item does not stop the batch: if index 2 of five is refused, recusado receives 2
    // and the error, then 3 and 4 still run. The transaction is left open.
    for (std::size_t i = 0; i < lote.size(); ++i) {
        try {
            Executar(lote[i]);
        } catch (const DatabaseError& e) {
            // With the connection lost, the remaining items could not succeed either, so the error
            // goes to the caller instead of being reported item by item.
            if (e.falhaDaConexao())
                throw;
            recusado(i, e);
        }
    }
}

FbCursor FbComando::Abrir(const FbParametros& parametros)
{
    FImpl->ExigirTransacaoAtiva();
    ++FImpl->tra->con->execucoes;
    fb::Cliente& cliente = FImpl->cliente();
    fb::MensagemEntrada entrada = fb::MontarEntrada(cliente, FImpl->entrada.get(), parametros);
    auto cursor = std::make_unique<fb::CursorImpl>();
    cursor->cmd = FImpl;
    cursor->buffer.resize(FImpl->saida.tamanho());
    fb::Status status(cliente);
    cursor->rs = fb::Ref<IResultSet>(FImpl->tra->Responder([&] {
        IResultSet* rs =
            FImpl->stmt->openCursor(&status, FImpl->tra->tra.get(), entrada.meta.get(), entrada.dados(), FImpl->saida.meta(), 0);
        status.Verificar();
        return rs;
    }));
    return FbCursor(std::move(cursor));
}

FbCursor FbComando::Abrir(const FbParametrosNomeados& parametros)
{
    return Abrir(FImpl->Ordenar(parametros));
}

std::vector<FbLinha> FbComando::Consultar(const FbParametrosNomeados& parametros)
{
    return Consultar(FImpl->Ordenar(parametros));
}

std::vector<FbLinha> FbComando::Consultar(const FbParametros& parametros)
{
    std::vector<FbLinha> linhas;
    // Each row is copied, because the next Proxima writes over the object that Linha refers to.
    for (FbCursor cursor = Abrir(parametros); cursor.Proxima();)
        linhas.push_back(cursor.Linha());
    return linhas;
}

// --- cursor ----------------------------------------------------------------------------------

FbCursor::FbCursor(std::unique_ptr<fb::CursorImpl> impl)
    : FImpl(std::move(impl))
{
}
FbCursor::~FbCursor() = default;
FbCursor::FbCursor(FbCursor&&) noexcept = default;
FbCursor& FbCursor::operator=(FbCursor&&) noexcept = default;

bool FbCursor::Proxima()
{
    fb::CursorImpl& c = *FImpl;
    if (!c.rs)
        return false;
    fb::Status status(c.cmd->cliente());
    // The row's blobs are read from the server too.
    return c.cmd->tra->Responder([&] {
        const int r = c.rs->fetchNext(&status, c.buffer.data());
        status.Verificar();
        if (r != IStatus::RESULT_OK) {
            c.linha.reset();
            return false;
        }
        IAttachment* att = c.cmd->tra->con->att.get();
        ITransaction* tra = c.cmd->tra->tra.get();
        if (c.linha)
            c.cmd->saida.LerEm(*c.linha, c.buffer.data(), att, tra);
        else
            c.linha = c.cmd->saida.Ler(c.buffer.data(), att, tra);
        return true;
    });
}

const FbLinha& FbCursor::Linha() const
{
    // Reached when Proxima has not yet been called or has already returned false.
    if (!FImpl->linha)
        throw DatabaseError(QStringLiteral("Nenhuma linha lida do cursor."));
    return *FImpl->linha;
}

} // namespace tcero
