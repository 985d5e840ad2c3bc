#pragma once
// Thin RAII layer over Firebird's client: connections, read-committed transactions, prepared
// statements with positional ("?") or named (":NOME") parameters, result rows as text under the
// Brazilian conventions, and a batch helper. Every handle is move-only and released by its
// destructor; a transaction that was not committed rolls back. Errors are DatabaseError. A call to
// a server that gets no answer within the connection's respostaMaxima fails instead of waiting
// forever: one watchdog thread per process closes that connection.

#include "errors/DatabaseError.h"
#include "format/moeda.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tcero {

/// A parameter value: null, text, integer, money (4 decimals), date, date-time or floating point.
using FbValor = std::variant<std::monostate, QString, qint64, Moeda, QDate, QDateTime, double>;
using FbParametros = std::vector<FbValor>;
/// Values of ":NOME" parameters by name (a type of its own, so a braced list of values always
/// means positional parameters).
struct FbParametrosNomeados {
    FbParametrosNomeados() = default;
    explicit FbParametrosNomeados(std::initializer_list<std::pair<QString, FbValor>> lista) : valores(lista) {}
    std::vector<std::pair<QString, FbValor>> valores;
};

/// Seconds a transaction of the program waits, by default, for rows another transaction holds.
inline constexpr int kEsperaMaximaPadrao = 120;
/// Seconds a call to a Firebird server waits, by default, for its answer before the connection is
/// given up.
inline constexpr int kRespostaMaximaPadrao = 120;

/// How to reach a database.
struct ParametrosConexao {
    QString local;                   // "host[/port]:path" for a server, a bare path for the embedded engine
    QString usuario;
    QString senha;
    QString papel = QStringLiteral("RoleName");
    QString biblioteca;              // client library as configured ("" or "fbclient.dll": the platform's)
    bool aparaChar = true;           // fixed-length CHAR values come without trailing blanks
    /// Seconds a write transaction waits for a row another transaction holds before it fails
    /// (lock timeout); 0: it fails at once. No wait of the program is endless.
    int esperaMaxima = kEsperaMaximaPadrao;
    /// Seconds a call to a server (attach, statement, fetch, commit...) waits for its answer, on
    /// top of the lock wait it may spend; past it the connection is closed and the call fails
    /// (DatabaseError, falhaDaConexao). Firebird 3 has no timeout of its own for a server that stops
    /// answering. Not used by the embedded engine.
    int respostaMaxima = kRespostaMaximaPadrao;
};

/// What a write transaction sees of other transactions and how long it waits for their rows.
struct OpcoesTransacao {
    enum class Isolamento {
        LeituraConfirmada,  // each statement sees what was committed before it ran
        Instantaneo,        // the whole transaction sees the database as it was when it started
    };
    Isolamento isolamento = Isolamento::LeituraConfirmada;
    /// Seconds to wait for a row another transaction holds; negative: the connection's
    /// esperaMaxima; 0: no wait.
    int esperaSegundos = -1;
};

/// Column names of a result, shared by its rows; looked up without regard to case. The result's
/// name (the table its columns come from) names it in errors, as a dataset's name does.
class FbColunas {
public:
    explicit FbColunas(QStringList nomes, QString nomeResultado = {});
    const QStringList& nomes() const { return FNomes; }
    const QString& nomeResultado() const { return FNomeResultado; }
    /// Index of the first column with that name, or -1.
    int indice(const QString& nome) const;

private:
    QStringList FNomes;
    QString FNomeResultado;
    QHash<QString, int> FIndice;  // upper-cased name -> first index
};

namespace fb {
class LeitorSaida;
} // namespace fb

/// One row of a result: every value as text (null reads as "").
class FbLinha {
public:
    FbLinha(std::shared_ptr<const FbColunas> colunas, std::vector<QString> valores, std::vector<bool> nulos);

    int count() const { return static_cast<int>(FValores.size()); }
    const QStringList& colunas() const { return FColunas->nomes(); }
    bool temColuna(const QString& nome) const { return FColunas->indice(nome) >= 0; }
    /// Index of the first column with that name, or -1.
    int indice(const QString& nome) const { return FColunas->indice(nome); }

    const QString& operator[](int i) const { return FValores.at(static_cast<std::size_t>(i)); }
    /// Value of the named column. Throws DatabaseError "TABELA: Field 'X' not found" when there is
    /// none (TABELA: the result's name).
    const QString& operator[](const QString& nome) const;
    bool nulo(int i) const { return FNulos.at(static_cast<std::size_t>(i)); }
    bool nulo(const QString& nome) const;

private:
    friend class fb::LeitorSaida;  // fills a cursor's row again in place, row after row
    int IndiceObrigatorio(const QString& nome) const;
    std::shared_ptr<const FbColunas> FColunas;
    std::vector<QString> FValores;
    std::vector<bool> FNulos;
};

class FbTransacao;
class FbComando;
class FbCursor;

namespace fb {
struct ConexaoImpl;
struct TransacaoImpl;
struct ComandoImpl;
struct CursorImpl;
} // namespace fb

/// One attachment (WIN1252, dialect 3). Detaches when destroyed.
class FbConexao {
public:
    /// Attaches to the database. Throws ClientLibraryError or DatabaseError.
    explicit FbConexao(const ParametrosConexao& parametros);
    /// Creates a new, empty database (default character set WIN1252, page size 8192) and stays
    /// attached to it. Throws DatabaseError when it exists or cannot be created.
    static FbConexao CriarBanco(const ParametrosConexao& parametros);
    ~FbConexao();
    FbConexao(FbConexao&&) noexcept;
    FbConexao& operator=(FbConexao&&) noexcept;

    /// Starts a read-committed, record-version transaction that waits up to the connection's
    /// esperaMaxima for rows other transactions hold.
    FbTransacao Transacao();
    FbTransacao Transacao(const OpcoesTransacao& opcoes);
    /// Starts a read-only snapshot transaction: every query in it sees the database as it was when
    /// the transaction started (queries that must agree with each other).
    FbTransacao TransacaoDeLeitura();

    /// Runs one query in a transaction of its own and returns all its rows.
    std::vector<FbLinha> Consultar(const QString& sql, const FbParametros& parametros = {});
    std::vector<FbLinha> Consultar(const QString& sql, const FbParametrosNomeados& parametros);
    /// Runs one statement in a transaction of its own and commits it.
    void Executar(const QString& sql, const FbParametros& parametros = {});
    void Executar(const QString& sql, const FbParametrosNomeados& parametros);
    /// Runs one prepared statement for every parameter set inside one transaction, then commits.
    void ExecutarLote(const QString& sql, const std::vector<FbParametros>& lote);

    bool aparaChar() const;
    /// Cancels the statement this attachment is running, from any thread: that call then fails
    /// (DatabaseError). Nothing when none runs. Never throws.
    void CancelarOperacao() noexcept;
    /// Closes this attachment's side of the connection at once, from any thread, for a server
    /// that no longer answers (a cancelled statement would wait for its answer too): the call in
    /// progress and every later one fail (DatabaseError). Never throws.
    void Encerrar() noexcept;
    /// The connection's esperaMaxima (seconds).
    int esperaMaxima() const;
    /// The connection's respostaMaxima (seconds).
    int respostaMaxima() const;

    /// Statements prepared on this attachment so far (every query or command text sent to the
    /// database), and executions and cursors opened over them: what a benchmark reports.
    qint64 comandosPreparados() const;
    qint64 execucoes() const;

private:
    FbConexao(const ParametrosConexao& parametros, bool criar);
    /// Starts a transaction whose statements may wait `esperaPermitida` seconds for locks.
    FbTransacao Iniciar(const unsigned char* tpb, unsigned tamanho, int esperaPermitida);
    FbTransacao IniciarEscrita(OpcoesTransacao::Isolamento isolamento, int esperaSegundos);
    std::shared_ptr<fb::ConexaoImpl> FImpl;
};

/// A transaction. Rolls back in its destructor unless committed or rolled back before.
class FbTransacao {
public:
    ~FbTransacao();
    FbTransacao(FbTransacao&&) noexcept;
    FbTransacao& operator=(FbTransacao&&) noexcept;

    /// Prepares a statement once, to be executed many times in this transaction.
    FbComando Preparar(const QString& sql);
    std::vector<FbLinha> Consultar(const QString& sql, const FbParametros& parametros = {});
    void Executar(const QString& sql, const FbParametros& parametros = {});
    /// Number of rows the query returns, counted by the engine ("SELECT COUNT(*) FROM (query)")
    /// without sending them. The query must be a plain SELECT (it becomes a derived table).
    qint64 ContarLinhas(const QString& sql, const FbParametros& parametros = {});

    void Commit();
    void Rollback();
    bool ativa() const;

private:
    friend class FbConexao;
    explicit FbTransacao(std::shared_ptr<fb::TransacaoImpl> impl);
    std::shared_ptr<fb::TransacaoImpl> FImpl;
};

/// A prepared statement bound to its transaction.
class FbComando {
public:
    ~FbComando();
    FbComando(FbComando&&) noexcept;
    FbComando& operator=(FbComando&&) noexcept;

    /// Executes a statement that returns no rows (or a single row of an EXECUTE PROCEDURE,
    /// returned when present).
    std::optional<FbLinha> Executar(const FbParametros& parametros = {});
    std::optional<FbLinha> Executar(const FbParametrosNomeados& parametros);
    /// Executes a statement that returns no rows once for every parameter set, in order.
    void ExecutarLote(const std::vector<FbParametros>& lote);
    /// The same, except that a parameter set the database refuses for itself (a constraint, a
    /// trigger, a value that does not fit) is handed to `recusado` with its position in `lote`, its
    /// changes undone, and the batch goes on. An error of the connection or the transaction
    /// (DatabaseError::falhaDaConexao), or one that `recusado` throws, ends the batch.
    void ExecutarLote(const std::vector<FbParametros>& lote,
                      const std::function<void(std::size_t indice, const DatabaseError& erro)>& recusado);
    /// Opens a cursor over the rows of a query.
    FbCursor Abrir(const FbParametros& parametros = {});
    FbCursor Abrir(const FbParametrosNomeados& parametros);
    /// All rows of a query.
    std::vector<FbLinha> Consultar(const FbParametros& parametros = {});
    std::vector<FbLinha> Consultar(const FbParametrosNomeados& parametros);

    /// Names of the ":NOME" parameters in order of appearance (upper-cased); empty for "?".
    const QStringList& nomesParametros() const;
    /// Names of the result columns.
    QStringList colunas() const;

private:
    friend class FbTransacao;
    explicit FbComando(std::shared_ptr<fb::ComandoImpl> impl);
    std::shared_ptr<fb::ComandoImpl> FImpl;
};

/// Forward-only cursor over the rows of a query.
class FbCursor {
public:
    ~FbCursor();
    FbCursor(FbCursor&&) noexcept;
    FbCursor& operator=(FbCursor&&) noexcept;

    /// Fetches the next row; false at the end. The row is converted into the storage of the one
    /// before it, so a long query costs no allocation per value (a value still shared with a copy
    /// of the earlier row gets storage of its own).
    bool Proxima();
    /// The row fetched last, valid until the next Proxima.
    const FbLinha& Linha() const;

private:
    friend class FbComando;
    explicit FbCursor(std::unique_ptr<fb::CursorImpl> impl);
    std::unique_ptr<fb::CursorImpl> FImpl;
};

/// Whether the Firebird client library of that configured name can be loaded.
bool ClienteFirebirdDisponivel(const QString& biblioteca);

/// Whether a location reaches its database through a Firebird server ("host[/port]:path",
/// "\\host\path", "inet://...", "xnet://...") rather than the embedded engine (a bare path,
/// "C:\..." included, or an alias).
bool PeloServidor(const QString& local);

/// The first table a statement reads (after its first FROM; upper-cased unless quoted); "" when none.
QString PrimeiraTabela(const QString& sql);

/// Rewrites ":NOME" parameters as "?" (outside quotes and comments) and returns the names in order;
/// an EXECUTE BLOCK or a definition (CREATE, ALTER, RECREATE) is left as it is.
std::pair<QString, QStringList> ConverterParametrosNomeados(const QString& sql);

} // namespace tcero
