// The file contract of the run: selection, status grid, records, validation, empty months,
// stop requests and errors, on small files over a fresh database.

#include "db/ConexaoGerenciada.h"
#include "errors/TceroError.h"
#include "format/ret.h"
#include "generator/TdmGerador.h"
#include "support/BaseDeTeste.h"
#include "support/DiscoPequeno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>

using namespace tcero;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing output shows up as a failed
// comparison or a count of 0 instead of ending the test.
QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A file over TABEMPRESA: one record per entity of the court code, element "Entidade".
DefinicaoArquivo ArquivoEntidades(const QString& tipo, std::function<bool(TdmGerador&, const FbLinha&)> validar = {})
{
    // Only the fields a plain query-based file needs are set; a test changes the copy it receives
    // to add a preparation, a validation or a failing writer.
    DefinicaoArquivo a;
    a.tipo = tipo;
    a.titulo = tipo.toUpper();
    a.elemento = QStringLiteral("Entidade");
    // The text is built when the generator asks for it, because FiltroEmpresa belongs to the run.
    // The filter starts with " AND ", so WHERE 1 = 1 keeps the statement valid with or without it,
    // and ORDER BY fixes the record order the byte comparison relies on.
    a.sql = [](const TdmGerador& g) {
        return QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE 1 = 1 ") + g.FiltroEmpresa + QStringLiteral(" ORDER BY EMPRESA");
    };
    // Writes only what goes inside the record: the surrounding "Entidade" element comes from the
    // generator through a.elemento. Ret with "N" and 4 pads the code with zeros, so EMPRESA 1
    // becomes 0001.
    a.escrever = [](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        xml.beginTag(QStringLiteral("codigo")).tagValue(Ret(QStringLiteral("N"), l[QStringLiteral("EMPRESA")], 4)).endTag(QString());
        xml.beginTag(QStringLiteral("nome")).tagValue(l[QStringLiteral("NOME")]).endTag(QString());
    };
    a.validar = std::move(validar);
    return a;
}

// Fixture with three entities, a generator over a fresh database and an output folder of its own.
// Two entities share court code 101 and one has 102, so filtering by 101 must give entities 1 and
// 3 and skip 2, which lies between them.
class Contrato : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Ano().ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?, ?, ?)"),
                                {{qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("101")},
                                 {qint64(2), QStringLiteral("CÂMARA"), QStringLiteral("102")},
                                 {qint64(3), QStringLiteral("FUNDO & CIA"), QStringLiteral("101")}});
        // The connection was built with its name only; its parameters have to be in place before a
        // test runs the first query through g.
        conexao.Params() = base.ParametrosAno();
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        // The period goes in as day.month.year text; the end date reappears in the document's
        // MesAnoMovimento as 2024-03-31.
        g.FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g.FiltroTela.DtFim = QStringLiteral("31.03.2024");
        g.FiltroTela.EdCaminho = saida;
        // Both kinds of call go into one list: the total as itself and each advance as -1. A file
        // of two records therefore leaves {2, -1, -1}, which checks the order of the calls as well
        // as their number.
        g.OnProgresso1 = [this](bool, bool inc, int total) { progresso1.push_back(inc ? -1 : total); };
        g.OnProgresso2 = [this](bool, bool, int) { ++arquivosConcluidos; };
    }

    // Adds to the selection without clearing it, so a test that needs a different selection for a
    // second run has to assign mtbGerarArquivos instead. The second text of each pair is "S" to
    // generate the file and "N" to leave it out.
    void Selecionar(std::initializer_list<std::pair<const char*, const char*>> selecao)
    {
        for (const auto& [arquivo, gerar] : selecao)
            g.mtbGerarArquivos.push_back({QString::fromUtf8(arquivo), QString::fromUtf8(gerar)});
    }

    // Declaration order matters: g is constructed from conexao, and members are destroyed in
    // reverse, so the generator and its connection go away before the database they use.
    teste::BaseDeTeste base;
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    TdmGerador g{conexao};
    QString saida;
    std::vector<int> progresso1;
    int arquivosConcluidos = 0;
};

} // namespace

// The complete path of one successful file: filter, status row, progress calls, exact bytes on
// disk and the statements reported through EventMemo.
TEST_F(Contrato, ArquivoGeradoComRegistrosEBytesDoArquivo)
{
    Selecionar({{"Entidades", "S"}});
    // The surrounding spaces are deliberate: the code must reach the SQL as '101', which the last
    // check of the test looks for.
    g.FiltroTela.EdCodAudesp = QStringLiteral(" 101 ");
    std::vector<QString> memo;
    g.EventMemo = [&](const QString& v) { memo.push_back(v); };
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"))});

    ASSERT_EQ(g.mtbGerando().size(), 1u);
    const LinhaStatus& l = g.mtbGerando()[0];
    EXPECT_EQ(l.STATUS, 1);
    EXPECT_EQ(l.ELEMENTO, QStringLiteral("Entidades"));
    EXPECT_EQ(l.REGISTRO, QStringLiteral("2"));
    EXPECT_EQ(l.ARQUIVO, QStringLiteral("Entidades.xml"));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ENTIDADES"));
    // The total comes first and then one advance per record written, two here because the filter
    // leaves out entity 2.
    EXPECT_EQ(progresso1, (std::vector<int>{2, -1, -1}));
    EXPECT_EQ(arquivosConcluidos, 1);

    // The whole document is compared, so the byte order mark, the CRLF line ends, the tab
    // indentation and the lack of a final line break are all part of the contract. The ampersand
    // of "FUNDO & CIA" is dropped, not escaped, which leaves two spaces in the name.
    const QByteArray esperado = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-03-31</MesAnoMovimento>"
                                "\r\n\t<Entidade>\r\n\t\t<codigo>0001</codigo>\r\n\t\t<nome>PREFEITURA</nome>\r\n\t</Entidade>"
                                "\r\n\t<Entidade>\r\n\t\t<codigo>0003</codigo>\r\n\t\t<nome>FUNDO  CIA</nome>\r\n\t</Entidade>\r\n</Raiz>";
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")), esperado);

    ASSERT_EQ(memo.size(), 6u);
    EXPECT_EQ(memo[1], QStringLiteral("--############ (Entidades.xml) ############"));
    EXPECT_TRUE(memo[3].contains(QStringLiteral(" AND TRIM(LEADING '0' FROM TRIM(TABEMPRESA.CODAUDESP)) = '101' ")));
}

TEST_F(Contrato, NaoSelecionadoNaoTemLinhaNemArquivo)
{
    Selecionar({{"Entidades", "N"}});
    // Two ways of not being selected are covered at once: "Entidades" is listed with "N" and
    // "Outro" has no entry in the selection.
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades")), ArquivoEntidades(QStringLiteral("Outro"))});
    EXPECT_TRUE(g.mtbGerando().empty());
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("Entidades.xml")));
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("Outro.xml"))) << "a kind absent from the selection is not generated";
}

TEST_F(Contrato, MesSemRegistrosGeraSoRaizEMes)
{
    Selecionar({{"Entidades", "S"}});
    // No entity has code 999, so the query succeeds with no rows. That is status 3, not an error,
    // and the file is still written with its root and month.
    g.FiltroTela.EdCodAudesp = QStringLiteral("999");
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"))});
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 3);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral(" VAZIO "));
    EXPECT_EQ(g.mtbGerando()[0].ARQUIVO, QStringLiteral(" - "));
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")),
              QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-03-31</MesAnoMovimento>\r\n</Raiz>"));
    // Not even a total of 0 is announced when there are no records.
    EXPECT_TRUE(progresso1.empty());
}

TEST_F(Contrato, ProblemaRegistradoMantemTodosOsRegistros)
{
    Selecionar({{"Entidades", "S"}});
    // Reports a problem for entity 2 alone and returns true just for that row. The problem marks
    // the file with status 0, yet the run does not throw and the record is not dropped: the
    // document still holds all three.
    const auto validar = [](TdmGerador& gerador, const FbLinha& l) {
        if (l[QStringLiteral("EMPRESA")] != u"2")
            return false;
        gerador.EscreveErro(1, QStringLiteral("ENTIDADES.XML"), l[QStringLiteral("EMPRESA")], QStringLiteral("NOME EM LETRAS ESPECIAIS"),
                            QStringLiteral("ENTIDADE: 2"));
        return true;
    };
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"), validar)});
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral(" ERRO "));
    EXPECT_EQ(g.mtbGerando()[0].ARQUIVO, QStringLiteral(" ERRO "));
    EXPECT_TRUE(g.FiltroTela.ComErro);
    ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
    // ERRO is the fourth argument given to EscreveErro.
    EXPECT_EQ(g.cdsXMLErros().Linhas()[0].ERRO, QStringLiteral("NOME EM LETRAS ESPECIAIS"));
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")).count("<Entidade>"), 3);
}

TEST_F(Contrato, ParadaNoTerceiroArquivoTerminaEmSilencio)
{
    Selecionar({{"A1", "S"}, {"A2", "S"}, {"A3", "S"}, {"A4", "S"}});
    std::vector<DefinicaoArquivo> arquivos;
    for (const char* k : {"A1", "A2", "A3", "A4"})
        arquivos.push_back(ArquivoEntidades(QString::fromLatin1(k)));
    // Replaces the fixture's handler. The stop is asked at the first advance of A3, when that file
    // is already being produced, so A3 must still be completed with status 1 and the run ends
    // before A4 gets a row.
    g.OnProgresso1 = [&](bool, bool inc, int) {
        if (inc && g.FiltroTela.LblStatusCaption == u"A3")
            g.setParar(true);  // the Cancel button pressed while the third file runs
    };
    EXPECT_THROW(g.GeraArquivos(arquivos), AbortoSilencioso);
    ASSERT_EQ(g.mtbGerando().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(QFileInfo::exists(saida + QStringLiteral("A%1.xml").arg(i + 1)));
        EXPECT_EQ(g.mtbGerando()[static_cast<std::size_t>(i)].STATUS, 1) << "row keeps its final status";
    }
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("A4.xml")));

    g.setParar(false);  // the next run starts normally
    // Without this the handler would ask for a stop again as soon as A3 advanced.
    g.OnProgresso1 = {};
    EXPECT_NO_THROW(g.GeraArquivos(arquivos));
    // Four rows, not seven: a new run starts the status grid again instead of adding to the three
    // rows of the stopped one.
    EXPECT_EQ(g.mtbGerando().size(), 4u);
}

TEST_F(Contrato, ErroNoQuintoRegistroNaoDeixaArquivoNemSucesso)
{
    // With the fixture's three entities this makes eight records, so a failure at the fifth has
    // records before and after it.
    for (int e = 4; e <= 8; ++e)
        base.Ano().Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, 'X')"), {qint64(e)});
    Selecionar({{"Entidades", "S"}, {"Depois", "S"}});
    DefinicaoArquivo falha = ArquivoEntidades(QStringLiteral("Entidades"));
    int escritos = 0;
    // A copy of the normal writer has to be taken before falha.escrever is replaced; calling
    // falha.escrever from inside the new function would call itself without end.
    const auto escreverNormal = falha.escrever;
    falha.escrever = [&](IZavXmlSaxBuilder& xml, const FbLinha& l) {
        // 31 February does not exist, so Ret throws in the middle of the document, after four
        // records have been written.
        if (++escritos == 5)
            Ret(QStringLiteral("D"), QStringLiteral("31/02/2024"), 10);  // a conversion error
        escreverNormal(xml, l);
    };
    // An earlier good file of the same name stays as it was.
    QFile anterior(saida + QStringLiteral("Entidades.xml"));
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();

    // The error reaches the caller, but only after the row has been set to error and the file
    // counted as finished, as the next checks show.
    EXPECT_THROW(g.GeraArquivos({falha, ArquivoEntidades(QStringLiteral("Depois"))}), ConversionError);
    ASSERT_EQ(g.mtbGerando().size(), 1u) << "later files are not generated";
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral(" ERRO "));
    EXPECT_EQ(arquivosConcluidos, 1) << "the overall bar still advances";
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")), QByteArray("anterior"));
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("Depois.xml")));
}

TEST_F(Contrato, FalhaNoMeioDeArquivoGrandeMantemOAnteriorSemTemporario)
{
    // Enough records (about 700 KB) that the document reaches its temporary file in several parts
    // before the failure: a real full disk, and an error of a record near the end.
    std::vector<FbParametros> lote;
    // Codes 10 to 6009 are 6000 new entities; the three of the fixture bring the total to the 6003
    // of kRegistros.
    for (int e = 10; e < 6010; ++e)
        lote.push_back({qint64(e), QStringLiteral("ENTIDADE COM UM NOME BEM LONGO, QUE OCUPA ESPAÇO NO ARQUIVO, NÚMERO %1").arg(e)});
    base.Ano().ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"), lote);
    constexpr int kRegistros = 6003;

    teste::DiscoPequeno disco(512);
    struct Caso {
        const char* nome;
        bool discoCheio;
        int falhaNoRegistro;  // 0: none
    };
    // The two cases share all the checks. With falhaNoRegistro 0 the writer never fails by itself,
    // because the counter is already 1 at the first record, so in that case the error can only
    // come from the disk.
    for (const Caso& caso : {Caso{"disco cheio", true, 0}, Caso{"erro no registro 5000", false, 5000}}) {
        SCOPED_TRACE(caso.nome);
        // Only the case that needs the mounted disk is skipped; the record error still runs on a
        // machine without root.
        if (caso.discoCheio && !disco.montado()) {
            std::cerr << "montar um disco pequeno exige root: caso \"disco cheio\" não executado\n";
            continue;
        }
        const QString pasta = caso.discoCheio ? disco.pasta() : saida;
        g.FiltroTela.EdCaminho = pasta;
        // Assigned instead of added through Selecionar, so the second pass does not find
        // "Entidades" selected twice.
        g.mtbGerarArquivos = {{QStringLiteral("Entidades"), QStringLiteral("S")}};
        QFile anterior(pasta + QStringLiteral("Entidades.xml"));
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        // Done after the earlier file has been written, since that file also needs room on the
        // disk. The filling stays there as a file named "enchimento", which the listing below has
        // to expect.
        if (caso.discoCheio)
            disco.Encher(4096);

        DefinicaoArquivo a = ArquivoEntidades(QStringLiteral("Entidades"));
        int escritos = 0;
        // The capture copies the normal writer before the assignment replaces it, so the new
        // function calls the original and not itself.
        a.escrever = [&, escreverNormal = a.escrever](IZavXmlSaxBuilder& xml, const FbLinha& l) {
            if (++escritos == caso.falhaNoRegistro)
                Ret(QStringLiteral("D"), QStringLiteral("31/02/2024"), 10);  // a conversion error
            escreverNormal(xml, l);
        };
        // A try block instead of EXPECT_THROW because the message of the full disk has to be
        // examined. An exception of a type not derived from TceroError would leave the block and
        // fail the test.
        try {
            g.GeraArquivos({a});
            ADD_FAILURE() << "a geração deve falhar";
        } catch (const TceroError& e) {
            if (caso.discoCheio) {
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("o disco está cheio"))) << e.mensagem().toStdString();
            }
        }
        EXPECT_LT(escritos, kRegistros) << "the failure comes while records are still being written";
        ASSERT_EQ(g.mtbGerando().size(), 1u);
        EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
        // The earlier file must survive both failures untouched: new content may take its name
        // only once the document is complete.
        EXPECT_EQ(Ler(pasta + QStringLiteral("Entidades.xml")), QByteArray("anterior"));
        // The list is in the order QDir::Name gives, with the capital E of "Entidades.xml" before
        // the small e of "enchimento". Hidden files are included in the listing so that a
        // temporary file with a leading dot would be noticed.
        QStringList esperados{QStringLiteral("Entidades.xml")};
        if (caso.discoCheio)
            esperados << QStringLiteral("enchimento");
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados) << "no temporary file is left";
    }

    // The same file, nothing failing, is written whole.
    g.FiltroTela.EdCaminho = saida;
    // The selection assigned in the last pass of the loop is still in force, so only the folder
    // has to be set again.
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"))});
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QString::number(kRegistros));
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")).count("<Entidade>"), kRegistros);
}

TEST_F(Contrato, CodigoTceQueNaoEhNumeroNaoChegaAoSql)
{
    Selecionar({{"Entidades", "S"}});
    // The text would change the meaning of the query if it were placed between the quotes of the
    // filter. It is refused as a number first, so the run ends with ConversionError and not with a
    // database error.
    g.FiltroTela.EdCodAudesp = QStringLiteral("101' OR '1'='1");
    EXPECT_THROW(g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"))}), ConversionError);
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    // Status 2 is the state of a row whose file is in progress; the failures that come later in a
    // file turn it into 0.
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 2) << "an error before the file is opened leaves the row being generated";
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("Entidades.xml")));
}

TEST_F(Contrato, RegistroDeErrosDaExecucaoAoLadoDosArquivosECopiaNaPastaDoPrograma)
{
    // Two places hold a log: one in the program's folder, shared by the runs of the installation,
    // and one beside this run's files. The test follows which of them each step writes.
    const QString copia = TdmGerador::CaminhoLogErros();
    EXPECT_EQ(copia, base.pasta() + QStringLiteral("LOG_ERROS.XML"));
    const QString proprio = g.CaminhoLogDaExecucao();
    EXPECT_EQ(proprio, g.FiltroTela.EdCaminho + QStringLiteral("LOG_ERROS.XML"));
    ASSERT_NE(proprio, copia);

    // Another run of the installation left its log; this run's start does not touch it.
    TabelaErros outra;
    outra.Adicionar({3, QStringLiteral("E"), QStringLiteral("ROLOBRAS.XML"), QStringLiteral("9"), QStringLiteral("OUTRA"), QString()});
    outra.Salvar(copia);
    // Gives the table a row, so the next check proves that CriaCDSErros empties it.
    g.EscreveErro(1, QStringLiteral("EMPENHO.XML"), QStringLiteral("12"), QStringLiteral("X"), QStringLiteral("Y"));
    g.CriaCDSErros();
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
    EXPECT_TRUE(TabelaErros::Carregar(proprio).Linhas().empty());
    // Starting a run must leave the shared copy alone; it is replaced only when SalvaCDSErros
    // writes both places.
    EXPECT_EQ(TabelaErros::Carregar(copia).Linhas(), outra.Linhas());

    g.EscreveErro(1, QStringLiteral("EMPENHO.XML"), QStringLiteral("12"), QStringLiteral("X"), QStringLiteral("Y"));
    g.SalvaCDSErros();
    EXPECT_EQ(TabelaErros::Carregar(proprio).Linhas(), g.cdsXMLErros().Linhas());
    EXPECT_EQ(TabelaErros::Carregar(copia).Linhas(), g.cdsXMLErros().Linhas()) << "the copy is the last run's log";

    // The report is this run's log, whatever another run writes over the copy meanwhile.
    outra.Salvar(copia);
    outra.Salvar(proprio);
    // Both files now hold the row "OUTRA", so finding "X" shows that the report is built from the
    // rows g keeps in memory and not read back from disk.
    ASSERT_EQ(g.ImprimirErros().linhas.size(), 1u);
    EXPECT_EQ(g.ImprimirErros().linhas[0].ERRO, QStringLiteral("X"));
}

namespace {

/// Records of several rows: the entities of each court code form one record.
class FonteEntidadesPorCodigo final : public FonteRegistros {
public:
    explicit FonteEntidadesPorCodigo(TdmGerador& g)
    {
        // The order by CODAUDESP is what makes the grouping work: a group is closed as soon as the
        // code changes, so unsorted rows would split one code into several records. The fixture
        // gives 101/1, 101/3 and 102/2, that is, the groups {1, 3} and {2}.
        for (const FbLinha& l : g.Banco().Consultar(QStringLiteral("SELECT CODAUDESP, EMPRESA, NOME FROM TABEMPRESA ORDER BY CODAUDESP, EMPRESA"))) {
            if (FGrupos.empty() || FGrupos.back().front()[0] != l[0])
                FGrupos.emplace_back();
            FGrupos.back().push_back(l);
        }
    }
    // Counts groups and not rows, which is why the progress total is 2 for three entities.
    int Quantidade() const override { return static_cast<int>(FGrupos.size()); }
    // Hands out one group at a time and returns false after the last, leaving linhas as it was.
    // The span points into FGrupos, which does not change after the constructor, so it stays valid
    // while the source exists.
    bool Proximo(std::span<const FbLinha>& linhas) override
    {
        if (FProximo == FGrupos.size())
            return false;
        linhas = FGrupos[FProximo++];
        return true;
    }
    // Works on a single row of the group, producing for example 101/3; the test finds one
    // "Entidade" element per row.
    void Escrever(IZavXmlSaxBuilder& xml, const FbLinha& l) override
    {
        xml.beginTag(QStringLiteral("codigo")).tagValue(l[0] + QLatin1Char('/') + l[1]).endTag(QString());
    }

private:
    std::vector<std::vector<FbLinha>> FGrupos;
    // Index of the next group to hand out; equal to the number of groups once the source is
    // exhausted.
    std::size_t FProximo = 0;
};

} // namespace

TEST_F(Contrato, PreparacaoVemAntesDaConsultaESeusProblemasDaoStatusZero)
{
    Selecionar({{"Entidades", "S"}});
    DefinicaoArquivo a = ArquivoEntidades(QStringLiteral("Entidades"));
    // The inserted entity has code 101 like entities 1 and 3, so the three records expected below
    // exist only if the query runs after the preparation.
    a.preparar = [](TdmGerador& gerador) {
        gerador.Banco().Executar(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (4, 'PREPARADA', '101')"));
        gerador.EscreveErro(5, QStringLiteral("ENTIDADES.XML"), QStringLiteral("4"), QStringLiteral("PREPARAÇÃO INCOMPLETA"), QString());
        return true;
    };
    g.FiltroTela.EdCodAudesp = QStringLiteral("101");
    g.GeraArquivos({a});
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    EXPECT_TRUE(g.FiltroTela.ComErro);
    EXPECT_EQ(Ler(saida + QStringLiteral("Entidades.xml")).count("<Entidade>"), 3) << "the query sees what the preparation wrote";
    EXPECT_TRUE(Ler(saida + QStringLiteral("Entidades.xml")).contains("PREPARADA"));

    // Problems of the preparation keep status 0 even when the file then has no records.
    g.FiltroTela.EdCodAudesp = QStringLiteral("777");
    // This preparation only reports a problem and inserts nothing, so entity 4 is not inserted a
    // second time. With code 777 the file has no records, which alone would give status 3.
    a.preparar = [](TdmGerador& gerador) {
        gerador.EscreveErro(5, QStringLiteral("ENTIDADES.XML"), QString(), QStringLiteral("X"), QString());
        return true;
    };
    g.GeraArquivos({a});
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
}

TEST_F(Contrato, FonteComRegistrosDeVariasLinhasContaOsRegistros)
{
    Selecionar({{"Grupos", "S"}});
    DefinicaoArquivo a;
    a.tipo = QStringLiteral("Grupos");
    a.titulo = QStringLiteral("GRUPOS");
    a.elemento = QStringLiteral("Entidade");
    // A file with a source needs neither sql nor escrever: the source reads and writes its own
    // rows. The generator receives ownership through the unique_ptr.
    a.fonte = [](TdmGerador& gerador) -> std::unique_ptr<FonteRegistros> { return std::make_unique<FonteEntidadesPorCodigo>(gerador); };
    int validadas = 0;
    a.validar = [&](TdmGerador&, const FbLinha&) {
        ++validadas;
        return false;
    };
    g.GeraArquivos({a});
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 1);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral("2")) << "two court codes: two records of three rows";
    // Advances follow the records, so the group of two rows moves the bar once.
    EXPECT_EQ(progresso1, (std::vector<int>{2, -1, -1}));
    EXPECT_EQ(validadas, 3) << "every row is validated";
    const QByteArray bytes = Ler(saida + QStringLiteral("Grupos.xml"));
    EXPECT_EQ(bytes.count("<Entidade>"), 3);
    EXPECT_LT(bytes.indexOf("101/1"), bytes.indexOf("101/3"));
    EXPECT_LT(bytes.indexOf("101/3"), bytes.indexOf("102/2"));
}

TEST_F(Contrato, ErroNaPreparacaoEncerraComOArquivoEmErro)
{
    Selecionar({{"Entidades", "S"}, {"Depois", "S"}});
    DefinicaoArquivo a = ArquivoEntidades(QStringLiteral("Entidades"));
    a.preparar = [](TdmGerador& gerador) {
        // The table does not exist, so the statement throws and the return is never reached.
        gerador.Banco().Executar(QStringLiteral("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1"));
        return false;
    };
    EXPECT_THROW(g.GeraArquivos({a, ArquivoEntidades(QStringLiteral("Depois"))}), DatabaseError);
    ASSERT_EQ(g.mtbGerando().size(), 1u);
    // Unlike a refused court code, which leaves the row at 2, a failure in the preparation marks
    // it as an error. The file also counts as finished for the overall bar, and "Depois" gets no
    // row.
    EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
    EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QStringLiteral(" ERRO "));
    EXPECT_EQ(arquivosConcluidos, 1);
    EXPECT_FALSE(QFileInfo::exists(saida + QStringLiteral("Entidades.xml")));
}

// A folder typed without its final separator is the folder: the file and the run's log go inside
// it, nothing lands beside it with the folder's name glued to the file's.
TEST_F(Contrato, PastaSemSeparadorFinalRecebeOsArquivosDentroDela)
{
    // No separator at the end, unlike the folder the fixture sets up.
    const QString pasta = base.pasta() + QStringLiteral("remessas/marco");
    QDir().mkpath(pasta);
    g.FiltroTela.EdCaminho = pasta;
    Selecionar({{"Entidades", "S"}});
    // Same order as a complete run: the error table is started before the files and saved after
    // them, so the log's path is checked as well as the file's.
    g.CriaCDSErros();
    g.GeraArquivos({ArquivoEntidades(QStringLiteral("Entidades"))});
    g.SalvaCDSErros();
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/Entidades.xml")));
    EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/LOG_ERROS.XML")));
    // Plain joining of the two texts would give "marcoEntidades.xml" in the parent folder; the
    // next check makes sure that no other file landed there either.
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("Entidades.xml")));
    EXPECT_EQ(QDir(base.pasta() + QStringLiteral("remessas")).entryList(QDir::Files), QStringList());
}
