// The error log file: what is written reads back unchanged, it has the data-packet shape, bad or
// missing files fail with the documented error types, and the print order is TIPO, then ID.

#include "generator/TabelaErros.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace tcero {

// Readable failure output for row comparisons.
void PrintTo(const LinhaErro& l, std::ostream* os)
{
    *os << "{" << l.SEQ << ", " << l.STATUS.toStdString() << ", " << l.TIPO.toStdString() << ", "
        << l.ID.toStdString() << ", " << l.ERRO.toStdString() << ", " << l.SOLUCAO.toStdString() << "}";
}

namespace {

// STATUS is not set, so the row keeps the default of LinhaErro; a test that needs another status
// assigns it afterwards.
LinhaErro Linha(int seq, const QString& tipo, const QString& id, const QString& erro = {},
                const QString& solucao = {})
{
    LinhaErro l;
    l.SEQ = seq;
    l.TIPO = tipo;
    l.ID = id;
    l.ERRO = erro;
    l.SOLUCAO = solucao;
    return l;
}

// Returns void because the ASSERT macros need it; a failed ASSERT leaves only this helper, and the
// calling test goes on. Opening with WriteOnly truncates, so a shorter text fully replaces a
// longer one from an earlier case.
void Gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// GoogleTest builds a new fixture for each test, so each one has its own folder, removed with the
// fixture, and no log is carried over to the next test.
class TabelaErrosTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Caminho(const QString& nome = u"LOG_ERROS.XML"_s) const { return dir.filePath(nome); }
};

TEST_F(TabelaErrosTest, RoundTripKeepsEveryValue)
{
    ASSERT_TRUE(dir.isValid());
    TabelaErros tabela;
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"000123"_s, u"CATEGORIA DA DESPESA VAZIA"_s,
                           u"EMPENHO: 000123 ANO: 2024 ENTIDADE: 1"_s));
    // These values hold what XML tends to alter. Quotes, "&" and "<" need escaping, and a parser
    // turns raw CR, LF and tab inside an attribute into blanks, so the line breaks survive there
    // only when written as character references. The two blanks at the end must not be trimmed.
    tabela.Adicionar(Linha(2, u"ROLCONTRATOS.XML"_s, u"Contrato \"nº\" 7/2024 & aditivo <1>"_s,
                           u"DESCRIÇÃO COM ACENTUAÇÃO: ÁÉÍÓÚ ÂÊÔ ÃÕ Ç 'aspas simples'"_s,
                           u"LINHA 1\r\nLINHA 2\rLINHA 3\nLINHA\t4 & <fim> \"x\"  "_s));
    tabela.Adicionar(Linha(0, {}, {}, {}, {})); // every text field empty
    // Values made only of white space, a lone blank and a lone CR, must not come back empty, and a
    // STATUS other than the default must be stored and read, not filled in again.
    LinhaErro outroStatus = Linha(4, u"ACOMPANHAMENTOCONTRATOS.XML"_s, u" 9 "_s, u" "_s, u"\r"_s);
    outroStatus.STATUS = u"X"_s;
    tabela.Adicionar(outroStatus);

    tabela.Salvar(Caminho());
    const TabelaErros lida = TabelaErros::Carregar(Caminho());

    EXPECT_EQ(lida.Linhas(), tabela.Linhas());
}

TEST_F(TabelaErrosTest, ControlCharactersForbiddenInXmlAreDroppedAndTheFileStaysReadable)
{
    TabelaErros tabela;
    // XML 1.0 forbids these characters even as character references, so escaping cannot save them.
    // They are dropped without a substitute: "A", 0x01, "B" reads back as "AB".
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"1"_s, u"A"_s + QChar(0x01) + u"B"_s,
                           u"C"_s + QChar(0x1B) + u"D"_s));
    tabela.Salvar(Caminho());

    const TabelaErros lida = TabelaErros::Carregar(Caminho());
    // Fatal, because the next lines index the first row and would run past the end of an empty
    // list.
    ASSERT_EQ(lida.Linhas().size(), 1u);
    EXPECT_EQ(lida.Linhas()[0].ERRO, u"AB"_s);
    EXPECT_EQ(lida.Linhas()[0].SOLUCAO, u"CD"_s);
}

TEST_F(TabelaErrosTest, FileIsADataPacketWithTheSixFieldsAndOneRowPerProblem)
{
    TabelaErros tabela;
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"1"_s, u"E1"_s, u"S1"_s));
    tabela.Adicionar(Linha(3, u"ROLOBRAS.XML"_s, u"2"_s, u"E2"_s, u"S2"_s));
    tabela.Salvar(Caminho());

    QFile f(Caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Both declarations are accepted: XML without a declared encoding and without a byte order
    // mark is read as UTF-8 by default.
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")
                || bytes.startsWith(R"(<?xml version="1.0" standalone="yes"?>)"))
        << bytes.left(80).toStdString();

    // The file is read with a general XML reader and not with Carregar, so a mistake shared by
    // Salvar and Carregar cannot hide itself.
    QXmlStreamReader xml(bytes);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"DATAPACKET"_s);
    EXPECT_EQ(xml.attributes().value(u"Version"_s), u"2.0"_s);

    QStringList campos;
    QString solucaoTipo;
    QStringList tiposDasLinhas;
    QStringList elementos; // element path of every start tag, to check the nesting
    // Names of the elements now open. It starts with the root because readNextStartElement has
    // already consumed that tag. A start tag pushes its name and records the joined path, and an
    // end tag pops it, so a FIELD shows up as "DATAPACKET/METADATA/FIELDS/FIELD".
    QStringList pilha{u"DATAPACKET"_s};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            pilha.push_back(xml.name().toString());
            elementos.push_back(pilha.join(u'/'));
            if (xml.name() == u"FIELD"_s) {
                campos.push_back(xml.attributes().value(u"attrname"_s).toString());
                if (campos.back() == u"SOLUCAO"_s)
                    solucaoTipo = xml.attributes().value(u"fieldtype"_s).toString();
            }
            if (xml.name() == u"ROW"_s)
                tiposDasLinhas.push_back(xml.attributes().value(u"TIPO"_s).toString());
        } else if (xml.isEndElement()) {
            pilha.pop_back();
        }
    }
    // atEnd() also becomes true after a parse error, so without this check a broken file would
    // look like one that simply ended.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    EXPECT_EQ(campos, (QStringList{u"SEQ"_s, u"STATUS"_s, u"TIPO"_s, u"ID"_s, u"ERRO"_s, u"SOLUCAO"_s}));
    EXPECT_EQ(solucaoTipo, u"bin.hex"_s);
    // Counting full paths checks the nesting too; a FIELD placed outside METADATA would not be
    // counted.
    EXPECT_EQ(elementos.count(u"DATAPACKET/METADATA/FIELDS/FIELD"_s), 6);
    EXPECT_EQ(elementos.count(u"DATAPACKET/ROWDATA/ROW"_s), 2);
    EXPECT_EQ(tiposDasLinhas, (QStringList{u"EMPENHO.XML"_s, u"ROLOBRAS.XML"_s}));
}

TEST_F(TabelaErrosTest, EmptyTableRoundTripsToNoRows)
{
    TabelaErros tabela;
    // A table without rows must still produce a complete document, since Carregar refuses a file
    // of zero bytes.
    tabela.Salvar(Caminho());
    EXPECT_TRUE(TabelaErros::Carregar(Caminho()).Linhas().empty());
}

TEST_F(TabelaErrosTest, SavingReplacesTheEarlierLog)
{
    // The first log is longer than the second, so rows left over from it would show if the file
    // were appended to or not shortened.
    TabelaErros antiga;
    for (int i = 0; i < 5; ++i)
        antiga.Adicionar(Linha(1, u"EMPENHO.XML"_s, QString::number(i)));
    antiga.Salvar(Caminho());

    TabelaErros nova;
    nova.Adicionar(Linha(2, u"ROLCONTRATOS.XML"_s, u"9"_s));
    nova.Salvar(Caminho());

    EXPECT_EQ(TabelaErros::Carregar(Caminho()).Linhas(), nova.Linhas());
    // The log must be the only file listed, so a save leaves no backup or temporary file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"LOG_ERROS.XML"_s});
}

TEST_F(TabelaErrosTest, MissingFileRaisesFileSystemErrorNamingTheFile)
{
    const QString caminho = Caminho(u"NAO_EXISTE.XML"_s);
    try {
        TabelaErros::Carregar(caminho);
        FAIL() << "no error raised";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(e.mensagem().contains(u"NAO_EXISTE.XML"_s)) << e.what();
    }
}

TEST_F(TabelaErrosTest, AFolderInsteadOfAFileRaisesFileSystemError)
{
    // A folder exists but cannot be read as a file; that has to count as a file-system error and
    // not as invalid contents.
    EXPECT_THROW(TabelaErros::Carregar(dir.path()), FileSystemError);
}

TEST_F(TabelaErrosTest, FilesThatAreNotADataPacketRaiseTceroError)
{
    // In "malformed" ROWDATA is closed while ROW is still open. "truncated" stops after a complete
    // row, so a reader that is content with the rows it found, without waiting for the closing
    // tags, would wrongly accept it. The last case is well-formed XML and fails only when SEQ is
    // converted.
    const struct {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {
        {"other root", R"(<?xml version="1.0"?><Raiz><ROWDATA><ROW SEQ="1"/></ROWDATA></Raiz>)"},
        {"malformed", R"(<?xml version="1.0"?><DATAPACKET><ROWDATA><ROW SEQ="1"></ROWDATA>)"},
        {"truncated", R"(<?xml version="1.0"?><DATAPACKET Version="2.0"><ROWDATA><ROW SEQ="1"/>)"},
        {"empty file", ""},
        {"not xml", "SEQ;STATUS;TIPO\n1;E;EMPENHO.XML\n"},
        {"SEQ not a number", R"(<DATAPACKET><ROWDATA><ROW SEQ="um"/></ROWDATA></DATAPACKET>)"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Gravar(Caminho(u"RUIM.XML"_s), caso.conteudo);
        try {
            TabelaErros::Carregar(Caminho(u"RUIM.XML"_s));
            ADD_FAILURE() << "no error raised";
        } catch (const FileSystemError& e) {
            // The file can be opened and read and only its contents are bad, so callers must be
            // able to tell this apart from a missing file by the exception type.
            ADD_FAILURE() << "file-system error for a readable file: " << e.what();
        } catch (const TceroError& e) {
            EXPECT_TRUE(e.mensagem().startsWith(u"Arquivo de erros inválido: "_s)) << e.what();
            EXPECT_TRUE(e.mensagem().contains(u"RUIM.XML"_s)) << e.what();
        }
    }
}

TEST_F(TabelaErrosTest, SavingIntoAMissingFolderRaisesFileSystemErrorNamingTheFile)
{
    TabelaErros tabela;
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"1"_s));
    // Salvar must not create the missing folders: it raises the error and leaves nothing at that
    // path.
    const QString caminho = dir.filePath(u"nao/existe/LOG_ERROS.XML"_s);
    try {
        tabela.Salvar(caminho);
        FAIL() << "no error raised";
    } catch (const FileSystemError& e) {
        EXPECT_TRUE(e.mensagem().contains(u"LOG_ERROS.XML"_s)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(caminho));
}

TEST(TabelaErrosOrdem, OrdersByTipoThenIdKeepingTheLoggedOrderOfEqualKeys)
{
    // TIPO is compared first, which puts "e" at the front and "a" at the end. Within EMPENHO.XML
    // the ID "10" precedes "2", so "c" comes next, followed by "b", "d" and "f", whose keys are
    // equal; keeping those in logged order needs a stable sort. SEQ plays no part, as "e" has the
    // highest one.
    TabelaErros tabela;
    tabela.Adicionar(Linha(2, u"ROLCONTRATOS.XML"_s, u"10"_s, u"a"_s));
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"2"_s, u"b"_s));
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"10"_s, u"c"_s));
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"2"_s, u"d"_s)); // same key as "b": stays after it
    tabela.Adicionar(Linha(3, u"ACOMPANHAMENTOCONTRATOS.XML"_s, u"Z"_s, u"e"_s));
    tabela.Adicionar(Linha(1, u"EMPENHO.XML"_s, u"2"_s, u"f"_s));

    QStringList ordem;
    for (const LinhaErro& l : tabela.OrdenadasParaRelatorio())
        ordem.push_back(l.ERRO);
    // Text order: "10" comes before "2".
    EXPECT_EQ(ordem, (QStringList{u"e"_s, u"c"_s, u"b"_s, u"d"_s, u"f"_s, u"a"_s}));
    EXPECT_EQ(tabela.Linhas()[0].ERRO, u"a"_s); // the table itself keeps the logged order
}

} // namespace
} // namespace tcero
