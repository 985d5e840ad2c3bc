#pragma once
// Application-wide exception handler: turns any exception into the Portuguese message box(es) an
// accountant can act on. Classification (ClassificarErro, TraduzirExcecao) is pure and separate
// from showing (AppException), so the rules can be tested without a presenter.
//
// Which class an error belongs to is decided in ClassificarErro alone:
// - ErroClienteInterBase (an error that carries only a client error code) -> the client-error table;
// - DatabaseError raised by the program itself over a result (no GDS codes, e.g.
//   "CADCLI: Field 'X' not found") -> the database-error rules on its text;
// - DatabaseError that Firebird reported (it carries GDS codes: every error of a statement or a
//   connection) -> the other-error rules, whose texts are the server's ("Table unknown", "Column
//   unknown", "Unable to complete network request"); a lost connection ("Error reading data from
//   the connection" and the like) is the same connection failure as "Unable to complete"; a
//   failure of the database file itself (damaged or truncated, missing, no permission) gets the
//   connection test's Portuguese cause (CausaFalhaArquivoBanco) in place of the server's text;
// - ConversionError -> the conversion message; AccessViolationError -> shown only under a debugger;
// - anything else -> the other-error rules.

#include "errors/apresentador.h"

#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace tcero {

/// Support contact named in the database-corruption message (GDS 335544404). A setting: the
/// start-up reads it from the configuration; these are the defaults.
struct ContatoSuporte {
    QString nome = QStringLiteral("o suporte técnico da Norvaxel");
    QString email = QStringLiteral("suporte@norvaxel.com.br");
};
void DefinirContatoSuporte(ContatoSuporte contato);
const ContatoSuporte& ContatoSuporteAtual();

/// Whether a debugger is attached to this process (access violations are shown only then).
bool DepuradorPresente();

/// What an exception becomes: the messages to show, in order, and whether the main connection
/// must be reopened afterwards (0 none; 1 after a database error, 33 after any other error, so the
/// reopening may proceed even when its test connection fails).
struct Traducao {
    std::vector<Mensagem> mensagens;
    int reconectarComMarca = 0;
};

/// The classes the handler tells apart.
enum class ClasseErro { ClienteInterBase, BancoDeDados, Conversao, ViolacaoDeAcesso, Outro };

/// The class of E (see the top of this file).
ClasseErro ClassificarErro(const std::exception& e);

/// Classifies E and builds its messages. Never shows anything, never throws for a std::exception.
Traducao TraduzirExcecao(const std::exception& e);

/// The other-error rules applied to a bare message text (also used for exceptions that are not
/// std::exception, with an empty text).
Traducao TraduzirOutroErro(const QString& M);

/// Shows the translated messages of E through the presenter and, when asked, calls the reconnection
/// routine. Never throws.
void AppException(const std::exception& e);

/// For `catch (...)` blocks: handles the exception in flight like AppException; one that is not a
/// std::exception is shown as an "other error" with an empty text. Never throws.
void TratarExcecaoAtual();

/// Sets the routine that closes and reopens the main connection with the given mark (installed by
/// the connections module). Without one, a reconnection request does nothing.
void DefinirReconexao(std::function<void(int marca)> reconectar);

/// Substring with 1-based positions, as the extraction rules are written: Index < 1 counts as 1,
/// Count <= 0 or Index past the end gives "", and a copy that runs past the end stops there.
QString CopiaTexto(const QString& S, qint64 Index, qint64 Count);

/// 1-based position of the first Sub in S; 0 when absent (also for an empty Sub).
qint64 PosicaoTexto(const QString& Sub, const QString& S);

} // namespace tcero
