// The data modules reached through a Firebird server ("Servidor" set in the configuration).

#include "config/TIniFile.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/traducao/AppException.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;

// Reaches the databases through the server named in TCERO_FB_SERVIDOR and skips when there is
// none. This test opens both data modules from the configuration; the next one attaches directly
// with a wrong password to see the raw error and its translation; the last puts the wrong password
// in the configuration, so the refusal comes out through TDM. Configuration keys are written
// before the modules are built, since the modules connect with them during construction.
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

    // The modules are created anew in each pass, so the second name is really used and no
    // connection is left from the first.
    for (const QString& local : {servidor, QStringLiteral("localhost")}) {
        SCOPED_TRACE(local.toStdString());
        base.DefinirChave(QStringLiteral("Servidor"), local);
        TDM dm;
        TdmFD fd;
        // Firebird's form is server, colon, path. The path must come out as the year's database,
        // which shows that the configured server folder was joined correctly.
        EXPECT_EQ(dm.Conexao.Params().local, local + QLatin1Char(':') + base.arquivoAno());
        EXPECT_EQ(dm.CadCli->Estado(), QStringLiteral("RO"));
        EXPECT_EQ(dm.ConexaoPCASP.Banco().Consultar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP"))[0][0], QStringLiteral("27"));
        EXPECT_EQ(fd.FDCnx.Params().local, dm.Conexao.Params().local);
        EXPECT_EQ(fd.FDCnx.Banco().Consultar(QStringLiteral("SELECT EST FROM CADCLI"))[0][0], QStringLiteral("RO"));
    }
    // Checked after both passes: a successful connection shows the user nothing.
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST(ModulosNoServidor, SenhaErradaChegaAoTradutorComOTextoDoFirebird)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::BaseDeTeste base;
    ParametrosConexao p;
    // Built by hand, without the configuration or the modules, so the error arrives exactly as the
    // connection throws it.
    p.local = servidor + QLatin1Char(':') + base.arquivoAno();
    p.usuario = QStringLiteral("NVXVORB8");
    p.senha = QStringLiteral("senha-errada");
    try {
        FbConexao con(p);
        FAIL() << "a wrong password must not attach";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.temCodigo(335544472)) << "login failure";
        // An error of a connection carries Firebird's status: the other-error rules, with the
        // server's text; the client-error table is not for it.
        const Traducao t = TraduzirExcecao(e);
        ASSERT_EQ(t.mensagens.size(), 1u);
        // The server's text must follow the fixed prefix whole, with nothing cut or replaced.
        EXPECT_EQ(t.mensagens[0].texto, QStringLiteral("O seguinte erro ocorreu...\rErro:") + e.mensagem());
        // Zero asks for no reconnection; another try with the same password would be refused
        // again.
        EXPECT_EQ(t.reconectarComMarca, 0);
    }
}

// A password the server refuses: the documented missing-database message, then the real cause.
TEST(ModulosNoServidor, SenhaErradaNaConfiguracaoDizOMotivoNaMensagemDaBase)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    const QByteArray senhaDoAmbiente = qgetenv("TCERO_DB_PASSWORD");
    // The environment wins over the file, so a password set there would replace the wrong one
    // written below and the connection would succeed.
    qunsetenv("TCERO_DB_PASSWORD");
    teste::BaseDeTeste base;
    base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER) VALUES (1, 'RO', 2024)"));
    base.DefinirChave(QStringLiteral("Servidor"), servidor);
    base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
    // The temporary TIniFile is gone at the end of this statement, before TDM reads the
    // configuration.
    TIniFile(base.arquivoIni()).WriteString(QStringLiteral("TCERO_BD"), QStringLiteral("Senha"), QStringLiteral("senha-errada"));
    teste::GravadorInstalado gravador;

    // The constructor must both record the message and throw, so no half-open module is left for
    // the caller.
    EXPECT_ANY_THROW(TDM dm);
    ASSERT_FALSE(gravador->mensagens.empty());
    EXPECT_EQ(gravador->mensagens[0].texto,
              QStringLiteral("Base de Dados do sistema não encontrada VORB2024.FDB!!! O Sistema será finalizado.\r"
                             "Motivo: o usuário ou a senha do banco de dados não foram aceitos (chaves Usuario e Senha da seção "
                             "[TCERO_BD] do VORB.INI, ou as variáveis TCERO_DB_USER e TCERO_DB_PASSWORD)"));
    EXPECT_FALSE(gravador->mensagens[0].texto.contains(QStringLiteral("senha-errada"))) << "the password is never shown";
    // A null value means the variable was not set and must stay so; one that was set but empty is
    // not null and is put back. Later tests in the same process depend on this.
    if (!senhaDoAmbiente.isNull())
        qputenv("TCERO_DB_PASSWORD", senhaDoAmbiente);
}
