// The data modules reached through a Firebird server ("Servidor" set in the configuration).

#include "db/TCadCli.h"
#include "db/TDM.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;

TEST(ModulosNoServidor, ConectaPeloServidorQuandoHaServidor)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::BaseDeTeste base;
    base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER) VALUES (1, 'RO', 2024)"));
    base.DefinirChave(QStringLiteral("Servidor"), servidor);
    base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
    teste::GravadorInstalado gravador;

    TDM dm;
    EXPECT_EQ(dm.Conexao.Params().local, servidor + QLatin1Char(':') + base.arquivoAno());
    EXPECT_EQ(dm.CadCli->Estado(), QStringLiteral("RO"));
    EXPECT_EQ(dm.ConexaoPCASP.Banco().Consultar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP"))[0][0], QStringLiteral("0"));
    EXPECT_TRUE(gravador->mensagens.empty());
}
