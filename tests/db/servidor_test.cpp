// The data modules reached through a Firebird server ("Servidor" set in the configuration).

#include "config/TIniFile.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "traducao/AppException.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <gtest/gtest.h>

using namespace tcero;

namespace {

/// The workstation's configuration reaches the test databases through `servidor`.
void PeloServidor(const teste::BaseDeTeste& base, const QString& servidor)
{
    // These keys must be written before a TDM is built, because its constructor is what opens the
    // databases; a later change has no effect on a module already connected.
    base.DefinirChave(QStringLiteral("Servidor"), servidor);
    base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
}

} // namespace

// Opens both data modules twice, once through the configured server and once through localhost,
// and checks the address they computed as well as a real query on each connection.
TEST(ModulosNoServidor, ConectaPeloServidorQuandoHaServidor)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    // GTEST_SKIP returns from the test body, so without a server nothing below runs and no
    // database is created.
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::BaseDeTeste base;
    // This row must exist before the modules open: EST is the state that CadCli and the FDCnx
    // query return below.
    base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER) VALUES (1, 'RO', 2024)"));
    base.DefinirChave(QStringLiteral("Servidor"), servidor);
    base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("VORB_8/"));
    // Records the messages that would be shown to the user; the last check requires that neither
    // pass produced one.
    teste::GravadorInstalado gravador;

    for (const QString& local : {servidor, QStringLiteral("localhost")}) {
        SCOPED_TRACE(local.toStdString());
        // Replaces the value of the previous pass. dm and fd live only inside the loop body, so
        // each pass connects afresh with the address just written.
        base.DefinirChave(QStringLiteral("Servidor"), local);
        TDM dm;
        TdmFD fd;
        // The address is host, colon and the path as the server sees it, so the second pass
        // expects "localhost:" followed by that path.
        EXPECT_EQ(dm.Conexao.Params().local, local + QLatin1Char(':') + teste::CaminhoNoServidor(base.arquivoAno()));
        EXPECT_EQ(dm.CadCli->Estado(), QStringLiteral("RO"));
        // The catalogue has a connection of its own, so the check on the year database does not
        // cover it; this query does.
        EXPECT_EQ(dm.ConexaoPCASP.Banco().Consultar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP"))[0][0], QStringLiteral("27"));
        EXPECT_EQ(fd.FDCnx.Params().local, dm.Conexao.Params().local);
        EXPECT_EQ(fd.FDCnx.Banco().Consultar(QStringLiteral("SELECT EST FROM CADCLI"))[0][0], QStringLiteral("RO"));
    }
    EXPECT_TRUE(gravador->mensagens.empty());
}

// Connects directly, without the data modules, so the exception reaches the translator exactly as
// FbConexao's constructor threw it.
TEST(ModulosNoServidor, SenhaErradaChegaAoTradutorComOTextoDoFirebird)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::BaseDeTeste base;
    ParametrosConexao p;
    p.local = servidor + QLatin1Char(':') + teste::CaminhoNoServidor(base.arquivoAno());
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
        // The server's message is appended whole after a fixed heading; the \r separates the lines
        // within a message.
        EXPECT_EQ(t.mensagens[0].texto, QStringLiteral("O seguinte erro ocorreu...\rErro:") + e.mensagem());
        EXPECT_EQ(t.reconectarComMarca, 0);
    }
}

// What the server refuses, told as the documented missing-database message and then the real
// cause: a password it does not accept, and a year database it cannot find (through a server the
// system's error arrives as the server's words without its number; the cause used to say the file
// was damaged).
TEST(ModulosNoServidor, BaseQueOServidorRecusaDizOMotivoNaMensagemDaBase)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    // The environment password takes precedence over VORB.INI, so it has to be out of the way for
    // the wrong one in the file to reach the server. The old value is kept and put back at the
    // end.
    const QByteArray senhaDoAmbiente = qgetenv("TCERO_DB_PASSWORD");
    qunsetenv("TCERO_DB_PASSWORD");
    struct Caso {
        const char* nome;
        const char* chave;
        const char* secao;
        const char* valor;
        const char* exercicio;
        QString motivo;
    };
    // Each case spoils one key. The wrong password leaves the year alone, so the message names
    // VORB2024.FDB; setting Ano to 2031 points at a year database that was never created, so it
    // names VORB2031.FDB.
    const Caso casos[] = {
        {"senha errada", "Senha", "TCERO_BD", "senha-errada", "2024",
         QStringLiteral("o usuário ou a senha do banco de dados não foram aceitos (chaves Usuario e Senha da seção "
                        "[TCERO_BD] do VORB.INI, ou as variáveis TCERO_DB_USER e TCERO_DB_PASSWORD)")},
        {"base ausente", "Ano", "VORB", "2031", "2031",
         QStringLiteral("o servidor Firebird não conseguiu abrir o arquivo da base de dados no local configurado: "
                        "No such file or directory")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new base for each case brings a new configuration, so the wrong password of the first
        // does not carry over into the second.
        teste::BaseDeTeste base;
        base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER) VALUES (1, 'RO', 2024)"));
        PeloServidor(base, servidor);
        TIniFile(base.arquivoIni()).WriteString(QLatin1String(c.secao), QLatin1String(c.chave), QLatin1String(c.valor));
        teste::GravadorInstalado gravador;

        // The constructor has to do both things: hand the message to the presenter and then throw,
        // so that no half-open module is left to use.
        EXPECT_ANY_THROW(TDM dm);
        ASSERT_FALSE(gravador->mensagens.empty());
        // The year is filled in before the cause is appended, so a percent sign in the cause would
        // not be taken for a placeholder.
        EXPECT_EQ(gravador->mensagens[0].texto,
                  QStringLiteral("Base de Dados do sistema não encontrada VORB%1.FDB!!! O Sistema será finalizado.\rMotivo: ")
                          .arg(QLatin1String(c.exercicio))
                      + c.motivo);
        EXPECT_FALSE(gravador->mensagens[0].texto.contains(QStringLiteral("senha-errada"))) << "the password is never shown";
    }
    // A null array means the variable was not set at the start, and then it stays unset.
    if (!senhaDoAmbiente.isNull())
        qputenv("TCERO_DB_PASSWORD", senhaDoAmbiente);
}
