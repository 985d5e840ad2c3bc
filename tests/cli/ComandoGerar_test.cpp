// The headless command: argument checks with their exit codes, and a run over a small month.

#include "cli/ComandoGerar.h"
#include "cli/ComandoTeste.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "support/AplicacaoGrafica.h"
#include "support/BaseDeTeste.h"
#include "support/DiscoPequeno.h"

#include <QDir>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds an output folder to the command fixture, so that a test can tell what a run wrote there
// from what it wrote in the program folder.
class Comando : public teste::ComandoTeste {
protected:
    void SetUp() override
    {
        // The base class goes first, since the next lines build on `base`. Its folder already ends
        // with a separator: names are appended to it directly.
        ComandoTeste::SetUp();
        saida = base.pasta() + QStringLiteral("saida");
        // Created empty, so that a case passing it as --pasta fails for the argument under test
        // and not for a missing folder.
        QDir().mkpath(saida);
    }

    int Executar(QStringList argumentos) { return ComandoTeste::Executar("gerar", std::move(argumentos)); }

    // Has no final separator; the tests that append a name to it add the "/" themselves.
    QString saida;
};

} // namespace

TEST_F(Comando, ArgumentosInvalidosSaemComDoisSemGravarNada)
{
    struct Caso {
        QStringList argumentos;
        const char* trecho;
    };
    const QString pasta = QStringLiteral("--pasta=") + saida;
    // The entity cases rely on the test base: there is no entity 9, entity 2 exists without a TCE
    // code, and 101 is a known code. A well-formed code that nobody has (555) gets as far as the
    // search, while text that is not a code is refused as invalid.
    const Caso casos[] = {
        {{pasta}, "Informe o mês de referência"},
        {{QStringLiteral("--mes=13"), pasta}, "Mês de referência inválido: \"13\""},
        {{QStringLiteral("--mes=0"), pasta}, "Mês de referência inválido"},
        {{QStringLiteral("--mes=ab"), pasta}, "Mês de referência inválido"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--arquivos=Empenhos,Inexistente")}, "Tipo de arquivo desconhecido: \"Inexistente\""},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=9")}, "Entidade 9 não encontrada"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=2")}, "não tem Código TCE RO"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--codigo-tce=555")}, "Nenhuma entidade com o Código TCE RO 555"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--codigo-tce=1' OR '1'='1")}, "Código TCE RO inválido"},
        {{QStringLiteral("--mes=03"), QStringLiteral("--pasta=/nao/existe")}, "Pasta de saída não encontrada"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=1"), QStringLiteral("--codigo-tce=101")}, "não os dois"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trecho);
        EXPECT_EQ(Executar(c.argumentos), kSaidaArgumentos);
        EXPECT_TRUE(textoErro.contains(QString::fromUtf8(c.trecho))) << textoErro.toStdString();
    }
    // Checked once after the loop: a file left by any of the cases would still be there.
    EXPECT_TRUE(QDir(saida).isEmpty()) << "bad input writes no file";
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + QStringLiteral("LOG_ERROS.XML")));
}

TEST_F(Comando, AjudaDocumentaOsArgumentosEOsCodigosDeSaida)
{
    // Asking for help is a success, and its text goes to the standard output, unlike the messages
    // of a refusal.
    EXPECT_EQ(Executar({QStringLiteral("--help")}), kSaidaOk);
    for (const char* trecho : {"--mes", "--empresa", "--codigo-tce", "--pasta", "--arquivos", "--relatorio-erros", "Códigos de saída"})
        EXPECT_TRUE(textoSaida.contains(QString::fromUtf8(trecho))) << trecho;
}

TEST_F(Comando, MesSemMovimentoGeraArquivosVaziosNaPastaAutomatica)
{
    // The month may have one digit; the folder name pads it, 202403. Without --pasta the command
    // makes its own folder under the program folder. A month with nothing in it is a success too,
    // with its files written.
    EXPECT_EQ(Executar({QStringLiteral("--mes=3"), QStringLiteral("--codigo-tce=101")}), kSaidaOk) << textoErro.toStdString();
    const QString automatica = base.pasta() + QStringLiteral("VORB_8/TCE_RO/001/202403/");
    EXPECT_TRUE(QFileInfo::exists(automatica + QStringLiteral("Empenhos.xml")));
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("Sem Informação")));
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("Arquivos Gerados Com Sucesso!")));
    // The wait windows of the renumbering and of the reconciliation rebuild, one line each.
    EXPECT_EQ(textoErro.count(QStringLiteral("Aguarde... Gerando Sequência TCE\n")), 2) << textoErro.toStdString();
}

TEST_F(Comando, BaseAusenteSaiComTresEAMensagemTraduzida)
{
    // The year names the database file, so 2031 points to a VORB2031.FDB that the test base does
    // not have. The arguments themselves are valid, hence kSaidaFalha and not kSaidaArgumentos.
    base.DefinirChave(QStringLiteral("Ano"), QStringLiteral("2031"));
    EXPECT_EQ(Executar({QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida}), kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(QStringLiteral("Base de Dados do sistema não encontrada VORB2031.FDB!!! O Sistema será finalizado.")));
    EXPECT_TRUE(QDir(saida).isEmpty());
}

namespace {

/// Every file and folder under `raiz` with a digest of its bytes: equal snapshots, untouched tree.
std::map<QString, QByteArray> Retrato(const QString& raiz)
{
    // Compares names and contents, not dates. The path is the key, so a file created, removed or
    // renamed also makes two snapshots differ.
    std::map<QString, QByteArray> retrato;
    // Hidden and System are asked for because the default listing would leave out names that begin
    // with a dot, such as the temporary files.
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        // Folders get the fixed mark "pasta", and so does a file that cannot be opened. It has 5
        // bytes and a SHA-256 digest has 32, so a mark cannot be taken for a digest.
        retrato[caminho] = it.fileInfo().isFile() && f.open(QIODevice::ReadOnly)
            ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
            : QByteArray("pasta");
    }
    return retrato;
}

} // namespace

// Bad arguments are refused before anything is touched: no connection (which would create the
// TCE_RO folder), no output folder, no report, no log.
TEST_F(Comando, ArgumentosRecusadosDeixamAsPastasExatamenteComoEstavam)
{
    // When the small disk cannot be made read-only, the two cases that need it are left out and
    // the others still run.
    teste::DiscoPequeno somenteLeitura(64);
    const bool temDiscoSomenteLeitura = somenteLeitura.SomenteLeitura();
    // A plain file that a case below uses as if it were a folder ("comum/r.pdf"). It is created
    // before the first snapshot, so it does not count as a change.
    QFile comum(base.pasta() + QStringLiteral("comum"));
    ASSERT_TRUE(comum.open(QIODevice::WriteOnly));
    comum.close();

    struct Caso {
        QStringList argumentos;
        const char* trecho;
    };
    const QString pasta = QStringLiteral("--pasta=") + saida;
    // 2147483648 is one more than the largest signed 32-bit integer, and the number of twenty
    // nines does not fit in 64 bits either: both must be refused, not cut to some other entity. A
    // lone comma, an empty list and a doubled comma each leave an empty item.
    std::vector<Caso> casos = {
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=99999999999999999999")}, "Código de entidade inválido"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--empresa=2147483648")}, "Código de entidade inválido"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--codigo-tce=123456789012345678901")}, "Código TCE RO inválido"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("sobra")}, "Argumento inesperado: \"sobra\""},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--arquivos=,")}, "item vazio"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--arquivos=")}, "item vazio"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--arquivos=Empenhos,,RolObras")}, "item vazio"},
        {{QStringLiteral("--mes=03"), QStringLiteral("--pasta=")}, "Informe a pasta de saída"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--relatorio-erros=")}, "Informe o nome do arquivo PDF"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--relatorio-erros=") + saida}, "deve ser um arquivo, não uma pasta"},
        {{QStringLiteral("--mes=03"), pasta, QStringLiteral("--relatorio-erros=") + base.pasta() + QStringLiteral("comum/r.pdf")},
         "A pasta do relatório de erros não existe"},
    };
    if (temDiscoSomenteLeitura) {
        casos.push_back({{QStringLiteral("--mes=03"), pasta, QStringLiteral("--relatorio-erros=") + somenteLeitura.pasta() + QStringLiteral("r.pdf")},
                         "Sem permissão para gravar na pasta do relatório de erros"});
        casos.push_back({{QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + somenteLeitura.pasta()},
                         "Sem permissão para gravar na pasta de saída"});
    }
    // Taken after the fixture and the file above are in place and before the first run, so every
    // case is compared with the same starting state.
    const auto antes = Retrato(base.pasta());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trecho);
        EXPECT_EQ(Executar(c.argumentos), kSaidaArgumentos);
        EXPECT_TRUE(textoErro.contains(QString::fromUtf8(c.trecho))) << textoErro.toStdString();
        EXPECT_TRUE(textoSaida.isEmpty());
        // Compared after each case and not once at the end, so that the trace names the case that
        // touched the disk.
        EXPECT_TRUE(Retrato(base.pasta()) == antes) << "a refused run changes nothing on the disk";
    }
    // The snapshots only say that nothing changed since the start; this one also says that the
    // folder was not there to begin with.
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + QStringLiteral("VORB_8/TCE_RO")));
}

// The output disk is full: the run's log, the first thing it writes beside the files, cannot be
// started; the earlier files and log are kept (moved, as a set, under "anteriores/"), the user
// reads that the disk is full, and the command fails with 3. (A disk that fills in the middle of a file: the contract's own test.)
TEST_F(Comando, DiscoCheioMantemOsArquivosAnterioresESaiComTres)
{
    teste::DiscoPequeno disco(64);
    if (!disco.montado())
        GTEST_SKIP() << "montar um disco pequeno exige root";
    // Both runs use the same arguments, so the second finds the first one's files in its output
    // folder and has to deal with them.
    const QStringList argumentos = {QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + disco.pasta(),
                                    QStringLiteral("--arquivos=EstornoEmpenho")};
    // The run with room on the disk, which leaves the set that the full disk must not destroy.
    ASSERT_EQ(Executar(argumentos), kSaidaOk) << textoErro.toStdString();
    // Gives an empty array for a file that cannot be opened. The contents are therefore asserted
    // not empty below; otherwise two missing files would compare as equal.
    const auto conteudo = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString arquivo = disco.pasta() + QStringLiteral("EstornoEmpenho.xml");
    const QString log = disco.pasta() + QStringLiteral("LOG_ERROS.XML");
    const QByteArray bytes = conteudo(arquivo);
    const QByteArray bytesLog = conteudo(log);
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_FALSE(bytesLog.isEmpty());

    // Only after the first run has finished and its bytes are in memory for the comparison.
    disco.Encher(0);
    EXPECT_EQ(Executar(argumentos), kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(QStringLiteral("o disco está cheio"))) << textoErro.toStdString();
    // The message must name the file that could not be written, here the log and not the XML.
    EXPECT_TRUE(textoErro.contains(log)) << textoErro.toStdString();
    EXPECT_FALSE(textoSaida.contains(QStringLiteral("Arquivos Gerados Com Sucesso!")));
    // The earlier set was kept, whole, under "anteriores/" before the run failed.
    const QDir anteriores(disco.pasta() + QStringLiteral("anteriores"));
    const QStringList conjuntos = anteriores.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Fatal, because front() below needs an element. The name of the set's folder is not known
    // beforehand, so it is read from the listing.
    ASSERT_EQ(conjuntos.size(), 1) << "one earlier set";
    const QString conjunto = anteriores.filePath(conjuntos.front()) + QLatin1Char('/');
    EXPECT_EQ(conteudo(conjunto + QStringLiteral("EstornoEmpenho.xml")), bytes);
    EXPECT_EQ(conteudo(conjunto + QStringLiteral("LOG_ERROS.XML")), bytesLog);
    // At the top of the disk only the filler is left: the earlier files have moved, and the failed
    // run left neither a new file nor a temporary one, which Hidden would show.
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({QStringLiteral("enchimento")}));
}

// Temporary files that writers killed in an earlier run left in the folder (of the files this
// run writes and of others) are gone after the run; what it wrote is there.
TEST_F(Comando, GeracaoRemoveOsTemporariosAbandonadosNaPasta)
{
    // One name belongs to a file that this run writes and the other to a kind it is not asked for;
    // both have to go.
    for (const char* abandonado : {"/.LancContabil.xml.tmp-1a2b", "/.EstornoEmpenho.xml.tmp-c0ffee"}) {
        QFile f(saida + QString::fromLatin1(abandonado));
        // The six bytes are the length of "<Raiz>", so the assertion covers the write as well as
        // the opening. The file closes at the end of the loop body, before the command runs.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("<Raiz>") == 6);
    }
    ASSERT_EQ(Executar({QStringLiteral("--mes=03"), QStringLiteral("--pasta=") + saida, QStringLiteral("--arquivos=EstornoEmpenho")}),
              kSaidaOk)
        << textoErro.toStdString();
    // With Hidden the listing would show a leftover whose name begins with a dot; the comparison
    // is with the whole list, so nothing else may remain either.
    EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("EstornoEmpenho.xml"), QStringLiteral("LOG_ERROS.XML")}));
}

// The copy of the log in the program folder cannot be written: the run, complete, ends with 0,
// its own log beside the files, and a warning that says why the copy is missing.
TEST_F(Comando, CopiaDoRegistroNaPastaDoProgramaQueFalhaEAvisoSemFalharAGeracao)
{
    teste::DiscoPequeno disco(256);
    struct Caso {
        const char* nome;
        std::function<bool()> preparar;  // false: not possible here
        QString programa;
        const char* motivo;
    };
    // `preparar` runs inside the loop, just before its case, while `programa` is fixed when the
    // table is built. In the first case a folder takes the place of the file, which blocks the
    // copy without needing a special disk.
    const Caso casos[] = {
        {"LOG_ERROS.XML da pasta do programa é uma pasta", [&] { return QDir().mkpath(base.pasta() + u"LOG_ERROS.XML"_s); }, base.pasta(),
         "o caminho é uma pasta, não um arquivo"},
        {"pasta do programa num disco só de leitura",
         [&] {
             // The order matters: the INI file has to be copied to the disk before it turns
             // read-only. The loop does not set the program folder back, so a case placed after
             // this one would start with that folder.
             DefinirPastaPrograma(disco.pasta());
             return disco.montado() && QFile::copy(base.arquivoIni(), disco.pasta() + u"VORB.INI"_s) && disco.SomenteLeitura();
         },
         disco.pasta(), "o disco só permite leitura"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Skips the case and not the whole test, since the other one can run without root.
        if (!c.preparar()) {
            std::cout << "caso ignorado (exige root): " << c.nome << std::endl;
            continue;
        }
        const QString proprio = saida + u"/LOG_ERROS.XML"_s;
        // Removes the log of the previous case, so that finding it after the run means that this
        // run wrote it.
        QFile::remove(proprio);
        EXPECT_EQ(Executar({u"--mes=03"_s, u"--pasta="_s + saida, u"--arquivos=EstornoEmpenho"_s}), kSaidaOk) << textoErro.toStdString();
        EXPECT_TRUE(textoSaida.contains(u"Arquivos Gerados Com Sucesso!"_s));
        EXPECT_TRUE(QFileInfo(proprio).isFile());
        // %1 is the log beside the files, %2 the program folder, already ending in a separator,
        // and %3 the reason. Passing the three in one arg() call keeps a "%" inside a path from
        // being taken for a placeholder.
        EXPECT_TRUE(textoErro.contains(u"Aviso: O registro de erros desta geração foi gravado em %1, mas a cópia na pasta do programa não "
                                       u"pôde ser gravada.\nNão foi possível gravar o arquivo de erros %2LOG_ERROS.XML: %3.\n"_s
                                           .arg(QDir::toNativeSeparators(proprio), QDir::toNativeSeparators(c.programa),
                                                QString::fromUtf8(c.motivo))))
            << textoErro.toStdString();
    }
}

// A database file damaged after it opens (here: cut back to its size before the month's journal
// was written, so the connection and the client's row read well and the journal does not): the
// run ends with 3 and says in Portuguese what the connection test says, not Firebird's English.
TEST_F(Comando, BaseDanificadaNoMeioDaGeracaoDizOMotivoEmPortugues)
{
    if (!teste::ServidorDosTestes().isEmpty())
        GTEST_SKIP() << "o arquivo é cortado sob a máquina embutida";
    const QString arquivo = base.arquivoAno();
    // Measured before the rows go in; this is the size that the file is cut back to.
    const qint64 tamanho = QFileInfo(arquivo).size();
    // The rows differ only in SEQUENCIA. Their number serves to make the file grow: rows that
    // fitted into pages already allocated would leave nothing to cut.
    std::vector<FbParametros> linhas;
    for (qint64 i = 1; i <= 5000; ++i)
        linhas.push_back({i});
    base.Ano().ExecutarLote(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, DEBIT, CREDI) "
                            u"VALUES (?, 1, '2024-03-05', '111110100000000', 5, 1, 0)"_s,
                            linhas);
    // Makes sure that the cut removes something; with an unchanged size the file would stay whole
    // and the run would not fail.
    ASSERT_GT(QFileInfo(arquivo).size(), tamanho);
    QFile f(arquivo);
    ASSERT_TRUE(f.resize(tamanho));

    EXPECT_EQ(Executar({u"--mes=03"_s, u"--pasta="_s + saida}), kSaidaFalha);
    EXPECT_TRUE(textoErro.contains(
        u"Atenção: O seguinte erro ocorreu...\nErro:o arquivo da base de dados está danificado ou incompleto (erro de leitura)\n"_s))
        << textoErro.toStdString();
    EXPECT_FALSE(textoErro.contains(u"File size"_s)) << textoErro.toStdString();
}

TEST(ExecutavelComArgumentosRecusados, MensagemDoAnalisadorEmPortuguesSemTocarNaPasta)
{
    // The real program: Qt's parser messages come translated, before anything else happens.
    struct Caso {
        QStringList argumentos;
        const char* mensagem;
    };
    // The first three are refused by Qt's parser and the last by the command's own check of the
    // month; all four must end in the same way.
    const Caso casos[] = {
        {{QStringLiteral("gerar"), QStringLiteral("--xyz")}, "Opção desconhecida 'xyz'."},
        {{QStringLiteral("gerar"), QStringLiteral("--mes")}, "Faltando valor após '--mes'."},
        {{QStringLiteral("verificar"), QStringLiteral("--pasta")}, "Faltando valor após '--pasta'."},
        {{QStringLiteral("gerar"), QStringLiteral("--mes=13")}, "Mês de referência inválido: \"13\""},
    };
    // An empty working directory of the program's own, where anything it wrote under a relative
    // path would show.
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        QProcess programa;
        programa.setWorkingDirectory(pasta.path());
        programa.start(QStringLiteral(TCERO_EXECUTAVEL), c.argumentos);
        // Waits up to 30 seconds; it is also false when the program could not be started, so the
        // exit code is read only from a run that ended.
        ASSERT_TRUE(programa.waitForFinished(30000));
        // The plain number and not the constant: this is the value that a script calling the
        // program receives.
        EXPECT_EQ(programa.exitCode(), 2);
        EXPECT_TRUE(programa.readAllStandardOutput().isEmpty());
        const QString erro = QString::fromUtf8(programa.readAllStandardError());
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

// A folder named without its final separator gets the files inside it; April asked into the
// folder that holds March's submission is refused with 2 and nothing changes, unless --substituir:
// then March's set is kept under "anteriores/" (the command says where) and April is written.
TEST_F(Comando, PastaDeOutroMesSoComSubstituirEARemessaAnteriorGuardada)
{
    // Given without a final separator on purpose: plain concatenation would write
    // "marcoEmpenhos.xml" beside the folder.
    const QString pasta = saida + QStringLiteral("/marco");
    QDir().mkpath(pasta);
    ASSERT_EQ(Executar({QStringLiteral("--mes=03"), QStringLiteral("--codigo-tce=101"), QStringLiteral("--pasta=") + pasta}), kSaidaOk)
        << textoErro.toStdString();
    const QString empenhos = pasta + QStringLiteral("/Empenhos.xml");
    ASSERT_TRUE(QFileInfo::exists(empenhos)) << "inside the folder, not beside it";
    const auto ler = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Kept in memory to compare twice: after the refusal, where the file must be untouched, and
    // after the replacement, where it must be found under "anteriores/".
    const QByteArray marco = ler(empenhos);

    EXPECT_EQ(Executar({QStringLiteral("--mes=04"), QStringLiteral("--codigo-tce=101"), QStringLiteral("--pasta=") + pasta}),
              kSaidaArgumentos);
    // The folder's month is recognised by the date inside its files, the last day of March, and
    // the message shows it in day/month/year form.
    EXPECT_TRUE(textoErro.contains(QStringLiteral("já tem arquivos de outra remessa (MesAnoMovimento 31/03/2024"))) << textoErro.toStdString();
    EXPECT_TRUE(textoErro.contains(QStringLiteral("--substituir"))) << textoErro.toStdString();
    EXPECT_EQ(ler(empenhos), marco);
    // A refusal must not even begin to put the earlier set away.
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/anteriores")));

    EXPECT_EQ(Executar({QStringLiteral("--mes=04"), QStringLiteral("--codigo-tce=101"), QStringLiteral("--pasta=") + pasta,
                        QStringLiteral("--substituir")}),
              kSaidaOk)
        << textoErro.toStdString();
    // April has taken the place of March under the same names; the date is again the last day of
    // the month.
    EXPECT_TRUE(ler(empenhos).contains("<MesAnoMovimento>2024-04-30</MesAnoMovimento>"));
    const QStringList conjuntos = QDir(pasta + QStringLiteral("/anteriores")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Only the accepted run made a set; the assertion is fatal because front() comes next.
    ASSERT_EQ(conjuntos.size(), 1);
    const QString conjunto = pasta + QStringLiteral("/anteriores/") + conjuntos.front();
    EXPECT_EQ(ler(conjunto + QStringLiteral("/Empenhos.xml")), marco);
    // The log of March goes with its files, so the set kept is complete.
    EXPECT_TRUE(QFileInfo::exists(conjunto + QStringLiteral("/LOG_ERROS.XML")));
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("A remessa anterior desta pasta foi guardada em ") + QDir::toNativeSeparators(conjunto)))
        << textoSaida.toStdString();

    // The same month again: nothing to ask.
    EXPECT_EQ(Executar({QStringLiteral("--mes=04"), QStringLiteral("--codigo-tce=101"), QStringLiteral("--pasta=") + pasta}), kSaidaOk)
        << textoErro.toStdString();
}
