#pragma once
// Translation of the error text of a failed database update into the message(s) the person sees.
// Two rules need facts read on a second connection (payment-discount parameters, database lock);
// they go through a small port so the rules can be tested without a database.

#include <QString>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace tcero {

/// Reads what Tratar_Erro needs from the database on a connection of its own. std::nullopt or an
/// exception means the reading failed; the rule that asked then behaves as on any error.
class ILeitorSuporteErro {
public:
    virtual ~ILeitorSuporteErro() = default;
    /// VALOR of parameters RECEITA_DETALHE and CTA_PAG_DESCO (module CONTAS), trimmed.
    virtual std::optional<std::pair<QString, QString>> ParametrosDetalhe() = 0;
    /// BLOQBANCO, BLOQNOME, BLOQMSG of CADCLI.
    virtual std::optional<std::tuple<QString, QString, QString>> Bloqueio() = 0;
};

/// Installs the reader used from now on (ownership passes here); nullptr removes it. Without one,
/// the two rules that need it behave as when the reading fails.
void DefinirLeitorSuporteErro(std::unique_ptr<ILeitorSuporteErro> leitor);

/// Shows the translated message(s) for the error text Msg. Always returns true: when no rule ends
/// with a message shown, the general "Ocorreram Problemas..." message is shown.
bool Tratar_Erro(const QString& Msg);

} // namespace tcero
