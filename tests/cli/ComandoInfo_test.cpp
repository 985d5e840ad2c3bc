// The diagnostic command: start-up in the documented order on the sample's kind of database, and
// a start-up failure reported through the error translation.

#include "accounts/IPCASP.h"
#include "accounts/TdmPCASP.h"
#include "cli/ComandoInfo.h"
#include "composicao/ModulosDados.h"
#include "db/TDM.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tcero;

namespace {

// Runs the info command in-process against a fresh test database per test and checks its exit code
// and captured text. A test first inserts client rows, then either calls Executar, which fills
// textoSaida and textoErro, or builds ModulosDados directly to look at the objects start-up leaves
// behind.
class Info : public ::testing::Test {
protected:
    void InserirCliente(const char* cgc)
    {
        // EMPRESA is fixed at 1 and only CGC varies, so two calls give two client rows for the
        // same company.
        base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) VALUES (1, 'RO', 2024, ?, 'PREFEITURA')"),
                            FbParametros{QString::fromLatin1(cgc)});
    }

    int Executar()
    {
        // A QTextStream over a QString appends, so text from an earlier run would otherwise
        // satisfy later checks.
        textoSaida.clear();
        textoErro.clear();
        QTextStream s(&textoSaida), e(&textoErro);
        return ExecutarInfo({QStringLiteral("vorb-tcero"), QStringLiteral("info")}, s, e);
    }

    teste::BaseDeTeste base;
    QString textoSaida, textoErro;
};

} // namespace

TEST_F(Info, MostraPlanoMascaraBasesEEntidadesSemSenha)
{
    InserirCliente("04.612.385/0001-07");
    base.Ano().Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', '1412')"));
    ASSERT_EQ(Executar(), 0) << textoErro.toStdString();
    // Whole lines are compared, so Nivel=10 would not match Nivel=100. The mask has five one-digit
    // and five two-digit groups: 10 levels, 5 + 10 = 15 digits. The entity line puts the code
    // before the name, unlike the INSERT.
    for (const QString& linha : {QStringLiteral("NOME_PLANO=SIGAP"), QStringLiteral("Mascara=!9.9.9.9.9.99.99.99.99.99;0;_"),
                                 QStringLiteral("Tamanho=15"), QStringLiteral("Nivel=10"), QStringLiteral("Estado=RO"),
                                 QStringLiteral("Exercicio=2024"), QStringLiteral("PlanoPadrao=N"),
                                 QStringLiteral("base_ano=") + base.localAno(), QStringLiteral("base_catalogo=") + base.localCatalogo(),
                                 QStringLiteral("entidade=1;1412;PREFEITURA"), QStringLiteral("configuracao=") + base.pasta()})
        EXPECT_TRUE(textoSaida.split(QLatin1Char('\n')).contains(linha)) << linha.toStdString() << "\n" << textoSaida.toStdString();
    EXPECT_FALSE(textoSaida.contains(QStringLiteral("tiwd")));
    // Qt's Portuguese texts: the file in use (the package qt6-translations-l10n is installed here).
    const QStringList linhas = textoSaida.split(QLatin1Char('\n'));
    // The iterator points into linhas, which must outlive it, and is checked against end() before
    // being dereferenced.
    const auto traducoes = std::find_if(linhas.begin(), linhas.end(), [](const QString& l) { return l.startsWith(u"traducoes_qt="); });
    ASSERT_NE(traducoes, linhas.end()) << textoSaida.toStdString();
#ifdef Q_OS_WIN
    // A test program has no translations beside it (the installer puts them beside the program):
    // the line says so and what to do.
    EXPECT_TRUE(traducoes->contains(QStringLiteral("no Windows, instale o programa de novo"))) << traducoes->toStdString();
#else
    EXPECT_TRUE(traducoes->endsWith(QStringLiteral("qtbase_pt_BR.qm"))) << traducoes->toStdString();
#endif
}

// The non-null assertion comes first because two null PCASP_OBJ pointers would also compare equal.
TEST_F(Info, PartidaEntregaORegrasAoModuloDoPlanoDeContas)
{
    InserirCliente("04.612.385/0001-07");
    ModulosDados modulos;
    ASSERT_NE(modulos.dm().PCASP_OBJ, nullptr);
    EXPECT_EQ(dmPCASP(), &modulos.pcasp());
    EXPECT_EQ(modulos.pcasp().PCASP_OBJ, modulos.dm().PCASP_OBJ);
}

// Two clients differing only in CGC (0001-07 and 0002-98) make start-up fail: exit code 3, with
// the message on the error stream.
TEST_F(Info, VariosClientesSemDBFalhaComAMensagemTraduzida)
{
    InserirCliente("04.612.385/0001-07");
    InserirCliente("04.612.385/0002-98");
    EXPECT_EQ(Executar(), 3);
    EXPECT_TRUE(textoErro.contains(QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!")))
        << textoErro.toStdString();
}
