// The printed error report: rendered to a PDF and read back as text with pdftotext, so the tests
// see what a person would read on each page (header, groups, problems, solutions, page numbers).

#include "report/RenderizadorRelatorioErros.h"
#include "support/AplicacaoGrafica.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tcero {
namespace {

// Tests build their data with Cabecalho and Linha, pass it through Paginas and search the text
// that comes back, so they check the printed result and not the drawing calls. GoogleTest makes a
// new fixture object for each test, so each one gets its own empty dir, removed with the object;
// equal file names in two tests do not collide.
class RelatorioErrosTest : public ::testing::Test {
protected:
    // Fonts need a GUI application; one is created for the whole program and kept.
    static void SetUpTestSuite() { teste::GarantirAplicacaoGrafica(); }

    QTemporaryDir dir;

    static DadosRelatorioErros Cabecalho()
    {
        DadosRelatorioErros d;
        d.cliente = u"PREFEITURA MUNICIPAL DE JI-PARANÁ"_s;
        d.endereco = u"AV. DOIS DE ABRIL, 1701 - CENTRO"_s;
        d.cnpj = u"04.092.672/0001-25"_s;
        d.exercicio = u"2024"_s;
        return d;
    }

    // SEQ is 1 in every row, so the tests tell rows apart by their texts and their place in
    // linhas.
    static LinhaErro Linha(const QString& tipo, const QString& id, const QString& erro,
                           const QString& solucao)
    {
        LinhaErro l;
        l.SEQ = 1;
        l.TIPO = tipo;
        l.ID = id;
        l.ERRO = erro;
        l.SOLUCAO = solucao;
        return l;
    }

    /// Writes the PDF and returns the text of each page (pdftotext -layout).
    QStringList Paginas(const DadosRelatorioErros& dados, const QString& nome = u"relatorio.pdf"_s)
    {
        const QString pdf = dir.filePath(nome);
        GravarRelatorioErrosPdf(dados, pdf);
        // The checks here are non-fatal because the ASSERT macros need a function that returns
        // void, and this one returns the pages.
        EXPECT_TRUE(QFile::exists(pdf));
        QProcess proc;
        // The last "-" sends the text to standard output, and the UTF-8 encoding must match the
        // fromUtf8 below or the accented texts would not be found.
        proc.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        // There is no time limit on the wait. It also returns false when pdftotext cannot be
        // started, so a machine without the program gets a test failure here and an empty list
        // back.
        if (!proc.waitForFinished(-1) || proc.exitStatus() != QProcess::NormalExit
            || proc.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed: " << proc.readAllStandardError().toStdString();
            return {};
        }
        QStringList paginas = QString::fromUtf8(proc.readAllStandardOutput()).split(u'\f');
        // Two pages read "a\fb\f" and split into "a", "b" and "". Only that one trailing piece is
        // dropped, so a blank page printed by the report still counts as a page.
        if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty())
            paginas.pop_back(); // pdftotext ends every page with a form feed
        return paginas;
    }

    // n counts from 1, while the page lists are indexed from 0. The page text is attached to each
    // failure, which shows what was printed instead.
    static void EsperaCabecalho(const QString& pagina, int n, int total)
    {
        SCOPED_TRACE(pagina.toStdString());
        EXPECT_TRUE(pagina.contains(u"RELATORIO DE ERROS TCE-RO"_s));
        EXPECT_TRUE(pagina.contains(u"PREFEITURA MUNICIPAL DE JI-PARANÁ"_s));
        EXPECT_TRUE(pagina.contains(u"AV. DOIS DE ABRIL, 1701 - CENTRO"_s));
        EXPECT_TRUE(pagina.contains(u"04.092.672/0001-25"_s));
        EXPECT_TRUE(pagina.contains(u"Exercício: 2024"_s));
        // Each arg call fills the lowest marker left, so n = 2 and total = 5 give "Página 2 de 5".
        EXPECT_TRUE(pagina.contains(u"Página %1 de %2"_s.arg(n).arg(total)));
    }
};

TEST_F(RelatorioErrosTest, OnePageShowsHeaderGroupsProblemsAndEverySolutionLine)
{
    DadosRelatorioErros d = Cabecalho();
    // Two rows share a label and the third has its own, which gives two bands for three rows. The
    // second solution mixes CR LF, a lone CR and a lone LF, and all three must break the line.
    d.linhas = {
        Linha(u"EMPENHO.XML"_s, u"000123"_s, u"CATEGORIA DA DESPESA VAZIA"_s,
              u"EMPENHO: 000123 ANO: 2024 ENTIDADE: 1"_s),
        Linha(u"EMPENHO.XML"_s, u"000200"_s, u"MODALIDADE DE LICITAÇÃO INVÁLIDA"_s,
              u"PRIMEIRA LINHA DA SOLUÇÃO\r\nSEGUNDA LINHA & <MAIS>\rTERCEIRA LINHA\nQUARTA LINHA"_s),
        Linha(u"ROLCONTRATOS.XML"_s, u"7/2024"_s, u"DATA DE ASSINATURA VAZIA"_s,
              u"CONTRATO: 7/2024"_s),
    };
    const QStringList paginas = Paginas(d);
    ASSERT_EQ(paginas.size(), 1);
    const QString& texto = paginas[0];
    EsperaCabecalho(texto, 1, 1);
    SCOPED_TRACE(texto.toStdString());
    EXPECT_TRUE(texto.contains(u"ARQUIVO: EMPENHO.XML"_s));
    EXPECT_TRUE(texto.contains(u"ARQUIVO: ROLCONTRATOS.XML"_s));
    EXPECT_EQ(texto.count(u"ARQUIVO:"_s), 2); // one band per file label, not per row
    // The colon matters: the title holds "ERROS", which would be counted too if the search were
    // for "ERRO" alone.
    EXPECT_EQ(texto.count(u"ERRO:"_s), 3);
    EXPECT_EQ(texto.count(u"SOLUÇÃO:"_s), 3);
    for (const LinhaErro& l : d.linhas)
        EXPECT_TRUE(texto.contains(l.ERRO)) << l.ERRO.toStdString();
    EXPECT_TRUE(texto.contains(u"EMPENHO: 000123 ANO: 2024 ENTIDADE: 1"_s));
    EXPECT_TRUE(texto.contains(u"CONTRATO: 7/2024"_s));

    // The carriage returns are line breaks: each part is on a line of its own, in order.
    const QStringList linhas = texto.split(u'\n');
    // The part with & and <MAIS> must come out letter for letter; text drawn as markup would lose
    // it.
    const QStringList partes{u"PRIMEIRA LINHA DA SOLUÇÃO"_s, u"SEGUNDA LINHA & <MAIS>"_s,
                             u"TERCEIRA LINHA"_s, u"QUARTA LINHA"_s};
    qsizetype anterior = -1;
    for (const QString& parte : partes) {
        qsizetype onde = -1;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            if (linhas[i].contains(parte)) {
                onde = i;
                break;
            }
        }
        ASSERT_GE(onde, 0) << parte.toStdString();
        // If a break were ignored, two parts would share a line and the first of them would no
        // longer end it.
        EXPECT_EQ(linhas[onde].trimmed().endsWith(parte), true) << linhas[onde].toStdString();
        // Strictly greater, so two parts on the same line fail as well as parts in the wrong
        // order.
        EXPECT_GT(onde, anterior) << parte.toStdString();
        anterior = onde;
    }

    // Print order is the order given: the EMPENHO group comes before ROLCONTRATOS.
    EXPECT_LT(texto.indexOf(u"ARQUIVO: EMPENHO.XML"_s), texto.indexOf(u"CATEGORIA DA DESPESA VAZIA"_s));
    // QUARTA LINHA closes the last row of the EMPENHO group, so the next band must come after it.
    EXPECT_LT(texto.indexOf(u"QUARTA LINHA"_s), texto.indexOf(u"ARQUIVO: ROLCONTRATOS.XML"_s));
}

TEST_F(RelatorioErrosTest, ZeroRowsGiveOnePageWithTheHeader)
{
    // linhas stays empty here: a report without errors still prints a page, numbered 1 of 1, with
    // no band.
    const QStringList paginas = Paginas(Cabecalho());
    ASSERT_EQ(paginas.size(), 1);
    EsperaCabecalho(paginas[0], 1, 1);
    EXPECT_FALSE(paginas[0].contains(u"ARQUIVO:"_s));
}

TEST_F(RelatorioErrosTest, LongLogSpansPagesEachWithItsHeaderAndNumber)
{
    DadosRelatorioErros d = Cabecalho();
    QStringList tipos{u"EMPENHO.XML"_s, u"LIQUIDACAO.XML"_s, u"ROLCONTRATOS.XML"_s};
    // Three groups of 40 rows make 120 problems with two solution lines each. The row number is
    // padded to three digits, as in "PROBLEMA 0-007"; without padding, a search for row 1 would
    // also match rows 10 to 19 and the exact counts below would fail.
    for (int t = 0; t < tipos.size(); ++t)
        for (int i = 1; i <= 40; ++i)
            d.linhas.push_back(Linha(tipos[t], QString::number(i),
                                     u"PROBLEMA %1-%2"_s.arg(t).arg(i, 3, 10, QChar(u'0')),
                                     u"SOLUCAO %1-%2 A\r\nSOLUCAO %1-%2 B"_s.arg(t).arg(i, 3, 10, QChar(u'0'))));
    const QStringList paginas = Paginas(d);
    const int total = static_cast<int>(paginas.size());
    ASSERT_GT(total, 1);
    for (int n = 1; n <= total; ++n)
        EsperaCabecalho(paginas[n - 1], n, total);
    // One arg call replaces both %1 markers, so the last page must carry the total twice.
    EXPECT_TRUE(paginas.back().contains(u"Página %1 de %1"_s.arg(total)));

    // Nothing lost between pages: every problem and both solution lines appear exactly once.
    const QString tudo = paginas.join(u'\f');
    for (int t = 0; t < tipos.size(); ++t) {
        // A band is printed once per group and is not repeated where the group runs on to another
        // page.
        EXPECT_EQ(tudo.count(u"ARQUIVO: "_s + tipos[t]), 1) << tipos[t].toStdString();
        for (int i = 1; i <= 40; ++i) {
            const QString sufixo = u"%1-%2"_s.arg(t).arg(i, 3, 10, QChar(u'0'));
            EXPECT_EQ(tudo.count(u"PROBLEMA "_s + sufixo), 1) << sufixo.toStdString();
            EXPECT_EQ(tudo.count(u"SOLUCAO "_s + sufixo + u" A"_s), 1) << sufixo.toStdString();
            EXPECT_EQ(tudo.count(u"SOLUCAO "_s + sufixo + u" B"_s), 1) << sufixo.toStdString();
        }
    }
}

TEST_F(RelatorioErrosTest, SolutionTallerThanAPageContinuesOnTheNextPages)
{
    DadosRelatorioErros d = Cabecalho();
    QStringList partes;
    // 160 numbered lines in a single solution are more than a page holds, so the row itself has to
    // be split.
    for (int i = 1; i <= 160; ++i)
        partes.push_back(u"TRECHO %1 DA SOLUCAO"_s.arg(i, 3, 10, QChar(u'0')));
    d.linhas = {Linha(u"EMPENHO.XML"_s, u"1"_s, u"PROBLEMA COM SOLUCAO LONGA"_s, partes.join(u"\r\n"_s)),
                Linha(u"EMPENHO.XML"_s, u"2"_s, u"PROBLEMA SEGUINTE"_s, u"CURTA"_s)};
    const QStringList paginas = Paginas(d);
    ASSERT_GE(paginas.size(), 2);
    const QString tudo = paginas.join(u'\f');
    qsizetype anterior = -1;
    for (const QString& parte : partes) {
        const qsizetype onde = tudo.indexOf(parte);
        // A lost part gives -1, which is never above anterior, so this one check covers both loss
        // and order.
        ASSERT_GT(onde, anterior) << parte.toStdString(); // present, and in order
        anterior = onde;
    }
    EXPECT_TRUE(tudo.contains(u"PROBLEMA SEGUINTE"_s));
    // The long row starts on the first page right under its band instead of leaving it empty.
    EXPECT_TRUE(paginas[0].contains(u"TRECHO 001 DA SOLUCAO"_s));
}

TEST_F(RelatorioErrosTest, LongProblemTextWrapsInsteadOfBeingCut)
{
    DadosRelatorioErros d = Cabecalho();
    QStringList palavras;
    for (int i = 1; i <= 45; ++i)
        palavras.push_back(u"P%1"_s.arg(i, 2, 10, QChar(u'0')));
    const QString erro = palavras.join(u" PALAVRA "_s); // about 250 characters, wider than a line
    d.linhas = {Linha(u"EMPENHO.XML"_s, u"1"_s, erro, u"S"_s)};
    const QStringList paginas = Paginas(d);
    ASSERT_EQ(paginas.size(), 1);
    // The words are looked up one by one because line breaks fall inside the wrapped text, so the
    // whole problem would not be found as one string.
    for (const QString& p : palavras)
        EXPECT_TRUE(paginas[0].contains(p)) << p.toStdString();
}

// A band is never the last thing on a page: whatever the position where the groups fall, every
// page that shows "ARQUIVO:" shows a problem after its last band. The first group's solution
// grows one line per case, shifting all later bands through every position on the page.
TEST_F(RelatorioErrosTest, GroupBandIsKeptWithItsFirstRow)
{
    // With extra = 0 the first solution has one line, and with extra = 23 it has 24.
    for (int extra = 0; extra < 24; ++extra) {
        SCOPED_TRACE(extra);
        DadosRelatorioErros d = Cabecalho();
        QStringList partes{u"INICIO"_s};
        for (int i = 0; i < extra; ++i)
            partes.push_back(u"LINHA EXTRA %1"_s.arg(i));
        d.linhas.push_back(Linha(u"A.XML"_s, u"1"_s, u"PROBLEMA INICIAL"_s, partes.join(u'\r')));
        for (int g = 0; g < 30; ++g)
            d.linhas.push_back(Linha(u"G%1.XML"_s.arg(g, 2, 10, QChar(u'0')), u"1"_s,
                                     u"PROBLEMA DO GRUPO %1"_s.arg(g), u"SOLUCAO DO GRUPO %1"_s.arg(g)));
        // Each round writes over the same file name, so the folder holds one PDF however many
        // rounds run.
        const QStringList paginas = Paginas(d, u"bandas.pdf"_s);
        ASSERT_GT(paginas.size(), 1);
        for (const QString& pagina : paginas) {
            const qsizetype banda = pagina.lastIndexOf(u"ARQUIVO:"_s);
            // A page without a band holds only rows or solution lines carried over, so there is
            // nothing to check on it.
            if (banda < 0)
                continue;
            // indexOf gives -1 when no problem follows the band, and that fails the comparison.
            EXPECT_GT(pagina.indexOf(u"ERRO:"_s, banda), banda) << pagina.toStdString();
        }
        // And every page after the first starts its body with a band or a problem, never alone.
        const QString tudo = paginas.join(u'\f');
        for (int g = 0; g < 30; ++g) {
            const QString tipo = u"ARQUIVO: G%1.XML"_s.arg(g, 2, 10, QChar(u'0'));
            const QString problema = u"PROBLEMA DO GRUPO %1"_s.arg(g);
            const qsizetype a = tudo.indexOf(tipo);
            // The group number is not padded here, so "GRUPO 1" also matches inside "GRUPO 10".
            // The first match is still the right one, because group 1 is printed before groups 10
            // to 19.
            const qsizetype b = tudo.indexOf(problema);
            ASSERT_GE(a, 0);
            ASSERT_GT(b, a);
            // The pages were joined with form feeds, so one between the band and its problem means
            // a page break fell there.
            EXPECT_EQ(tudo.mid(a, b - a).count(u'\f'), 0) << tipo.toStdString() << " split from its row";
        }
    }
}

TEST_F(RelatorioErrosTest, RenderingReturnsThePageCountAndSetsTheA4Layout)
{
    DadosRelatorioErros d = Cabecalho();
    for (int i = 0; i < 120; ++i)
        d.linhas.push_back(Linha(u"EMPENHO.XML"_s, QString::number(i), u"P"_s, u"S"_s));
    QPdfWriter pdf(dir.filePath(u"direto.pdf"_s));
    // The renderer is called directly on a writer, without GravarRelatorioErrosPdf, so the layout
    // it set can be read back from pdf afterwards.
    const int paginas = RenderizarRelatorioErros(d, pdf);
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(pdf.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(pdf.pageLayout().orientation(), QPageLayout::Portrait);
    // The margins are asked for in millimetres whatever unit the layout holds; the tolerance
    // absorbs the rounding of the conversion.
    const QMarginsF margens = pdf.pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margens.left(), 6.35, 0.01);
    EXPECT_NEAR(margens.top(), 6.35, 0.01);
    EXPECT_NEAR(margens.right(), 6.35, 0.01);
    EXPECT_NEAR(margens.bottom(), 6.35, 0.01);
}

TEST_F(RelatorioErrosTest, UnwritableTargetRaisesFileSystemErrorAndLeavesNoFile)
{
    DadosRelatorioErros d = Cabecalho();
    d.linhas = {Linha(u"EMPENHO.XML"_s, u"1"_s, u"P"_s, u"S"_s)};
    // The folders nao/existe are not there, and the writer is expected to fail rather than create
    // them.
    const QString caminho = dir.filePath(u"nao/existe/relatorio.pdf"_s);
    try {
        GravarRelatorioErrosPdf(d, caminho);
        // Reached only when the call returns normally. An exception of another type passes the
        // catch, and GoogleTest reports it as a failure.
        FAIL() << "no error raised";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(e.mensagem().contains(u"relatorio.pdf"_s)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(caminho));
}

TEST_F(RelatorioErrosTest, RewritingKeepsOnlyTheFinishedPdf)
{
    DadosRelatorioErros d = Cabecalho();
    d.linhas = {Linha(u"EMPENHO.XML"_s, u"1"_s, u"PRIMEIRA VERSAO"_s, u"S"_s)};
    // The result is not needed: this call leaves a first PDF under the name that the second call
    // must replace.
    Paginas(d);
    d.linhas = {Linha(u"EMPENHO.XML"_s, u"1"_s, u"SEGUNDA VERSAO"_s, u"S"_s)};
    const QStringList paginas = Paginas(d);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(u"SEGUNDA VERSAO"_s));
    EXPECT_FALSE(paginas[0].contains(u"PRIMEIRA VERSAO"_s));
    // The list must match exactly, so a working file left beside the PDF would fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"relatorio.pdf"_s});
}

} // namespace
} // namespace tcero
