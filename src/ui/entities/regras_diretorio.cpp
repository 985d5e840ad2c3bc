/*
 * Checks and changes folders for a dialog whose working value is a path ending in a separator.
 * TextoStatusDiretorio produces that value and the other functions take it; nothing is kept
 * between calls, so each one asks the disk again.
 */
#include "ui/entities/regras_diretorio.h"

#include <QDir>
#include <QFileInfo>

namespace tcero {

QString TextoStatusDiretorio(const QString& caminho, QChar barra)
{
    if (caminho.endsWith(u'\\') || caminho.endsWith(u'/'))
        return caminho;
    return caminho + barra;
}

bool CriarNovaPasta(const QString& status, const QString& nome)
{
    // Plain concatenation, so status must already end in a separator: "C:\a" with "b" would name
    // "C:\ab".
    const QString pasta = status + nome;
    if (QFileInfo(pasta).isDir())
        return false;
    QDir().mkpath(pasta);
    return true;
}

ResultadoExclusao DeletarPasta(const QString& status)
{
    if (!QFileInfo(status).isDir())
        return ResultadoExclusao::NaoExiste;
    if (!QDir(status).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return ResultadoExclusao::NaoVazia;
    // QDir::rmdir removes only an empty folder, so a file that arrives after the check above gives
    // Falhou and is not lost.
    return QDir().rmdir(status) ? ResultadoExclusao::Apagada : ResultadoExclusao::Falhou;
}

QString PerguntaExcluirPasta(const QString& status)
{
    return QStringLiteral("Apagar a pasta %1 ?").arg(status);
}

QString MotivoPastaNaoExcluida(ResultadoExclusao resultado, const QString& status)
{
    switch (resultado) {
    case ResultadoExclusao::NaoVazia:
        return QStringLiteral("A pasta %1 não está vazia e não foi apagada: só uma pasta vazia pode ser apagada aqui.").arg(status);
    case ResultadoExclusao::Falhou:
        return QStringLiteral("Não foi possível apagar a pasta %1 (sem permissão ou em uso).").arg(status);
    case ResultadoExclusao::NaoExiste:
        return QString::fromUtf16(kMsgDiretorioInvalido);
    case ResultadoExclusao::Apagada:
        break;
    }
    return {};
}

bool DiretorioSelecionavel(const QString& status, QChar barra)
{
    return status != QString(barra) && QFileInfo(status).isDir();
}

QString PastaExistenteMaisProxima(const QString& caminho)
{
    if (caminho.trimmed().isEmpty())
        return {};
    QString pasta = QDir::cleanPath(QDir::fromNativeSeparators(caminho.trimmed()));
    // With only "C:/a" on disk, "C:/a/b/c" climbs to "C:/a/b" and then stops at "C:/a".
    while (!QFileInfo(pasta).isDir()) {
        const QString acima = QFileInfo(pasta).path();
        // A root is its own parent, which would loop forever, and "." would end at the process's
        // current folder.
        if (acima == pasta || acima == QStringLiteral("."))
            return {};
        pasta = acima;
    }
    return pasta;
}

} // namespace tcero
