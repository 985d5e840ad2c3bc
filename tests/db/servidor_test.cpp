// The data modules reached through a Firebird server ("Servidor" set in the configuration).

#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/AppException.h"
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

    for (const QString& local : {servidor, QStringLiteral("localhost")}) {
        SCOPED_TRACE(local.toStdString());
        base.DefinirChave(QStringLiteral("Servidor"), local);
        TDM dm;
        TdmFD fd;
        EXPECT_EQ(dm.Conexao.Params().local, local + QLatin1Char(':') + base.arquivoAno());
        EXPECT_EQ(dm.CadCli->Estado(), QStringLiteral("RO"));
        EXPECT_EQ(dm.ConexaoPCASP.Banco().Consultar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP"))[0][0], QStringLiteral("27"));
        EXPECT_EQ(fd.FDCnx.Params().local, dm.Conexao.Params().local);
        EXPECT_EQ(fd.FDCnx.Banco().Consultar(QStringLiteral("SELECT EST FROM CADCLI"))[0][0], QStringLiteral("RO"));
    }
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST(ModulosNoServidor, SenhaErradaChegaAoTradutorComOCodigoDoFirebird)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::BaseDeTeste base;
    ParametrosConexao p;
    p.local = servidor + QLatin1Char(':') + base.arquivoAno();
    p.usuario = QStringLiteral("NVXVORB8");
    p.senha = QStringLiteral("senha-errada");
    try {
        FbConexao con(p);
        FAIL() << "a wrong password must not attach";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.temCodigo(335544472)) << "login failure";
        const Traducao t = TraduzirExcecao(e);
        ASSERT_EQ(t.mensagens.size(), 1u);
        EXPECT_TRUE(t.mensagens[0].texto.startsWith(
            QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador")));
    }
}
