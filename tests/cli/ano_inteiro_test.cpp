// Several months in one "gerar": --mes as a range or a list, read and refused before anything
// runs; the months run in order on one set of modules, each into its own folder with its own log
// and report, the same as one run per month; a summary line per month, a final table, and the
// worst month's exit code.

#include "cli/ComandoGerar.h"
#include "cli/ComandoTeste.h"
#include "cli/argumentos.h"
#include "config/ambiente.h"
#include "support/AmostraTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#endif

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// LerMeses over "--mes=<valor>": the months, or the message of the refusal after "ERRO: ".
QStringList Meses(const QString& valor)
{
    QCommandLineParser p;
    p.addOption({u"mes"_s, u"mes"_s, u"MM"_s});
    if (!p.parse({u"vorb-tcero"_s, u"--mes="_s + valor}))
        return {u"ERRO: "_s + p.errorText()};
    try {
        return LerMeses(p);
    } catch (const ArgumentoInvalido& a) {
        return {u"ERRO: "_s + a.mensagem};
    }
}

} // namespace

TEST(LerMeses, IntervalosEListasDaoOsMesesEmOrdem)
{
    struct Caso {
        const char* valor;
        QStringList meses;
    };
    const Caso casos[] = {
        {"03", {u"03"_s}},
        {"3", {u"03"_s}},
        {"01-03", {u"01"_s, u"02"_s, u"03"_s}},
        {"11-12", {u"11"_s, u"12"_s}},
        {"05-05", {u"05"_s}},
        {"1-2", {u"01"_s, u"02"_s}},
        {"01,03,04", {u"01"_s, u"03"_s, u"04"_s}},
        {"04,01,03", {u"01"_s, u"03"_s, u"04"_s}},
        {"01-02,05,10-11", {u"01"_s, u"02"_s, u"05"_s, u"10"_s, u"11"_s}},
        {" 07 , 09 ", {u"07"_s, u"09"_s}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Meses(QString::fromUtf8(c.valor)), c.meses) << c.valor;
    const QStringList ano = Meses(u"01-12"_s);
    ASSERT_EQ(ano.size(), 12);
    EXPECT_EQ(ano.front(), u"01"_s);
    EXPECT_EQ(ano.back(), u"12"_s);
}

TEST(LerMeses, ValoresInvalidosSaoRecusadosComOValorNaMensagem)
{
    struct Caso {
        const char* valor;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "Informe o mês de referência com --mes"},
        {"13", "Mês de referência inválido: \"13\" (informe de 01 a 12)."},
        {"00", "Mês de referência inválido: \"00\""},
        {"ab", "Mês de referência inválido: \"ab\""},
        {"001", "Mês de referência inválido: \"001\""},
        {"01-13", "Mês de referência inválido: \"13\" em --mes \"01-13\""},
        {"00-03", "Mês de referência inválido: \"00\" em --mes \"00-03\""},
        {"01,x3", "Mês de referência inválido: \"x3\" em --mes \"01,x3\""},
        {"03-01", "Intervalo de meses decrescente: \"03-01\" em --mes (o primeiro mês vem antes do último, como 01-03)."},
        {"01-", "Intervalo de meses incompleto: \"01-\""},
        {"-03", "Intervalo de meses incompleto: \"-03\""},
        {"01-02-03", "Intervalo de meses inválido: \"01-02-03\""},
        {"01,,03", "Lista de meses com item vazio em --mes: \"01,,03\"."},
        {"01,", "Lista de meses com item vazio em --mes: \"01,\"."},
        {"03,03", "Mês repetido em --mes \"03,03\": 03."},
        {"01-03,02", "Mês repetido em --mes \"01-03,02\": 02."},
        {"01-06,06-12", "Mês repetido em --mes \"01-06,06-12\": 06."},
    };
    for (const Caso& c : casos) {
        const QStringList lido = Meses(QString::fromUtf8(c.valor));
        ASSERT_EQ(lido.size(), 1) << c.valor;
        EXPECT_TRUE(lido.front().startsWith(u"ERRO: "_s + QString::fromUtf8(c.mensagem))) << c.valor << ": " << lido.front().toStdString();
    }
}

namespace {

class AnoInteiro : public teste::ComandoTeste {
protected:
    void SetUp() override
    {
        ComandoTeste::SetUp();
        saida = base.pasta() + u"saida/"_s;
        QDir().mkpath(saida);
    }

    int Executar(QStringList argumentos) { return ComandoTeste::Executar("gerar", std::move(argumentos)); }

    QString saida;
};

/// Lines of the final table, by month ("01/2024" -> the line).
QMap<QString, QString> LinhasDaTabela(const QString& texto)
{
    QMap<QString, QString> linhas;
    const QRegularExpression linha(u"^(\\d\\d/2024) +(\\S.*)$"_s, QRegularExpression::MultilineOption);
    for (auto it = linha.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        linhas[m.captured(1)] = m.captured(2).simplified();
    }
    return linhas;
}

} // namespace

// An invalid range is refused with exit 2 by the command too, before any connection or folder.
TEST_F(AnoInteiro, IntervaloInvalidoSaiComDoisSemTocarNoDisco)
{
    for (const char* mes : {"--mes=03-01", "--mes=01-13", "--mes=01,01", "--mes=01;03"}) {
        SCOPED_TRACE(mes);
        EXPECT_EQ(Executar({QString::fromLatin1(mes), u"--pasta="_s + saida}), kSaidaArgumentos);
        EXPECT_TRUE(textoSaida.isEmpty());
        EXPECT_FALSE(textoErro.isEmpty());
    }
    EXPECT_TRUE(QDir(saida).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + u"VORB_8/TCE_RO"_s));
}

// With --pasta each month goes to DIR/MM/ with its own log and its own report; a folder that
// cannot be made fails that month only, the others run, and the exit code is the worst month's.
TEST_F(AnoInteiro, CadaMesNaSuaPastaComSeuRegistroERelatorioEOPiorCodigo)
{
    QFile ocupado(saida + u"03"_s);  // a file where month 03's folder would go
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    const QString pdf = base.pasta() + u"erros.pdf"_s;
    EXPECT_EQ(Executar({u"--mes=02-04"_s, u"--pasta="_s + saida, u"--arquivos=EstornoEmpenho"_s, u"--relatorio-erros="_s + pdf}),
              kSaidaFalha)
        << textoErro.toStdString();
    for (const QString& mes : {u"02"_s, u"04"_s}) {
        SCOPED_TRACE(mes.toStdString());
        EXPECT_EQ(QDir(saida + mes).entryList(QDir::Files, QDir::Name), QStringList({u"EstornoEmpenho.xml"_s, u"LOG_ERROS.XML"_s}));
        EXPECT_TRUE(QFileInfo(base.pasta() + u"erros_"_s + mes + u".pdf"_s).size() > 0);
        EXPECT_TRUE(textoSaida.contains(u"Mês %1/2024: Sem problemas; 1 arquivo(s) gravado(s), 0 com problemas, tempo "_s.arg(mes)))
            << textoSaida.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "no month writes the report of another";
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + u"erros_03.pdf"_s));
    EXPECT_TRUE(textoErro.contains(u"Mês 03/2024:\n"_s)) << textoErro.toStdString();
    EXPECT_TRUE(textoErro.contains(QDir::toNativeSeparators(saida + u"03/"_s))) << textoErro.toStdString();

    const QMap<QString, QString> tabela = LinhasDaTabela(textoSaida);
    ASSERT_EQ(tabela.keys(), QStringList({u"02/2024"_s, u"03/2024"_s, u"04/2024"_s})) << textoSaida.toStdString();
    const QRegularExpression tempo(u"^\\d+:\\d\\d "_s);
    EXPECT_TRUE(tabela[u"02/2024"_s].startsWith(u"Sem problemas 1 0 "_s)) << tabela[u"02/2024"_s].toStdString();
    EXPECT_TRUE(tabela[u"03/2024"_s].startsWith(u"Falhou 0 0 "_s)) << tabela[u"03/2024"_s].toStdString();
    EXPECT_TRUE(tabela[u"03/2024"_s].endsWith(QDir::toNativeSeparators(saida + u"03/"_s))) << tabela[u"03/2024"_s].toStdString();
    EXPECT_TRUE(tabela[u"04/2024"_s].endsWith(QDir::toNativeSeparators(saida + u"04/"_s))) << tabela[u"04/2024"_s].toStdString();
    EXPECT_TRUE(tempo.match(tabela[u"04/2024"_s].mid(QStringLiteral("Sem problemas 1 0 ").size())).hasMatch());
}

// A month whose folder holds another month's submission is refused (2) without touching it; the
// others run, and without --substituir the command ends with 2.
TEST_F(AnoInteiro, MesCujaPastaTemOutraRemessaERecusadoEOsOutrosGeram)
{
    QDir().mkpath(saida + u"02"_s);
    ASSERT_EQ(Executar({u"--mes=01"_s, u"--pasta="_s + saida + u"02"_s, u"--arquivos=EstornoEmpenho"_s}), kSaidaOk) << textoErro.toStdString();
    QFile janeiro(saida + u"02/EstornoEmpenho.xml"_s);
    ASSERT_TRUE(janeiro.open(QIODevice::ReadOnly));
    const QByteArray bytes = janeiro.readAll();
    janeiro.close();

    EXPECT_EQ(Executar({u"--mes=01-03"_s, u"--pasta="_s + saida, u"--arquivos=EstornoEmpenho"_s}),
              kSaidaArgumentos)
        << textoErro.toStdString();
    ASSERT_TRUE(janeiro.open(QIODevice::ReadOnly));
    EXPECT_EQ(janeiro.readAll(), bytes) << "February's folder keeps January's file";
    EXPECT_TRUE(textoErro.contains(u"Mês 02/2024: "_s)) << textoErro.toStdString();
    EXPECT_TRUE(textoErro.contains(u"--substituir"_s)) << textoErro.toStdString();
    const QMap<QString, QString> tabela = LinhasDaTabela(textoSaida);
    EXPECT_TRUE(tabela[u"01/2024"_s].startsWith(u"Sem problemas 1 0 "_s)) << tabela[u"01/2024"_s].toStdString();
    EXPECT_TRUE(tabela[u"02/2024"_s].startsWith(u"Recusado "_s)) << tabela[u"02/2024"_s].toStdString();
    EXPECT_TRUE(tabela[u"03/2024"_s].startsWith(u"Sem problemas 1 0 "_s)) << tabela[u"03/2024"_s].toStdString();
}

// Without --pasta each month goes to its automatic folder; all clean: 0.
TEST_F(AnoInteiro, SemPastaCadaMesNaPastaAutomatica)
{
    EXPECT_EQ(Executar({u"--mes=01,12"_s, u"--codigo-tce=101"_s, u"--arquivos=EstornoEmpenho,RolObras"_s}), kSaidaOk)
        << textoErro.toStdString();
    for (const char* pasta : {"202401", "202412"})
        EXPECT_EQ(QDir(base.pasta() + u"VORB_8/TCE_RO/001/"_s + QString::fromLatin1(pasta)).entryList(QDir::Files, QDir::Name),
                  QStringList({u"EstornoEmpenho.xml"_s, u"LOG_ERROS.XML"_s, u"RolObras.xml"_s}))
            << pasta;
    EXPECT_FALSE(QFileInfo::exists(base.pasta() + u"VORB_8/TCE_RO/001/202402"_s));
    EXPECT_EQ(LinhasDaTabela(textoSaida).keys(), QStringList({u"01/2024"_s, u"12/2024"_s})) << textoSaida.toStdString();
}

#ifndef _WIN32
// POSIX signals; the Windows console stop is tested where the console is (its own test).
// A stop signal during February (the real program, stopped with SIGSTOP when February starts):
// February ends after its current file, March never starts, the command says January is the only
// complete month and fails with 3.
TEST_F(AnoInteiro, SinalNoSegundoMesParaDepoisDoArquivoAtualEDizOsMesesConcluidos)
{
    const QString executavel = base.pasta() + u"vorb-tcero"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TCERO_EXECUTAVEL), executavel));
    QProcess comando;
    comando.start(executavel, {u"gerar"_s, u"--mes=01-03"_s, u"--pasta="_s + saida});
    ASSERT_TRUE(comando.waitForStarted());
    QByteArray lido;
    while (!lido.contains("Gerando 02/2024") && comando.waitForReadyRead(30000))
        lido += comando.readAllStandardOutput();
    ASSERT_GT(comando.processId(), 0) << lido.toStdString();
    ::kill(static_cast<pid_t>(comando.processId()), SIGSTOP);
    lido += comando.readAllStandardOutput();
    ASSERT_FALSE(lido.contains("Gerando 03/2024")) << "February ended before the signal could be sent";
    ::kill(static_cast<pid_t>(comando.processId()), SIGTERM);
    ::kill(static_cast<pid_t>(comando.processId()), SIGCONT);
    ASSERT_TRUE(comando.waitForFinished(60000));
    lido += comando.readAllStandardOutput();
    const QString texto = QString::fromUtf8(lido);
    const QString erro = QString::fromUtf8(comando.readAllStandardError());

    EXPECT_EQ(comando.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(comando.exitCode(), kSaidaFalha) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"Geração dos meses interrompida: meses concluídos: 01.\n"_s)) << erro.toStdString();
    const QMap<QString, QString> tabela = LinhasDaTabela(texto);
    EXPECT_TRUE(tabela.value(u"01/2024"_s).startsWith(u"Sem problemas 13 0 "_s)) << texto.toStdString();
    EXPECT_TRUE(tabela.value(u"02/2024"_s).startsWith(u"Interrompido "_s)) << texto.toStdString();
    EXPECT_EQ(tabela.value(u"03/2024"_s), u"Não gerado - - - -"_s) << texto.toStdString();
    EXPECT_EQ(QDir(saida + u"01"_s).entryList({u"*.xml"_s}, QDir::Files | QDir::CaseSensitive).size(), 13);
    EXPECT_LT(QDir(saida + u"02"_s).entryList({u"*.xml"_s}, QDir::Files | QDir::CaseSensitive).size(), 13);
    EXPECT_FALSE(QFileInfo::exists(saida + u"03"_s));
}
#endif

namespace {

/// The sample municipality with a copy of its database as created, to start again from it.
class AnoInteiroNaAmostra : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
        DefinirPastaPrograma(dir.path());
        ASSERT_TRUE(QFile::copy(Base(), dir.filePath(u"nova.fdb"_s)));
    }

    void TearDown() override { DefinirPastaPrograma(QString()); }

    QString Base() const { return dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s); }

    void BaseNova()
    {
        QFile::remove(Base());
        ASSERT_TRUE(QFile::copy(dir.filePath(u"nova.fdb"_s), Base()));
    }

    int Gerar(const QString& mes, const QString& pasta)
    {
        saida.clear();
        erro.clear();
        QTextStream s(&saida), e(&erro);
        return ExecutarGerar({u"vorb-tcero"_s, u"gerar"_s, u"--mes="_s + mes, u"--pasta="_s + pasta}, s, e);
    }

    QTemporaryDir dir;
    QString saida;
    QString erro;
};

} // namespace

// January to March in one command gives the same files and logs as one command per month on the
// same database, and reports each month and the worst code.
TEST_F(AnoInteiroNaAmostra, TresMesesDeUmaVezIguaisATresGeracoes)
{
    const QStringList meses{u"01"_s, u"02"_s, u"03"_s};
    QMap<QString, int> codigos;
    QMap<QString, QMap<QString, QByteArray>> sozinhos;
    for (const QString& mes : meses) {
        const QString pasta = dir.filePath(u"sozinho/"_s + mes + u"/"_s);
        ASSERT_TRUE(QDir().mkpath(pasta));
        codigos[mes] = Gerar(mes, pasta);
        sozinhos[mes] = teste::ConteudoDaPasta(pasta);
        ASSERT_EQ(sozinhos[mes].size(), 14) << mes.toStdString() << erro.toStdString();
    }
    const int pior = std::max({codigos[u"01"_s], codigos[u"02"_s], codigos[u"03"_s]});
    ASSERT_TRUE(pior == kSaidaOk || pior == kSaidaComProblemas) << erro.toStdString();

    ASSERT_NO_FATAL_FAILURE(BaseNova());
    const QString juntos = dir.filePath(u"juntos/"_s);
    ASSERT_TRUE(QDir().mkpath(juntos));
    EXPECT_EQ(Gerar(u"01-03"_s, juntos), pior) << erro.toStdString();
    for (const QString& mes : meses) {
        SCOPED_TRACE(mes.toStdString());
        const QMap<QString, QByteArray> conteudo = teste::ConteudoDaPasta(juntos + mes + u"/"_s);
        EXPECT_EQ(conteudo.keys(), sozinhos[mes].keys());
        for (auto it = sozinhos[mes].cbegin(); it != sozinhos[mes].cend(); ++it)
            EXPECT_TRUE(conteudo.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
        const QString situacao = codigos[mes] == kSaidaOk ? u"Sem problemas"_s : u"Com problemas nos dados"_s;
        const QRegularExpression resumo(u"^Mês %1/2024: %2; 13 arquivo\\(s\\) gravado\\(s\\), \\d+ com problemas, tempo \\d+:\\d\\d\\.$"_s.arg(
                                            mes, situacao),
                                        QRegularExpression::MultilineOption);
        EXPECT_TRUE(resumo.match(saida).hasMatch()) << saida.toStdString();
        EXPECT_TRUE(LinhasDaTabela(saida).value(mes + u"/2024"_s).startsWith(situacao + u" 13 "_s)) << saida.toStdString();
    }
    EXPECT_EQ(LinhasDaTabela(saida).size(), 3);
    EXPECT_LT(saida.indexOf(u"Gerando 01/2024"_s), saida.indexOf(u"Gerando 02/2024"_s));
    EXPECT_LT(saida.indexOf(u"Gerando 02/2024"_s), saida.indexOf(u"Gerando 03/2024"_s));
}
