/*
 * Path rules for choosing, creating and removing folders, built on a path text that ends in a
 * separator so that a name can be appended directly.
 */
#include "entities/regras_diretorio.h"

#include <QDir>
#include <QFileInfo>

namespace tcero {

QString TextoStatusDiretorio(const QString& caminho, QChar barra)
{
    // "C:\" stays as it is, while "C:\dados" gains the separator.
    if (caminho.endsWith(u'\\') || caminho.endsWith(u'/'))
        return caminho;
    return caminho + barra;
}

bool CriarNovaPasta(const QString& status, const QString& nome)
{
    const QString pasta = status + nome;
    if (QFileInfo(pasta).isDir())
        return false;
    QDir().mkpath(pasta);
    return true;
}

bool DeletarPasta(const QString& status)
{
    if (!QFileInfo(status).isDir())
        return false;
    QDir().rmdir(status);
    return true;
}

bool DiretorioSelecionavel(const QString& status, QChar barra)
{
    return status != QString(barra) && QFileInfo(status).isDir();
}

} // namespace tcero
