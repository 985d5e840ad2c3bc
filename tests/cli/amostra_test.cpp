// The headless command over the sample municipality's March: all thirteen files well-formed, the
// error log and the error report with every logged problem; "verificar" over what "gerar" wrote.

#include "cli/ComandoGerar.h"
#include "cli/ComandoVerificar.h"
#include "config/ambiente.h"
#include "generator/TabelaErros.h"
#include "support/AmostraTeste.h"
#include "support/AplicacaoGrafica.h"
#include "support/PdfTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tcero;

namespace {

// Runs of spaces and line breaks become one space, so a message that the PDF wraps over two lines
// still equals the one in the log. Both sides of a comparison have to pass through here.
QString Normalizar(QString texto)
{
    return texto.simplified();
}

/// The sample municipality in the folder, which becomes the program's folder.
void CriarAmostra(const QTemporaryDir& dir)
{
    // A fatal failure returns at this point, before the program's folder is changed. ASSERT macros
    // need a void function, so callers wrap this one in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
    DefinirPastaPrograma(dir.path());
}

} // namespace

TEST(ComandoNaAmostra, MarcoGeraOsArquivosRegistroERelatorio)
{
    teste::GarantirAplicacaoGrafica();  // the error report needs fonts

    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(CriarAmostra(dir));

    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    QString textoSaida, textoErro;
    QTextStream s(&textoSaida), e(&textoErro);
    const int codigo = ExecutarGerar({QStringLiteral("vorb-tcero"), QStringLiteral("gerar"), QStringLiteral("--mes=03"),
                                      QStringLiteral("--relatorio-erros=") + pdf},
                                     s, e);
    EXPECT_EQ(codigo, kSaidaComProblemas) << textoErro.toStdString();

    const QString pasta = dir.filePath(QStringLiteral("VORB_8/TCE_RO/999/202403/"));
    for (const char* tipo : {"BalanceteVerificacao", "LancContabil", "ConcBancaria", "Empenhos", "EstornoEmpenho", "Liquidacao",
                             "EstornoLiquidacao", "PgtoDoEmpenho", "EstornoPgtoDoEmpenho", "RolContratos", "AcompanhamentoContratos",
                             "RolObras", "AcompanhamentoObras"}) {
        SCOPED_TRACE(tipo);
        QFile arquivo(pasta + QString::fromLatin1(tipo) + QStringLiteral(".xml"));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = arquivo.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>"));
        QXmlStreamReader xml(bytes);
        QString mesAno;
        int registros = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"MesAnoMovimento")
                mesAno = xml.readElementText();
            else if (xml.name() == QString::fromLatin1(tipo) || xml.name() == u"Empenhos")
                ++registros;
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(mesAno, QStringLiteral("2024-03-31"));
        EXPECT_TRUE(textoSaida.contains(QString::fromLatin1(tipo)));
    }

    const TabelaErros log = TabelaErros::Carregar(dir.filePath(QStringLiteral("LOG_ERROS.XML")));
    ASSERT_FALSE(log.Linhas().empty());

    const std::optional<QString> lido = teste::TextoDoPdf(pdf);
    if (!lido) {
        DefinirPastaPrograma(QString());
        return;
    }
    const QString texto = Normalizar(*lido);
    for (const char* trecho : {"RELATORIO DE ERROS TCE-RO", "PREFEITURA MUNICIPAL DE SÃO JOÃO DO GUAPORÉ", "Exercício: 2024",
                               "ARQUIVO: EMPENHO.XML", "ARQUIVO: ROLOBRAS.XML", "CNPJ"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;
    for (const LinhaErro& l : log.Linhas()) {
        SCOPED_TRACE(l.ERRO.toStdString());
        EXPECT_TRUE(texto.contains(Normalizar(l.ERRO)));
        EXPECT_TRUE(texto.contains(Normalizar(l.SOLUCAO)));
    }
    DefinirPastaPrograma(QString());
}

TEST(ComandoNaAmostra, MarcoPassaEmTodasAsVerificacoesEAbrilTemOsProblemasDaAmostra)
{
    // A platform chosen by the caller is kept; offscreen is used when none is set, so no display
    // is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(CriarAmostra(dir));

    QString textoSaida, textoErro;
    const auto executar = [&](QStringList argumentos) {
        textoSaida.clear();
        textoErro.clear();
        QTextStream s(&textoSaida), e(&textoErro);
        // Read before the program name is prepended, since after that the front of the list is no
        // longer the command.
        const bool gerar = argumentos.front() == QStringLiteral("gerar");
        argumentos.prepend(QStringLiteral("vorb-tcero"));
        return gerar ? ExecutarGerar(argumentos, s, e) : ExecutarVerificar(argumentos, s, e);
    };
    // The month completes the folder name: "03" gives 202403, the folder "gerar" writes to when it
    // gets no --pasta.
    const auto pastaDoMes = [&](const char* mes) {
        return QStringLiteral("--pasta=") + dir.filePath(QStringLiteral("VORB_8/TCE_RO/999/2024%1/").arg(QString::fromLatin1(mes)));
    };

    // The whole municipality's March: every check passes (the run still logs the commitments'
    // missing classification, which the court's layout accepts as empty values).
    ASSERT_EQ(executar({QStringLiteral("gerar"), QStringLiteral("--mes=03")}), kSaidaComProblemas) << textoErro.toStdString();
    // This depends on the run just above, whose files it reads. The exit code of "gerar" reports
    // logged problems, while "verificar" judges the files themselves, so the first can report
    // problems and the second none.
    EXPECT_EQ(executar({QStringLiteral("verificar"), pastaDoMes("03")}), kVerificacaoLimpa) << textoSaida.toStdString() << textoErro.toStdString();
    EXPECT_TRUE(textoSaida.contains(QStringLiteral("nenhum problema encontrado."))) << textoSaida.toStdString();

    // April holds the sample's problems that break the court's rules: contracts without
    // publication, end of term or amendment type, and a commitment reversal whose commitment was
    // deleted.
    ASSERT_EQ(executar({QStringLiteral("gerar"), QStringLiteral("--mes=04")}), kSaidaComProblemas) << textoErro.toStdString();
    EXPECT_EQ(executar({QStringLiteral("verificar"), pastaDoMes("04")}), kVerificacaoComAchados) << textoErro.toStdString();
    for (const char* trecho : {"EstornoEmpenho.xml", "O estorno de empenho aponta para o empenho 000000000000", "RolContratos.xml",
                               "contrato 0009/2024", "<datapub> = \"0000-00-00\"", "<datavig> = \"0000-00-00\"", "AcompanhamentoContratos.xml",
                               "<tipo> = \"0\": fora da lista do layout (1, 2, 3)"})
        EXPECT_TRUE(textoSaida.contains(QString::fromUtf8(trecho))) << trecho << "\n" << textoSaida.toStdString();
    // No row of the table starts with a file whose data the court accepts.
    for (const char* limpo : {"BalanceteVerificacao.xml", "LancContabil.xml", "Empenhos.xml", "Liquidacao.xml", "RolObras.xml"}) {
        // The anchor and the trailing space tie the name to the start of a row. Without the
        // anchor, Liquidacao.xml would also be found inside EstornoLiquidacao.xml. The multiline
        // option makes the anchor match at each line, not just at the start of the text, and
        // escaping keeps the dot literal.
        const QRegularExpression linha(QStringLiteral("^") + QRegularExpression::escape(QString::fromLatin1(limpo)) + QStringLiteral(" "),
                                       QRegularExpression::MultilineOption);
        EXPECT_FALSE(textoSaida.contains(linha)) << limpo << "\n" << textoSaida.toStdString();
    }
}

// Whole months in a row in one process, as an accountant generates them at the deadline: every run
// ends with its thirteen files. Each run counts its files' rows in a second thread; on Windows that
// thread's end used to crash the program, or stop it, in about every other run.
TEST(ComandoNaAmostra, MesesEmSeguidaTerminamTodosComOsTrezeArquivos)
{
    teste::GarantirAplicacaoGrafica();
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(CriarAmostra(dir));
    for (int mes = 1; mes <= 6; ++mes) {
        SCOPED_TRACE(mes);
        const QString pasta = dir.filePath(QStringLiteral("mes%1/").arg(mes));
        ASSERT_TRUE(QDir().mkpath(pasta));
        QString textoSaida, textoErro;
        QTextStream s(&textoSaida), e(&textoErro);
        const int codigo = ExecutarGerar({QStringLiteral("vorb-tcero"), QStringLiteral("gerar"),
                                          QStringLiteral("--mes=%1").arg(mes, 2, 10, QLatin1Char('0')), QStringLiteral("--pasta=") + pasta},
                                         s, e);
        EXPECT_TRUE(codigo == kSaidaOk || codigo == kSaidaComProblemas) << codigo << textoErro.toStdString();
        EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::CaseSensitive).size(), 13);
        EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("LOG_ERROS.XML")));
    }
}
