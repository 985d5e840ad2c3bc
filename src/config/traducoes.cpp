#include "config/traducoes.h"

#include "config/ambiente.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

bool CarregarTraducoesQt()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto tradutor = std::make_unique<QTranslator>(app);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    for (const QString& pasta : {PastaPrograma() + u"translations"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (tradutor->load(brasil, u"qtbase"_s, u"_"_s, pasta)) {
            QCoreApplication::installTranslator(tradutor.release());
            return true;
        }
    }
    return false;
}

} // namespace tcero
