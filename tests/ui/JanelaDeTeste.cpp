/*
 * Prepares the state a window test starts from: rows in a fresh year database, a workstation
 * folder and the data modules. The constructor inserts the rows first, then sets the folder key
 * and creates the folder, and builds the modules last, so they start with everything in place.
 * raiz() and ini() let a test inspect the results on disk.
 */
#include "ui/JanelaDeTeste.h"

#include "config/TIniFile.h"
#include "config/caminhos.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace tcero::teste {

JanelaDeTeste::JanelaDeTeste()
{
    base.Ano().Executar(u"INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1, ENDERE) VALUES (1, 'RO', 2024, '04.092.706/0001-81', "
                        "'PREFEITURA MUNICIPAL DE EXEMPLO', 'RUA UM, 100')"_s);
    // Types 8 and 3 stand out of order on purpose of the rows: entity 3 has type 8 and entity 4
    // type 3, while entity 5 shares type 8 and gets an empty FbValor as CODAUDESP.
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP, TIPO) VALUES (?, ?, ?, ?, ?)"_s,
                            {{qint64(1), u"PREFEITURA MUNICIPAL"_s, u"04.092.706/0001-81"_s, u"1412"_s, qint64(1)},
                             {qint64(2), u"CÂMARA MUNICIPAL"_s, u"14.268.017/0001-52"_s, u"1413"_s, qint64(2)},
                             {qint64(3), u"INSTITUTO DE PREVIDÊNCIA"_s, u"18.331.440/0001-93"_s, u"1414"_s, qint64(8)},
                             {qint64(4), u"FUNDO MUNICIPAL DE SAÚDE"_s, u"11.845.203/0001-61"_s, u"1415"_s, qint64(3)},
                             {qint64(5), u"SERVIÇO DE ÁGUA"_s, u"22.504.118/0001-09"_s, FbValor{}, qint64(8)}});
    base.DefinirChave(u"Diretorio_Servidor"_s, base.pasta() + u"estacao/"_s);
    QDir().mkpath(base.pasta() + u"estacao"_s);
    modulos = std::make_unique<ModulosDados>();
}

JanelaDeTeste::~JanelaDeTeste()
{
    // The modules go before the database folder. Member order would do the same, as modulos is
    // declared last, but the explicit reset holds even if the members are reordered.
    modulos.reset();
}

QString JanelaDeTeste::raiz() const
{
    // The constructor creates estacao but not TCE_RO, so a test must not assume that this folder
    // exists.
    return base.pasta() + u"estacao/TCE_RO/"_s;
}

QByteArray JanelaDeTeste::ini() const
{
    QFile f(TIniFile(ArquivoVorbIni()).FileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tcero::teste
