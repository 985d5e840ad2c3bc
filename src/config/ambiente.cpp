/*
 * Answers questions about the running program's surroundings: its folder and executable name,
 * environment variables and the real spelling of file names. PastaPrograma first consults a
 * function-local static that DefinirPastaPrograma fills, and asks Qt only while that static is
 * empty. Its result ends with a separator, so a file name can be appended directly, as
 * ArquivoSemCaixa expects.
 */
#include "config/ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tcero {

namespace {
QString& pastaProgramaDefinida()
{
    static QString pasta;
    return pasta;
}

} // namespace

QString ComBarraFinal(QString pasta)
{
    // A folder given with "/" (valid on Windows too) already ends with a separator.
    if (!pasta.endsWith(BarraDir()) && !pasta.endsWith(QLatin1Char('/')))
        pasta += BarraDir();
    return pasta;
}

QString GetEnvVarValue(const QString& VarName)
{
    return qEnvironmentVariable(VarName.toLocal8Bit().constData());
}

QChar BarraDir()
{
    return QDir::separator();
}

QString PastaPrograma()
{
    if (!pastaProgramaDefinida().isEmpty())
        return pastaProgramaDefinida();
    // Qt needs the application object to know the executable's folder; before it exists, the
    // current directory stands in.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return ComBarraFinal(QDir::toNativeSeparators(pasta));
}

bool PastaDoSistema(const QString& pasta)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pasta);
    return false;
#else
    static const QStringList kSistema = {
        QStringLiteral("/usr/bin"),       QStringLiteral("/usr/sbin"),       QStringLiteral("/bin"),
        QStringLiteral("/sbin"),          QStringLiteral("/usr/local/bin"),  QStringLiteral("/usr/local/sbin"),
        QStringLiteral("/usr/games"),     QStringLiteral("/usr/local/games"),
    };
    // cleanPath drops the trailing separator that PastaPrograma adds, so "/usr/bin/" matches the
    // entry "/usr/bin".
    return !pasta.isEmpty() && kSistema.contains(QDir::cleanPath(pasta));
#endif
}

void DefinirPastaPrograma(const QString& pasta)
{
    pastaProgramaDefinida() = pasta.isEmpty() ? QString() : ComBarraFinal(pasta);
}

QString NomeExecutavel()
{
    if (!QCoreApplication::instance())
        return {};
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ArquivoSemCaixa(const QString& pasta, const QString& nome)
{
    const QString exato = pasta + nome;
    if (QFileInfo::exists(exato))
        return exato;
    const QDir dir(pasta.isEmpty() ? QStringLiteral(".") : pasta);
    // When several names differ from `nome` only in case, the first in listing order wins.
    for (const QString& candidato : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (candidato.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + candidato;
    }
    return exato;
}

QString PastaVorb8Padrao()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\VORB_8\\");
#else
    return ComBarraFinal(QDir::homePath() + QStringLiteral("/VORB_8"));
#endif
}

QString MaiusculasAZ(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        // Accented letters stay as they are, unlike with toUpper: "são" becomes "SãO".
        if (u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u - (u'a' - u'A')));
    }
    return r;
}

} // namespace tcero
