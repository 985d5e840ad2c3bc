// The data modules: start-up on the suite's databases, the before-connect steps at every
// (re)opening, the messages and termination requests when something is missing, and the test
// connection.

#include "composicao/ModulosDados.h"
#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "db/LeitorSuporteErroBanco.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "errors/TceroError.h"
#include "traducao/AppException.h"
#include "traducao/Tratar_Erro.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Starts the data modules on real test databases and checks their connections, folders, messages
// and requests to end the program. Before a test of the fixture, a client row, a station folder
// and its configuration key are put in place; building a TDM then opens the databases. The
// configuration is read when a connection opens, so tests change keys or files before building a
// module or reopening a connection. A recorder takes the place of the message display, so the
// tests can read what the user would be told. DM() and dmFD() give the living module, which makes
// the scope of each one part of the test.
const QString kTitulo = QStringLiteral("Erro na Base de Dados");

// The start-up loads this row into CadCli. Its state, 'RO', comes back as Estado() and in the name
// of the "TCE_RO" folder.
void InserirCliente(const teste::BaseDeTeste& base)
{
    base.Ano().Executar(QStringLiteral("INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) "
                                       "VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA MUNICIPAL DE EXEMPLO')"));
}

// Google Test builds a new object for each test, so databases, configuration and recorded messages
// start afresh. A TDM is left to the tests, since many of them must prepare a failure first.
class Modulos : public ::testing::Test {
protected:
    void SetUp() override
    {
        InserirCliente(base);
        // Must be set before a TDM exists, because the start-up composes VarLocalServidor from it.
        // Just the parent folder is made here; the "TCE_RO" folder inside it is expected to exist
        // after the start-up.
        base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("estacao/"));
        QDir().mkpath(base.pasta() + QStringLiteral("estacao"));
    }

    teste::BaseDeTeste base;
    // Records messages and termination requests while it lives, so a test can go on after a
    // request to end the program.
    teste::GravadorInstalado gravador;
};

} // namespace

// The normal start: both modules open, the client is loaded, the folders are composed, and there
// is no message or termination request.
TEST_F(Modulos, PartidaAbreAsBasesECarregaOCliente)
{
    TDM dm;
    EXPECT_EQ(DM(), &dm);
    EXPECT_TRUE(dm.Conexao.Connected());
    EXPECT_EQ(dm.Conexao.Params().local, base.localAno());
    // With no key in the configuration, this default name is what the parameters hold, and the
    // connection opens all the same.
    EXPECT_EQ(dm.Conexao.Params().biblioteca, QStringLiteral("FBCLIENT.DLL")) << "no DLL key";
    ASSERT_NE(dm.CadCli, nullptr);
    EXPECT_EQ(dm.CadCli->Exercicio(), QStringLiteral("2024"));
    EXPECT_EQ(dm.CadCli->Estado(), QStringLiteral("RO"));
    // Composed as the configured folder, "TCE_", the client's state and the separator, so the
    // client must be loaded before this path is complete.
    EXPECT_EQ(dm.VarLocalServidor, base.pasta() + QStringLiteral("estacao/TCE_RO") + BarraDir());
    EXPECT_EQ(dm.VarLocalArquivos, dm.VarLocalServidor);
    EXPECT_TRUE(QFileInfo(dm.VarLocalServidor).isDir());

    TdmFD fd;
    EXPECT_EQ(dmFD(), &fd);
    EXPECT_TRUE(fd.FDCnx.Connected());
    // The second module has a connection of its own; finding the row inserted in SetUp shows that
    // it reached the same year's database.
    EXPECT_EQ(fd.FDCnx.Banco().Consultar(QStringLiteral("SELECT CLNT1 FROM CADCLI"))[0][0], QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO"));
    EXPECT_TRUE(gravador->mensagens.empty());
    EXPECT_EQ(gravador->encerramentos, 0);
}

TEST_F(Modulos, CatalogoMantemOsBrancosDoChar)
{
    TDM dm;
    // RDB$DATABASE is a system table with a single row, handy for evaluating an expression. The
    // CAST pads 'AB' to five characters: the main connection removes the three blanks and the
    // catalogue's keeps them.
    const QString sql = QStringLiteral("SELECT CAST('AB' AS CHAR(5)) FROM RDB$DATABASE");
    EXPECT_EQ(dm.Conexao.Banco().Consultar(sql)[0][0], QStringLiteral("AB"));
    EXPECT_EQ(dm.ConexaoPCASP.Banco().Consultar(sql)[0][0], QStringLiteral("AB   "));
    EXPECT_EQ(dm.ConexaoPCASP.Params().local, base.localCatalogo());
}

TEST_F(Modulos, CadaReaberturaLeDeNovoAConfiguracao)
{
    TDM dm;
    // A folder chosen while running does not survive a reopening: VarLocalArquivos goes back to
    // VarLocalServidor.
    dm.VarLocalArquivos = QStringLiteral("/escolhida/pelo/usuario/");
    base.DefinirChave(QStringLiteral("Diretorio_Servidor"), base.pasta() + QStringLiteral("outra/"));
    QDir().mkpath(base.pasta() + QStringLiteral("outra"));
    // The configuration is read on the way into Open, so the connection has to be closed first for
    // the new folder to take effect.
    dm.Conexao.Close();
    dm.Conexao.Open();
    EXPECT_EQ(dm.VarLocalServidor, base.pasta() + QStringLiteral("outra/TCE_RO") + BarraDir());
    EXPECT_EQ(dm.VarLocalArquivos, dm.VarLocalServidor);
}

TEST_F(Modulos, BaseDoAnoAusenteAvisaEPedeEncerramento)
{
    // The year key gives the file name, so 2031 leads to VORB2031.FDB, which does not exist.
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("2031"));
    EXPECT_THROW(TDM dm, DatabaseError);
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_EQ(gravador->mensagens[0].titulo, kTitulo);
    EXPECT_EQ(gravador->mensagens[0].tipo, TMsgDlgType::mtError);
    // The Windows tests reach the database through the server, which tells its own cause.
    const QString motivo = teste::ServidorDosTestes().isEmpty()
        ? QStringLiteral("o arquivo da base de dados não existe no local configurado")
        : QStringLiteral("o servidor Firebird não conseguiu abrir o arquivo da base de dados no local configurado: No such file or directory");
    // The message has two parts separated by a carriage return: the fixed text with the file name,
    // then the reason.
    EXPECT_EQ(gravador->mensagens[0].texto,
              QStringLiteral("Base de Dados do sistema não encontrada VORB2031.FDB!!! O Sistema será finalizado.\rMotivo: ") + motivo);
    EXPECT_EQ(gravador->encerramentos, 1);
    // A constructor that throws gets no destructor call, so the failed start itself must not leave
    // DM() pointing at the dead object.
    EXPECT_EQ(DM(), nullptr);
}

TEST_F(Modulos, MarcaDeReconexaoTentaMesmoSemABase)
{
    TDM dm;
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("2031"));
    dm.Conexao.Close();
    // The mark has to be set before Open, which acts on it. With 33 the missing file brings no
    // message and no termination request, and the exception comes from the opening attempt.
    dm.Conexao.Tag = 33;
    EXPECT_THROW(dm.Conexao.Open(), DatabaseError);
    EXPECT_TRUE(gravador->mensagens.empty()) << "with mark 33 the missing database is not reported";
    EXPECT_EQ(gravador->encerramentos, 0);
    // Even with the mark, the configuration is read again: the path already has the new year
    // although the opening failed.
    EXPECT_TRUE(dm.Conexao.Params().local.endsWith(QStringLiteral("VORB2031.FDB")));
}

TEST_F(Modulos, ConexaoPerdidaReconectaPeloTratadorDeErros)
{
    TDM dm;
    // The lost connection is simulated by an error built by hand with the network code. The
    // handler must show its message, set the mark to 33 and leave the main connection open.
    AppException(DatabaseError(QStringLiteral("Unable to complete network request to host \"srv\"."), {335544648}));
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")));
    EXPECT_EQ(dm.Conexao.Tag, 33);
    EXPECT_TRUE(dm.Conexao.Connected());
}

TEST_F(Modulos, CatalogoAusente)
{
    TDM dm;
    // The removal comes after the start-up, which needs the catalogue; the failure then belongs to
    // the reopening alone.
    ASSERT_TRUE(QFile::remove(base.arquivoCatalogo()));
    dm.ConexaoPCASP.Close();
    EXPECT_THROW(dm.ConexaoPCASP.Open(), DatabaseError);
    ASSERT_EQ(gravador->mensagens.size(), 1u);
    EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(
        QStringLiteral("Base de Dados do sistema não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado.\rMotivo: ")));
    EXPECT_EQ(gravador->encerramentos, 1);

    // This module is built without trouble while the catalogue is missing; the failure comes when
    // its own catalogue connection is opened. It words the message differently, naming the TABDEF
    // folder. The recorder was not cleared, so the totals go to 2.
    TdmFD fd;
    EXPECT_THROW(fd.FDCnxPCasp.Open(), DatabaseError);
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_EQ(gravador->mensagens[1].titulo, kTitulo);
    EXPECT_TRUE(gravador->mensagens[1].texto.startsWith(
        QStringLiteral("Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta TABDEF!!! O Sistema será finalizado.\rMotivo: ")));
    EXPECT_EQ(gravador->encerramentos, 2);
}

TEST_F(Modulos, BibliotecaClienteAusente)
{
    base.DefinirChave(QStringLiteral("DLL"), QStringLiteral("libnao_existe_fbclient.so"));
    // The library message, then (the test connection cannot load it either) the missing-database
    // one; the attempt that follows fails.
    EXPECT_THROW(TDM dm, DatabaseError);
    // Each of the two messages comes with its own termination request, hence the 2 below. The
    // first text does not mention the configured library; the second names it in the reason.
    ASSERT_EQ(gravador->mensagens.size(), 2u);
    EXPECT_EQ(gravador->mensagens[0].titulo, kTitulo);
    EXPECT_EQ(gravador->mensagens[0].texto,
              QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dlll) !!! "
                             "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
                             "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    EXPECT_TRUE(gravador->mensagens[1].texto.startsWith(
        QStringLiteral("Base de Dados do sistema não encontrada VORB2024.FDB!!! O Sistema será finalizado.\rMotivo: "
                       "Biblioteca cliente do Firebird não encontrada: libnao_existe_fbclient.so")))
        << gravador->mensagens[1].texto.toStdString();
    EXPECT_EQ(gravador->encerramentos, 2);
}

// StatusConexao answers true or false: a missing database or an unreadable year must become false
// and not reach the caller as an exception.
TEST_F(Modulos, ConexaoDeTesteNuncaFalhaComExcecao)
{
    EXPECT_TRUE(StatusConexao(QStringLiteral("VORB2024.FDB"), QStringLiteral("D")));
    EXPECT_TRUE(StatusConexao(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD")));
    EXPECT_FALSE(StatusConexao(QStringLiteral("VORB1999.FDB"), QStringLiteral("D")));
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("ano-invalido"));
    EXPECT_FALSE(StatusConexao(QStringLiteral("VORB2024.FDB"), QStringLiteral("DA"))) << "a conversion error gives false";
    // The levels are the groups between dots: "9.9.9.9.9.99.99" has six dots and so 7 levels. An
    // empty mask has no dot and still counts as 1.
    EXPECT_EQ(TDM::QUANTOS_NIVEIS(QStringLiteral("9.9.9.9.9.99.99")), 7);
    EXPECT_EQ(TDM::QUANTOS_NIVEIS(QString()), 1);
}

TEST_F(Modulos, PartidaNaOrdemComLeitorDeErrosEContatoConfigurado)
{
    // The contact and the parameter row are written before the modules are built, so that the
    // start-up and the later translation find them.
    TIniFile(base.arquivoIni()).WriteString(QStringLiteral("TCERO"), QStringLiteral("Suporte_Nome"), QStringLiteral("Setor de TI"));
    base.Ano().Executar(QStringLiteral("INSERT INTO CONFIG_VORB (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'RECEITA_DETALHE', 'N')"));
    {
        // The inner block ends the modules' life, so the checks after it can show that DM() and
        // dmFD() go back to null.
        ModulosDados modulos;
        EXPECT_EQ(DM(), &modulos.dm());
        EXPECT_EQ(dmFD(), &modulos.fd());
        EXPECT_EQ(ContatoSuporteAtual().nome, QStringLiteral("Setor de TI"));

        // The update-error translation reads the suite parameters through its own connection.
        Tratar_Erro(QStringLiteral("violation of UNQ1_DESCON_DETALHE on table DESCON: X_RECEIT_DESCON_DETALHE _DESCSUB _SUBORD"));
        ASSERT_EQ(gravador->mensagens.size(), 1u);
        EXPECT_TRUE(gravador->mensagens[0].texto.startsWith(QStringLiteral("Violação de Chave Única de Detalhamento")));
    }
    EXPECT_EQ(DM(), nullptr);
    EXPECT_EQ(dmFD(), nullptr);
    // The contact outlives the modules; resetting it keeps "Setor de TI" from reaching the tests
    // that run next.
    DefinirContatoSuporte({});
}

TEST_F(Modulos, LiberarERestaurarATravaDoDiario)
{
    // Entity 7 is locked up to 31 March, and the entry dated 15 March falls inside that period.
    // The database itself refuses it, with a DatabaseError.
    base.Ano().Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TRAVADIARIO) VALUES (7, 'FUNDO', '2024-03-31')"));
    TDM dm;
    const QString insercao = QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, DEBIT) VALUES (1, 7, '2024-03-15', 10)");
    EXPECT_THROW(dm.Conexao.Banco().Executar(insercao), DatabaseError) << "locked period";

    // With the lock lifted, the very same insert passes; the refused attempt left no row behind to
    // clash with. The date is then put back in day/month/year form.
    dm.TiraTravaEntidade(QStringLiteral("TDO"), QStringLiteral("7"));
    EXPECT_NO_THROW(dm.Conexao.Banco().Executar(insercao));
    dm.PoeTravaEntidade(QStringLiteral("TDO"), QStringLiteral("7"), QStringLiteral("31/03/2024"));

    EXPECT_EQ(dm.Conexao.Banco().Consultar(QStringLiteral("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 7"))[0][0],
              QStringLiteral("31/03/2024"));
    // Reading the date back is not enough: changing the entry of 15 March must be refused again,
    // which shows that the lock works and not just that the column was filled.
    EXPECT_THROW(dm.Conexao.Banco().Executar(QStringLiteral("UPDATE CONDIA_TCE SET DEBIT = 11 WHERE UG = 7")), DatabaseError);
}

namespace {

/// An isql-fb process that holds the database open (embedded engine) until it is destroyed.
class OutroProcessoComABase {
public:
    // Starts isql and waits until it has answered a query, because the answer proves that it has
    // the database open. Its input stays open afterwards, which keeps the process waiting and the
    // file held.
    explicit OutroProcessoComABase(const QString& arquivo)
    {
        FProcesso.setProcessChannelMode(QProcess::MergedChannels);
        FProcesso.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("NVXVORB8"),
                                                    QStringLiteral("-password"), QStringLiteral("tiwd"), arquivo});
        FProcesso.waitForStarted();
        FProcesso.write("SELECT 'PRONTO' FROM RDB$DATABASE;\n");
        // Ends when the word arrives, or when no new output comes for 10 seconds.
        while (!FProcesso.readAll().contains("PRONTO") && FProcesso.waitForReadyRead(10000)) {
        }
    }
    // Closing its input makes isql leave and release the file. It gets 10 seconds for that before
    // being killed, so the destructor does not wait forever.
    ~OutroProcessoComABase()
    {
        FProcesso.closeWriteChannel();
        if (!FProcesso.waitForFinished(10000))
            FProcesso.kill();
    }

private:
    QProcess FProcesso;
};

// Overwrites the file in place, at the path the configuration points to. A failed ASSERT leaves
// this function, not the test that called it.
void Substituir(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// The test connection keeps its documented message and says, on a line of its own, why the
// database could not be opened: each case is the real failure of the real engine.
TEST_F(Modulos, BaseQueNaoAbreDizOMotivoReal)
{
    const QString ano = base.arquivoAno();
    QFile original(ano);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The whole database is kept in memory, so each damaged version can be undone before the next
    // case.
    const QByteArray bytes = original.readAll();
    original.close();
    const auto documentada = [](const char* exercicio) {
        return QStringLiteral("Base de Dados do sistema não encontrada VORB%1.FDB!!! O Sistema será finalizado.\rMotivo: ").arg(QLatin1String(exercicio));
    };

    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString motivo;
        const char* ano = "2024";  // without the configuration file the year is the default
    };
    QByteArray aleatorio(65536, '\0');
    // Fills the block with a fixed pattern, so the engine meets the same content on every run: the
    // first bytes are 13 and 151, and the values stay between 0 and 250.
    for (qsizetype i = 0; i < aleatorio.size(); ++i)
        aleatorio[i] = static_cast<char>((i * 7919 + 13) % 251);
    // The lambdas run later, inside the loop, and hold references to ano, bytes and aleatorio,
    // which must outlive them. A cut or empty file gives the read-error reason, while foreign
    // content gives the one about not being a Firebird database.
    const std::vector<Caso> casos = {
        {"truncada", [&] { Substituir(ano, bytes.left(bytes.size() / 3)); },
         QStringLiteral("o arquivo da base de dados está danificado ou incompleto (erro de leitura)")},
        {"vazia", [&] { Substituir(ano, {}); }, QStringLiteral("o arquivo da base de dados está danificado ou incompleto (erro de leitura)")},
        {"outro conteúdo", [&] { Substituir(ano, aleatorio); },
         QStringLiteral("o arquivo está danificado ou não é uma base de dados Firebird")},
        {"configuração ausente", [&] { QFile::rename(base.arquivoIni(), base.arquivoIni() + QStringLiteral(".fora")); },
         QStringLiteral("o arquivo de configuração %1vorb.ini não foi encontrado").arg(QDir::toNativeSeparators(base.pasta())), "2007"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        gravador->mensagens.clear();
        EXPECT_ANY_THROW(TDM dm);
        ASSERT_FALSE(gravador->mensagens.empty());
        // Just the first message is compared, since further ones may follow it.
        EXPECT_EQ(gravador->mensagens[0].texto, documentada(c.ano) + c.motivo);
        // Both repairs run after every case. The rename back has an effect in the configuration
        // case alone; in the others the ".fora" file does not exist and the call returns false.
        Substituir(ano, bytes);
        QFile::rename(base.arquivoIni() + QStringLiteral(".fora"), base.arquivoIni());
    }

    // A file held by another program's embedded engine: a case of the embedded engine only (a
    // workstation through the server never opens the file itself).
    if (teste::ServidorDosTestes().isEmpty()) {
        SCOPED_TRACE("aberta por outro programa");
        // Lives until the end of this block; its destructor releases the file, which the last
        // opening of the test depends on.
        const OutroProcessoComABase outro(ano);
        gravador->mensagens.clear();
        EXPECT_ANY_THROW(TDM dm);
        ASSERT_FALSE(gravador->mensagens.empty());
        EXPECT_EQ(gravador->mensagens[0].texto,
                  documentada("2024") + QStringLiteral("a base de dados está aberta por outro programa que não usa o servidor Firebird; feche esse "
                                               "programa, ou faça todos os programas usarem o servidor (chave Servidor do VORB.INI)"));
    }
    gravador->mensagens.clear();
    TDM dm;  // the file released, the same database opens again
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST_F(Modulos, ConfiguracaoQueNaoEArquivoDeTextoComumERecusadaComMensagemClara)
{
    const QString ini = base.arquivoIni();
    const QString nome = QDir::toNativeSeparators(ini);
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString mensagem;
    };
    // The FIFO case is left out on Windows, which has no mkfifo. Opening a FIFO for reading
    // normally blocks until something writes to it, so the file's kind has to be found out before
    // it is opened.
    const Caso casos[] = {
#ifndef Q_OS_WIN
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0); },
         QStringLiteral("O arquivo de configuração %1 não é um arquivo de texto comum.").arg(nome)},
#endif
        {"enorme",
         [&] {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // resize makes the file 3 × 1024 × 1024 = 3145728 bytes long without writing any
             // content. That is above the limit of 1048576, and the exact size must appear in the
             // message.
             ASSERT_TRUE(f.resize(3 * 1024 * 1024));
         },
         QStringLiteral("O arquivo de configuração %1 é grande demais (3145728 bytes; o limite é 1048576 bytes).").arg(nome)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The path must be free first: mkfifo fails on an existing name, and in the second round
        // this removes the FIFO.
        ASSERT_TRUE(QFile::remove(ini));
        c.preparar();
        try {
            TDM dm;
            // ADD_FAILURE records the failure and lets the loop go on to the next case, where FAIL
            // would leave the test.
            ADD_FAILURE() << "the configuration file must be refused";
        } catch (const FileSystemError& e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
}

// The structure messages, from the errors the real engine raises: bare names, never Firebird's
// "-" line prefixes; a column a result does not have names the table it came from.
TEST_F(Modulos, TabelaEColunaDesconhecidasEColunaAusenteComNomesLimpos)
{
    TDM dm;
    // Runs the operation and gives the first translated message as "title | text". An exception
    // translated into no message gives empty text, and no exception at all gives "sem erro", so
    // both show up as mismatches.
    const auto traduzir = [&](const std::function<void()>& operacao) {
        try {
            operacao();
        } catch (const std::exception& e) {
            const Traducao t = TraduzirExcecao(e);
            return t.mensagens.empty() ? QString() : t.mensagens[0].titulo + QStringLiteral(" | ") + t.mensagens[0].texto;
        }
        return QStringLiteral("sem erro");
    };
    // Character 13 separates the lines of a message. Keeping the part before it leaves out the
    // details that follow, and the tests compare the headline alone.
    const auto inicio = [](const QString& texto) { return texto.section(QChar(13), 0, 0); };
    EXPECT_EQ(inicio(traduzir([&] { dm.Conexao.Banco().Consultar(QStringLiteral("SELECT * FROM CADXYZ")); })),
              QStringLiteral("ERRO DE ESTRUTURA | A Tabela \"CADXYZ\" não foi encontrada no banco de dados !! "));
    // The column is written with the alias "C", and the message keeps it as the query had it.
    EXPECT_EQ(inicio(traduzir([&] { dm.Conexao.Banco().Consultar(QStringLiteral("SELECT C.COLUNAXYZ FROM CADCLI C")); })),
              QStringLiteral("ERRO DE ESTRUTURA | O Campo \"C.COLUNAXYZ\" não foi encontrado na tabela !! "));
    // This query succeeds; the error comes from asking its first row for a column it lacks. It
    // needs at least one client, which SetUp inserted. Here the table is known, so the message
    // names CADCLI.
    EXPECT_EQ(inicio(traduzir([&] { dm.Conexao.Banco().Consultar(QStringLiteral("SELECT * FROM CADCLI"))[0][QStringLiteral("COLUNAXYZ")]; })),
              QStringLiteral("ERRO DE ESTRUTURA | O Campo \"COLUNAXYZ\" não foi encontrado na tabela CADCLI!! "));
}

namespace {

/// Removes key `chave` of VORB.INI (every line that sets it).
void RemoverChave(const QString& arquivoIni, const QByteArray& chave)
{
    QFile ini(arquivoIni);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArrayList linhas = ini.readAll().split('\n');
    ini.close();
    // A line goes when, trimmed and in lower case, it starts with the key and "=". So "Ano"
    // removes "ano=2007" but spares "AnoBase=1". Sections are not looked at.
    linhas.removeIf([&](const QByteArray& l) { return l.trimmed().toLower().startsWith(chave.toLower() + '='); });
    // The result can be shorter than the file was; emptying it first keeps the old ending from
    // staying behind.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(linhas.join('\n'));
}

} // namespace

// Without a year in the configuration, the connection the balance is computed on, the one the
// files are read from and the one the error translation reads all reach the same database: that
// of the default year, in the folder composed from the empty key ("ARQ").
TEST(ModulosSemAno, TodasAsConexoesUsamOMesmoAnoPadrao)
{
    // Uses a plain TEST because the fixture's database has another year; the preparation done by
    // SetUp is therefore repeated here.
    teste::BaseDeTeste base(2007);
    const teste::GravadorInstalado gravador;
    InserirCliente(base);
    base.DefinirChave(u"Diretorio_Servidor"_s, base.pasta() + u"estacao/"_s);
    QDir().mkpath(base.pasta() + u"estacao"_s);
    // Done before a module is built: only the folder loses its year, while the file in it is still
    // VORB2007.FDB.
    ASSERT_TRUE(QDir().rename(base.pasta() + u"VORB_8/ARQ2007"_s, base.pasta() + u"VORB_8/ARQ"_s));
    const QString local = teste::LocalDoBanco(base.pasta() + u"VORB_8/ARQ/VORB2007.FDB"_s);
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
    };
    // The order counts: the first case removes the key and the second writes it back with an empty
    // value. The two must behave alike.
    const Caso casos[] = {
        {"sem a chave Ano", [&] { RemoverChave(base.arquivoIni(), "Ano"); }},
        {"chave Ano vazia", [&] { base.DefinirChave(u"Ano"_s, QString()); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        // Confirms the preparation itself: ReadString gives the empty default when the key is
        // missing and the empty value when it is there.
        ASSERT_TRUE(TIniFile(base.arquivoIni()).ReadString(u"VORB"_s, u"Ano"_s, QString()).isEmpty());
        // Both modules are locals of the loop body, so the next case builds new ones, which read
        // the changed configuration.
        TDM dm;
        TdmFD fd;
        EXPECT_EQ(dm.Conexao.Params().local, local);
        EXPECT_EQ(fd.FDCnx.Params().local, local);
        EXPECT_TRUE(fd.FDCnx.Connected());
        // This reader opens a connection of its own; a wrong year or folder would leave it without
        // a database and make it throw.
        EXPECT_NO_THROW(LeitorSuporteErroBanco().Bloqueio());
        EXPECT_TRUE(gravador->mensagens.empty());
    }
}

