/*
 * Moves the submission files already in a month's folder into a dated subfolder of "anteriores"
 * before new ones take their place, and finds the newest set kept there. The folder names are the
 * only record of age: pruning and the search for the newest set both rely on one sorted listing.
 * The limit read from the configuration is meant to be passed on as `manter`, where -1 means no
 * limit and 0 turns the keeping off.
 */
#include "generator/remessas_anteriores.h"

#include "config/TIniFile.h"
#include "errors/TceroError.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAnteriores = u"anteriores"_s;

/// A folder name for the set that no earlier set uses (two runs within one second).
QString PastaDoConjunto(const QDir& anteriores, const QDateTime& quando)
{
    const QString base = quando.toString(u"yyyy-MM-dd_HH-mm-ss"_s);
    QString nome = base;
    // The first set of a second has no suffix, so the count starts at 2: a second run at 14-32-05
    // gets "..._14-32-05_2", a third "_3".
    for (int n = 2; anteriores.exists(nome); ++n)
        nome = base + u"_"_s + QString::number(n);
    return anteriores.filePath(nome);
}

/// The kept sets, oldest first: their names sort as their dates, and a set's "_2", "_10" suffix
/// (runs within one second) as a number.
QStringList ConjuntosGuardados(const QDir& anteriores)
{
    QStringList conjuntos = anteriores.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator ordem;
    // In plain text order "_10" would come before "_2", and pruning would remove the newer set
    // first.
    ordem.setNumericMode(true);
    std::sort(conjuntos.begin(), conjuntos.end(), ordem);
    return conjuntos;
}

/// Keeps the `manter` newest sets.
void RemoverConjuntosAntigos(const QDir& anteriores, int manter)
{
    // A negative limit must leave here, since the loop below would otherwise empty the folder.
    if (manter < 0)
        return;
    QStringList conjuntos = ConjuntosGuardados(anteriores);
    while (conjuntos.size() > manter)
        QDir(anteriores.filePath(conjuntos.takeFirst())).removeRecursively();
}

} // namespace

int LerRemessasAnteriores(const TIniFile& ini)
{
    const QString texto = ini.ReadString(u"TCEROXML"_s, u"REMESSASANTERIORES"_s, QString()).trimmed();
    // A key left blank counts as absent, so all sets are kept.
    if (texto.isEmpty())
        return -1;
    bool ok = false;
    const int n = texto.toInt(&ok);
    // A written "-1" is refused too; keeping all sets is asked for by leaving the key out.
    if (!ok || n < 0 || n > 9999)
        throw ConversionError(u"Valor inválido em [TCEROXML] REMESSASANTERIORES do VORB.INI: \"%1\" (informe quantas remessas "
                              u"anteriores guardar, de 0 a 9999; sem a chave, todas)."_s.arg(texto));
    return n;
}

QString GuardarRemessaAnterior(const QString& pasta, const std::vector<QString>& tipos, int manter, const QDateTime& quando)
{
    // An empty path would make QDir stand for the current directory.
    if (manter == 0 || pasta.isEmpty())
        return {};
    const QDir dir(pasta);
    QStringList arquivos;
    for (const QString& tipo : tipos)
        if (QFileInfo(dir.filePath(tipo + u".xml"_s)).isFile())
            arquivos << tipo + u".xml"_s;
    // An error log alone does not make a set; it only accompanies submission files.
    if (arquivos.isEmpty())
        return {};
    if (QFileInfo(dir.filePath(u"LOG_ERROS.XML"_s)).isFile())
        arquivos << u"LOG_ERROS.XML"_s;

    const QDir anteriores(dir.filePath(kAnteriores));
    const QString conjunto = PastaDoConjunto(anteriores, quando);
    // Also creates "anteriores" itself on the first run.
    if (!QDir().mkpath(conjunto))
        throw FileSystemError(u"Não foi possível criar a pasta %1 para guardar a remessa anterior."_s.arg(QDir::toNativeSeparators(conjunto)));
    std::vector<std::pair<QString, QString>> movidos;
    for (const QString& nome : arquivos) {
        const QString de = dir.filePath(nome), para = QDir(conjunto).filePath(nome);
        if (!QFile::rename(de, para)) {
            for (const auto& [origem, destino] : movidos)
                QFile::rename(destino, origem);
            QDir(conjunto).removeRecursively();
            throw FileSystemError(u"Não foi possível guardar a remessa anterior: o arquivo %1 não pôde ser movido para %2 (em uso "
                                  u"por outro programa?). Nada foi gerado."_s.arg(QDir::toNativeSeparators(de), QDir::toNativeSeparators(conjunto)));
        }
        movidos.emplace_back(de, para);
    }
    // Pruning comes after the move, so the new set counts: with `manter` 3 and three earlier sets,
    // the oldest goes.
    RemoverConjuntosAntigos(anteriores, manter);
    return conjunto;
}

QString RemessaMaisRecente(const QString& pasta)
{
    const QDir anteriores(QDir(pasta).filePath(kAnteriores));
    // A missing "anteriores" folder gives an empty list, hence "".
    const QStringList conjuntos = ConjuntosGuardados(anteriores);
    return conjuntos.isEmpty() ? QString() : anteriores.filePath(conjuntos.back());
}

} // namespace tcero
