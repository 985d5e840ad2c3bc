#pragma once
// What the entities window (TFrmEntidades) does that is not drawing: the court's entity types and
// their texts, the grid's statement, the check of a typed court code, and the save of one entity's
// court code and type. An entity carries lock dates (TRAVA, TRAVADIARIO) under which the database
// refuses any change to it; the save lifts them, updates the row and puts them back inside one
// transaction, so nobody else ever sees the entity unlocked and a failure, a lost connection or a
// killed program leaves the dates as they were.

#include "db/FbConexao.h"

#include <QString>

#include <optional>
#include <vector>

namespace tcero {

class ConexaoGerenciada;

/// One entity type of the court ("Especificação").
struct TipoTce {
    int codigo;
    QString texto;  // code on two digits, " - ", name
};

/// The seventeen entity types, in the order of the pick list.
const std::vector<TipoTce>& TiposTce();

/// The text of a TIPO_TCE value as read ("99" -> "99 - Outras Unidades ..."); "" for a null or
/// any value outside the list.
QString TextoTipoTce(const QString& tipoTce);

/// TIPO_TCE for a text chosen in the pick list: nothing when the text is blank, otherwise the
/// integer of its first two characters. Throws ConversionError when they are not digits.
std::optional<int> TipoTceDoTexto(const QString& texto);

/// The grid's statement: every column of TABEMPRESA plus TIPO_TCENOME (the text of TIPO_TCE, ""
/// outside the list), ordered by EMPRESA.
QString SqlEntidades();

/// The court code typed in the grid as the value to store: null when blank, otherwise the whole
/// number (0 to 2147483647, blanks around allowed) as text without leading zeros. Throws
/// ConversionError with a message that names the typed text.
FbValor CodigoTceDigitado(const QString& texto);

/// One column the user changed: its value as the grid read it and the value to store.
struct MudancaEntidade {
    QString coluna;  // CODAUDESP, CODLO_TCE or TIPO_TCE
    FbValor antigo;
    FbValor novo;
};

/// The changes of one entity row. NOME and the old values of the changed columns must still be the
/// database's when the save runs, or the row was changed by someone else and nothing is stored.
struct AlteracaoEntidade {
    qint64 empresa = 0;
    QString nome;
    std::vector<MudancaEntidade> mudancas;
};

/// The old values of a row as the grid read it, ready for an AlteracaoEntidade (null stays null).
FbValor ValorLido(const FbLinha& linha, const QString& coluna);

enum class ResultadoSalvamento {
    Salvo,      // stored, the lock dates as they were
    Recusado,   // the database refused the row (shown by Tratar_Erro); nothing stored
    Falhou,     // any other failure (shown as "Não Foi Possivel Salvar o Relacionamento:"); nothing stored
};

/// Saves the changes in one transaction on `conexao` (opened first when closed): locks the entity's row and reads its lock
/// dates, lifts them, updates the changed columns, puts the same dates back and commits. A refusal
/// of the row's update (or a row changed or removed by another user) goes to Tratar_Erro; any other
/// error shows "Não Foi Possivel Salvar o Relacionamento:\r\n" + its message. Either way the
/// transaction is rolled back, so nothing is stored and the lock dates never change. While another
/// workstation holds the entity (a run computing or renumbering it), the save waits with the wait
/// window "Aguardando outra estação terminar ..." and is done again once the other ends, up to the
/// configured wait (EsperaMaxima; then the failure message). Never throws.
/// A column outside CODAUDESP, CODLO_TCE and TIPO_TCE is a programming error (Falhou).
ResultadoSalvamento SalvarRelacionamento(ConexaoGerenciada& conexao, const AlteracaoEntidade& alteracao);

/// The court code typed for the row: checked first (a clear message and nothing stored when it is
/// not a whole number), then saved when it differs from the stored one. True when stored.
bool GravarCodigoTce(ConexaoGerenciada& conexao, const FbLinha& linha, const QString& digitado);

/// The type chosen for the row (a pick-list text, or blank to clear it), saved when it differs
/// from the stored one. True when stored. Throws ConversionError for a text that does not start
/// with two digits (nothing stored).
bool GravarTipoTce(ConexaoGerenciada& conexao, const FbLinha& linha, const QString& escolhido);

} // namespace tcero
