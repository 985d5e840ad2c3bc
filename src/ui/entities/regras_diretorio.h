#pragma once
// The rules of the folder dialog (TfrmOpenDiretorio) over the file system. The status text is the
// dialog's working value: the selected folder followed by the workstation's separator.

#include <QChar>
#include <QString>

namespace tcero {

/// The status text for the selected node's path: the path followed by `barra` unless it already
/// ends with "\" or "/"; a node without a path gives `barra` alone.
QString TextoStatusDiretorio(const QString& caminho, QChar barra);

/// "Nova Pasta": creates status + nome with all missing levels. False (nothing created) when that
/// folder already exists; a failure to create is not reported.
bool CriarNovaPasta(const QString& status, const QString& nome);

/// What "Deletar Pasta" did with a folder.
enum class ResultadoExclusao { Apagada, NaoExiste, NaoVazia, Falhou };

/// "Deletar Pasta": removes the folder when it exists and is empty; a folder with anything in it
/// (hidden files included) is left as it is.
ResultadoExclusao DeletarPasta(const QString& status);

/// The question asked before a folder is deleted, and the messages when it cannot be.
QString PerguntaExcluirPasta(const QString& status);
QString MotivoPastaNaoExcluida(ResultadoExclusao resultado, const QString& status);

/// "Selecionar": the status text is not the separator alone and names an existing folder.
bool DiretorioSelecionavel(const QString& status, QChar barra);

/// Where the dialog opens for a folder field: the folder itself when it exists, else its nearest
/// existing parent (an automatic folder not made yet opens at its entity's or the root's folder);
/// empty when nothing of the path exists.
QString PastaExistenteMaisProxima(const QString& caminho);

/// The two messages of the dialog.
inline constexpr char16_t kMsgDiretorioExiste[] = u"Diretório Já Existe!";
inline constexpr char16_t kMsgDiretorioInvalido[] = u"Diretório Selecionado Não Existe ou Caminho Inválido!";

} // namespace tcero
