/*
 * Builds the two list statements of the entity search and keeps its show-all choice in an INI
 * file. GravarMostraEmp and LerMostraEmp share one section and key, so a stored choice is found
 * again as long as both get the same path, such as the one ArquivoParametrosPesquisa builds.
 */
#include "ui/entities/pesquisa_empresa.h"

#include "config/TIniFile.h"
#include "config/caminhos.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {
const QString kSecao = u"PCEPI"_s;
const QString kChave = u"MOSTRA_EMP"_s;
} // namespace

QString SqlEmpresasAoMostrar(bool todas)
{
    return todas ? u"select EMPRESA, NOME, CODAUDESP, CGC, TIPO, CPF_CONT, CPF_GESTOR   from TABEMPRESA order by EMPRESA"_s
                 : u"select EMPRESA, NOME, CODAUDESP, CGC, TIPO, CPF_CONT, CPF_GESTOR  from TABEMPRESA where tipo in (1,2,8) order by EMPRESA"_s;
}

QString SqlEmpresasAoAlternar(bool todas)
{
    return todas ? u"select EMPRESA, NOME, CODAUDESP, CGC, TIPO, CPF_CONT, CPF_GESTOR from TABEMPRESA order by EMPRESA"_s
                 : u"select EMPRESA, NOME, CODAUDESP, CGC, TIPO, CPF_CONT, CPF_GESTOR from TABEMPRESA where tipo in (1,2) order by EMPRESA"_s;
}

QString ArquivoParametrosPesquisa()
{
    return CaminhoDB(u"D"_s) + u"TCEPIPARAM.ini"_s;
}

bool LerMostraEmp(const QString& arquivo)
{
    bool ok = false;
    const int valor = TIniFile(arquivo).ReadString(kSecao, kChave, u"0"_s).toInt(&ok);
    // Any non-zero integer counts as true, the written -1 included; text such as "abc" leaves ok
    // false and gives false.
    return ok && valor != 0;
}

void GravarMostraEmp(const QString& arquivo, bool todas)
{
    TIniFile(arquivo).WriteString(kSecao, kChave, todas ? u"-1"_s : u"0"_s);
}

} // namespace tcero
