/*
 * Fills the test database before each test and runs a command in this process as if it had been
 * typed in a shell. The graphical application is prepared once for the suite, before any report is
 * made. Executar drops the text of the previous run, so the checks after a call see that call's
 * output alone.
 */
#include "cli/ComandoTeste.h"

#include "cli/ComandoGerar.h"
#include "cli/ComandoVerificar.h"
#include "support/AplicacaoGrafica.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace tcero::teste {

void ComandoTeste::SetUpTestSuite()
{
    GarantirAplicacaoGrafica();
}

void ComandoTeste::SetUp()
{
    base.Ano().Executar(u"INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1, ENDERE) "
                        "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO', 'RUA A, 1')"_s);
    // The empty variant alternative binds NULL, which is how the second entity comes to have no
    // code.
    base.Ano().ExecutarLote(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)"_s,
                            {{qint64(1), u"PREFEITURA"_s, u"04.092.706/0001-81"_s, u"101"_s},
                             {qint64(2), u"CÂMARA"_s, u"04.092.707/0001-26"_s, std::monostate{}}});
    base.DefinirChave(u"Diretorio_Servidor"_s, base.pasta() + u"VORB_8/"_s);
}

int ComandoTeste::Executar(const char* comando, QStringList argumentos)
{
    argumentos.prepend(QString::fromLatin1(comando));
    // Prepended last so that it ends up first: program, command, arguments.
    argumentos.prepend(u"vorb-tcero"_s);
    textoSaida.clear();
    textoErro.clear();
    QTextStream s(&textoSaida);
    QTextStream e(&textoErro);
    return qstrcmp(comando, "gerar") == 0 ? ExecutarGerar(argumentos, s, e) : ExecutarVerificar(argumentos, s, e);
}

} // namespace tcero::teste
