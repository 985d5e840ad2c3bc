/*
 * Loads Qt's own texts in Brazilian Portuguese from the first folder that has a catalogue, with
 * the program's folder tried before Qt's. Loading, the dry lookup and the notice share one folder
 * list, so what is reported matches what was tried.
 */
#include "config/traducoes.h"

#include "config/ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

QStringList PastasDasTraducoesQt()
{
    return {PastaPrograma() + u"translations"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

namespace {

// Loads Qt's Brazilian Portuguese texts into `tradutor` from the first folder that has them; the
// file loaded, empty when none has.
QString CarregarPortugues(QTranslator& tradutor)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    for (const QString& pasta : PastasDasTraducoesQt())
        if (tradutor.load(brasil, u"qtbase"_s, u"_"_s, pasta))
            return tradutor.filePath();
    return {};
}

} // namespace

QString ArquivoDasTraducoesQt()
{
    QTranslator tradutor;
    return CarregarPortugues(tradutor);
}

QString CarregarTraducoesQt()
{
    // Set before the application check, so the locale applies even when there is no application
    // object to receive a translator.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* app = QCoreApplication::instance();
    if (!app)
        return {};
    // Until a catalogue loads, the unique_ptr deletes the translator; afterwards release() leaves
    // it to its parent, the application, because installTranslator takes no ownership.
    auto tradutor = std::make_unique<QTranslator>(app);
    const QString arquivo = CarregarPortugues(*tradutor);
    if (!arquivo.isEmpty())
        QCoreApplication::installTranslator(tradutor.release());
    return arquivo;
}

QString AvisoSemTraducoesQt()
{
    QStringList pastas;
    for (const QString& pasta : PastasDasTraducoesQt())
        pastas << QDir::toNativeSeparators(pasta);
    return u"as traduções do Qt para o português (qtbase_pt_BR.qm) não foram encontradas em %1; os botões e "
           u"diálogos do Qt aparecem em inglês. Instale o pacote qt6-translations-l10n (no Windows, instale o "
           u"programa de novo)."_s.arg(pastas.join(u" nem em "_s));
}

} // namespace tcero
