// The commitment files Empenhos.xml and EstornoEmpenho.xml run through the generation contract
// over a fresh database: record contents and formats, the January rule, the entity filter, empty
// months and the commitment checks written to the error log.

#include "files/budget/empenhos.h"

#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "format/moeda.h"
#include "support/ArquivoXmlTeste.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

using namespace tcero;

namespace {

using teste::LerBytes;
using teste::Registro;
using teste::Valor;

using Conteudo = teste::ConteudoArquivo;
using teste::LerArquivo;

/// Records keyed by one child's text (the commitment number).
std::map<QString, Registro> PorChave(const Conteudo& c, const char* chave)
{
    // Two records with the same key collapse into one, the later replacing the earlier, so a test
    // that must notice duplicates checks `registros.size()` instead. The map also sorts by key
    // text, which gives the tests a fixed order whatever order the query returned.
    std::map<QString, Registro> m;
    for (const Registro& r : c.registros)
        m[Valor(r, chave)] = r;
    return m;
}

/// One DESPES row; positive value for a commitment, negative for a reversal.
struct Despesa {
    // Tests fill this struct with designated initializers, which C++ accepts only in declaration
    // order, so moving a field breaks the callers that name it. The defaults describe a valid
    // commitment of entity 1; a test names just what it changes.
    qint64 pkemp = 0;
    qint64 nempg = 0;
    // No default: a row that omits it carries an invalid date, so each test sets it explicitly.
    QDate data;
    // Brazilian text with a decimal comma, converted by `Moeda::DeTexto` on insertion; "-1234,56"
    // makes the row a reversal of 1234.56.
    QString valor = QStringLiteral("100");
    qint64 ficha = 10;
    qint64 codif = 1;
    // Null for a commitment of the current exercise, whose number then takes the year of `data`. A
    // value marks it as carried over and supplies the year: 2022 with `nempg` 124 gives
    // 2022000000000124.
    FbValor anoResto{};
    FbValor catecAnt{};
    FbValor cfproAnt{};
    FbValor frc{};
    FbValor desdobro = QStringLiteral("01");
    FbValor tpem = QStringLiteral("OR");
    FbValor numlic{};
    FbValor proclic{};
    FbValor contrato{};
    FbValor convenio{};
    // For a reversal, the `pkemp` of the commitment being reversed, not its `nempg`.
    FbValor pkempa{};
    FbValor produ = QStringLiteral("MATERIAL DE CONSUMO");
};

// The usual path of a test is to insert rows through `banco`, choose the month, call
// `g.GeraArquivos`, then read the XML back from `saida` and the outcome from the status and error
// lists of `g`. Inserting and generating use separate connections to the same test database.
class EmpenhosArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco.emplace(base.Ano());
        // The CGC values are punctuated while the files are expected to hold digits only, so each
        // CNPJ assertion also covers the stripping. CODAUDESP is the court code the entity filter
        // compares.
        banco->ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)"),
                            {{qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("101")},
                             {qint64(2), QStringLiteral("CÂMARA"), QStringLiteral("98.765.432/0001-10"), QStringLiteral("102")}});
        // Creditor 1 is the default and has a complete document. Creditor 2 has a null INSMF to
        // trigger the missing CPF/CNPJ check, and creditor 3 exists for the joint purchases set up
        // by `Licitacao`.
        banco->ExecutarLote(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP) VALUES (?, ?, ?, ?)"),
                            {{qint64(1), QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("123.456.789-01"), QStringLiteral("01")},
                             {qint64(2), QStringLiteral("SEM DOCUMENTO"), FbValor{}, QStringLiteral("02")},
                             {qint64(3), QStringLiteral("ÓRGÃO DA ATA"), QStringLiteral("11.222.333/0001-44"), QStringLiteral("02")}});
        // TIPO 2 is what the tests expect back as "02" in `acao`, for budget lines and for
        // carried-over commitments whose text ends in 2001.
        banco->Executar(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO) VALUES ('2001', 'MANUTENÇÃO', 2)"));
        banco->Executar(QStringLiteral("INSERT INTO MODLIC (CODMOD, DESCRICAO, CODMOD_TCE) VALUES (1, 'PREGÃO', '06')"));
        Ficha(10, 1);
        Ficha(20, 2);

        // Must precede any generation, since `g` reads through this connection. A test can still
        // adjust single parameters afterwards, as the CHAR padding test does.
        conexao.Params() = base.ParametrosAno();
        // The trailing slash matters: file names are appended directly to this path.
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        g.FiltroTela.EdCaminho = saida;
        // March 2024 is the default period; a test that needs another month calls `Mes` again
        // before generating.
        Mes("03", "01.03.2024", "31.03.2024");
        g.mtbGerarArquivos = {{QStringLiteral("Empenhos"), QStringLiteral("S")}, {QStringLiteral("EstornoEmpenho"), QStringLiteral("S")}};
        // Collects what the generator reports, one entry per line. The text accumulates over runs,
        // so a test that inspects it clears it first.
        g.EventMemo = [this](const QString& v) { memo += v + QLatin1Char('\n'); };
    }

    /// A complete budget line of the entity; `semValor` names one of its columns left null.
    void Ficha(qint64 ficha, qint64 empresa, const char* semValor = nullptr, const char* extra = "N", const char* balco = nullptr)
    {
        // Every column is filled first and one is blanked afterwards, so a single INSERT serves
        // complete and incomplete lines alike.
        banco->Executar(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, PROJATIV, FONINDUSO, "
                                       "FONGRUPO, FONCODIGO, EXTRA, BALCO) VALUES (?, ?, '3', '3', '90', '30', '2001', '1', '5', '1', ?, ?)"),
                        {ficha, empresa, QString::fromLatin1(extra), balco ? FbValor{QString::fromLatin1(balco)} : FbValor{}});
        // A column name cannot be bound as a parameter, so it is spliced into the SQL text; only
        // the row key is bound. `semValor` must therefore be an exact DESDIS column name.
        if (semValor)
            banco->Executar(QStringLiteral("UPDATE DESDIS SET %1 = NULL WHERE FICHA = ?").arg(QLatin1String(semValor)), {ficha});
    }

    void Inserir(const Despesa& d)
    {
        // The column list, the placeholders and the value list below must stay in the same order,
        // as binding is purely positional: a swap would put a value in the wrong column.
        banco->Executar(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, DATAE, VADEM, FICHA, CODIF, ANO_RESTO, CATEC_ANT, CFPRO_ANT, FRC, "
                                       "DESDOBRO, TPEM, NUMLIC, PROCLIC, CONTRATO, CONVENIO, PKEMPA, PRODU) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {d.pkemp, d.nempg, d.data, Moeda::DeTexto(d.valor), d.ficha, d.codif, d.anoResto, d.catecAnt, d.cfproAnt, d.frc,
                         d.desdobro, d.tpem, d.numlic, d.proclic, d.contrato, d.convenio, d.pkempa, d.produ});
    }

    /// A tender of modality 06, mask 12, year 2024, in a process of `empresa` (a joint purchase when
    /// `carona` is "S", of the body registered as creditor 3).
    void Licitacao(qint64 nlicitacao, FbValor proclic, const char* carona, qint64 empresa = 2)
    {
        // The default entity 2 differs from the default commitment's entity 1, so a test can tell
        // whose CNPJ ends up in the tender number.
        banco->Executar(QStringLiteral("INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, CARONA, CODIF_ORGAO_CARONA) VALUES (?, ?, ?, ?, 3)"),
                        {nlicitacao, empresa, proclic, QString::fromLatin1(carona)});
        // One number serves as NLICITACAO and NUMLIC, so a commitment needs just that value in
        // `numlic` to reach both rows.
        banco->Executar(QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, NUMLIC, CODMOD, MASCMOD, ANOMOD) VALUES (?, ?, 1, '12', '2024')"),
                        {nlicitacao, nlicitacao});
    }

    // The month and the two dates are independent fields of the screen filter and nothing here
    // checks that they agree. Dates are written dd.mm.yyyy, and callers pass the real last day of
    // the month, such as 29.02.2024.
    void Mes(const char* mes, const char* ini, const char* fim)
    {
        g.FiltroTela.Mes = QString::fromLatin1(mes);
        g.FiltroTela.DtIni = QString::fromLatin1(ini);
        g.FiltroTela.DtFim = QString::fromLatin1(fim);
    }

    // Parsed from disk at each call, so the result reflects the latest `GeraArquivos`; call it
    // again after generating again.
    Conteudo Empenhos() const { return LerArquivo(saida + QStringLiteral("Empenhos.xml"), QStringLiteral("Empenhos")); }
    Conteudo Estornos() const { return LerArquivo(saida + QStringLiteral("EstornoEmpenho.xml"), QStringLiteral("EstornoEmpenho")); }

    // Returns the first status line of that file type, or `nullopt` when there is none. Comparing
    // the optional directly with an expected `LinhaStatus` then fails the assertion instead of
    // dereferencing nothing.
    std::optional<LinhaStatus> Status(const char* tipo) const
    {
        for (const LinhaStatus& l : g.mtbGerando())
            if (l.ELEMENTO == QLatin1String(tipo))
                return l;
        return std::nullopt;
    }

    // Members are built in this order and destroyed in reverse. `g` is constructed from `conexao`
    // and so has to follow it, and `banco` stays empty until `SetUp` because it needs the year
    // from `base`.
    teste::BaseDeTeste base;
    std::optional<FbConexao> banco;
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    TdmGerador g{conexao};
    QString saida;
    QString memo;
};

/// The reversal file over the same fixture.
using EstornoEmpenhoArquivo = EmpenhosArquivos;

// Falls inside the default month, so rows with this date are picked up without calling `Mes`.
const QDate k15Mar{2024, 3, 15};

} // namespace

// Links one commitment to a tender, a contract and an agreement so that all the optional elements
// carry real values, then adds a carried-over commitment to show where its classification comes
// from.
TEST_F(EmpenhosArquivos, RegistroCompletoNaOrdemENosFormatos)
{
    Licitacao(1, QStringLiteral("15/2024"), "N");
    banco->Executar(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, SACOP) VALUES (4, '0042/2024')"));
    banco->Executar(QStringLiteral("INSERT INTO CADCONV (CONVENIO, NUMCONV_PADRAOTCE) VALUES (5, '777/2023')"));
    // The inputs are chosen to need formatting: "1234,5" must come out as 1234.50, source code 7
    // as 007, and commitment 123 as the year followed by twelve digits, 2024000000000123.
    Inserir({.pkemp = 1, .nempg = 123, .data = k15Mar, .valor = QStringLiteral("1234,5"), .frc = QStringLiteral("7"),
             .numlic = qint64(1), .contrato = qint64(4), .convenio = qint64(5), .produ = QStringLiteral("AQUISIÇÃO DE MATERIAL")});
    g.GeraArquivos({ArquivoEmpenhos()});

    const Conteudo c = Empenhos();
    // The movement month is written as the last day of the period, in ISO form.
    EXPECT_EQ(c.mesAno, QStringLiteral("2024-03-31"));
    ASSERT_EQ(c.registros.size(), 1u);
    // The tender number is built from the entity's CNPJ, "#", the modality 06, the mask 12 padded
    // to ten digits and the year 2024, which gives 0600000000122024 after the "#".
    const Registro esperado{
        {QStringLiteral("cnpj"), QStringLiteral("12345678000190")},
        {QStringLiteral("num"), QStringLiteral("2024000000000123")},
        {QStringLiteral("cat"), QStringLiteral("3")},
        {QStringLiteral("nat"), QStringLiteral("3")},
        {QStringLiteral("mod"), QStringLiteral("90")},
        {QStringLiteral("elem"), QStringLiteral("30")},
        {QStringLiteral("sub"), QStringLiteral("01")},
        {QStringLiteral("iduso"), QStringLiteral("1")},
        {QStringLiteral("dest"), QStringLiteral("5")},
        {QStringLiteral("espdest"), QStringLiteral("007")},  // the commitment's own source code wins over the budget line's
        {QStringLiteral("acao"), QStringLiteral("02")},
        {QStringLiteral("proj"), QStringLiteral("2001")},
        {QStringLiteral("val"), QStringLiteral("1234.50")},
        {QStringLiteral("his"), QStringLiteral("AQUISIÇÃO DE MATERIAL")},
        {QStringLiteral("tipo"), QStringLiteral("01")},
        {QStringLiteral("data"), QStringLiteral("2024-03-15")},
        {QStringLiteral("edital"), QStringLiteral("98765432000110#0600000000122024")},  // CNPJ of the tender's entity
        {QStringLiteral("contrato"), QStringLiteral("0042/2024")},
        {QStringLiteral("convenio"), QStringLiteral("777/2023")},
        {QStringLiteral("pessoa"), QStringLiteral("02")},  // the suite's type 01 is the court's 02
        {QStringLiteral("credor"), QStringLiteral("00012345678901")},
        {QStringLiteral("pc"), QStringLiteral("N")},
    };
    EXPECT_EQ(c.registros[0], esperado);
    // Status 1 goes with a file generated without problems; the third field is the record count as
    // text and the fourth the file name.
    EXPECT_EQ(Status("Empenhos"), (LinhaStatus{1, QStringLiteral("Empenhos"), QStringLiteral("1"), QStringLiteral("Empenhos.xml")}));

    // A carried-over commitment takes its classification and project from its own texts.
    Inserir({.pkemp = 2, .nempg = 124, .data = k15Mar, .anoResto = qint64(2022), .catecAnt = QStringLiteral("4.6.71.9.02"),
             .cfproAnt = QStringLiteral("04.122.0001.2001"), .desdobro = QStringLiteral("99")});
    g.GeraArquivos({ArquivoEmpenhos()});
    // The file now holds both commitments, so the new one is looked up by number; `at` throws, and
    // so fails the test, if it is absent.
    const auto resto = PorChave(Empenhos(), "num").at(QStringLiteral("2022000000000124"));
    std::vector<QString> classificacao;
    for (const char* e : {"cat", "nat", "mod", "elem", "sub", "proj", "acao"})
        classificacao.push_back(Valor(resto, e));
    // "4.6.71.9.02" is split at the dots, and its last part is expected as 2, without the zero.
    // The `desdobro` of 99 must not appear, and the project is the last part of
    // "04.122.0001.2001".
    EXPECT_EQ(classificacao, (std::vector<QString>{QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("71"), QStringLiteral("9"),
                                                   QStringLiteral("2"), QStringLiteral("2001"), QStringLiteral("02")}));
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("EMPENHOS"));
}

// In January the commitment file also takes rows dated before the year, while the reversal file
// stays within the month. February shows that the exception does not extend to later months.
TEST_F(EmpenhosArquivos, JaneiroIncluiEmpenhosAnterioresMasNaoEstornosAnteriores)
{
    // There is no `anoResto` here, so the 2023 in the expected number comes from the date alone.
    Inserir({.pkemp = 1, .nempg = 1, .data = QDate(2023, 12, 15)});
    Inserir({.pkemp = 2, .nempg = 2, .data = QDate(2024, 1, 10)});
    // The first day of February checks both edges: it must be absent from January and present in
    // February.
    Inserir({.pkemp = 3, .nempg = 3, .data = QDate(2024, 2, 1)});
    // The counterpart of commitment 1: equally dated in December, but as a reversal it must appear
    // in neither month.
    Inserir({.pkemp = 11, .nempg = 11, .data = QDate(2023, 12, 20), .valor = QStringLiteral("-10"), .pkempa = qint64(1)});
    Inserir({.pkemp = 12, .nempg = 12, .data = QDate(2024, 1, 20), .valor = QStringLiteral("-10"), .pkempa = qint64(2)});
    Inserir({.pkemp = 13, .nempg = 13, .data = QDate(2024, 2, 5), .valor = QStringLiteral("-10"), .pkempa = qint64(3)});

    struct Caso {
        const char *mes, *ini, *fim;
        std::vector<QString> empenhos, estornos;
    };
    // Expected numbers are listed in ascending order because `PorChave` returns them sorted.
    const Caso casos[] = {
        {"01", "01.01.2024", "31.01.2024", {QStringLiteral("2023000000000001"), QStringLiteral("2024000000000002")}, {QStringLiteral("2024000000000012")}},
        {"02", "01.02.2024", "29.02.2024", {QStringLiteral("2024000000000003")}, {QStringLiteral("2024000000000013")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mes);
        Mes(caso.mes, caso.ini, caso.fim);
        g.GeraArquivos({ArquivoEmpenhos(), ArquivoEstornoEmpenho()});
        std::vector<QString> empenhos, estornos;
        for (const auto& [num, r] : PorChave(Empenhos(), "num"))
            empenhos.push_back(num);
        for (const auto& [num, r] : PorChave(Estornos(), "num"))
            estornos.push_back(num);
        EXPECT_EQ(empenhos, caso.empenhos);
        EXPECT_EQ(estornos, caso.estornos);
    }
}

TEST_F(EmpenhosArquivos, RestoComCategoriaVaziaRegistraErroEMantemRegistros)
{
    // With padding kept, the carried-over marker arrives with trailing blanks. The check must
    // still recognise it, or the empty category of commitment 7 would go unreported.
    conexao.Params().aparaChar = false;  // a connection that keeps CHAR padding ("RESTOS" + blanks)
    Ficha(30, 1, "CATEGORIA");
    // `anoResto` is what makes the empty category an error; the same gap in a current commitment
    // is accepted, as `ValidacaoDoEmpenho` shows.
    Inserir({.pkemp = 1, .nempg = 7, .data = k15Mar, .ficha = 30, .anoResto = qint64(2023)});
    Inserir({.pkemp = 2, .nempg = 8, .data = k15Mar});
    g.GeraArquivos({ArquivoEmpenhos()});

    ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
    // The entry identifies the commitment by its plain number, 7, not by the sixteen-digit form
    // used in the XML, and repeats it with year and entity in the last field.
    EXPECT_EQ(g.cdsXMLErros().Linhas()[0], (LinhaErro{1, QStringLiteral("E"), QStringLiteral("EMPENHO.XML"), QStringLiteral("7"),
                                                       QStringLiteral("CATEGORIA DA DESPESA VAZIA"),
                                                       QStringLiteral("EMPENHO: 7 ANO: 2023 ENTIDADE: 1")}));
    EXPECT_TRUE(g.FiltroTela.ComErro);
    // One logged problem turns the whole file's status to 0 and replaces both the count and the
    // file name with the error text, even though the file is written.
    EXPECT_EQ(Status("Empenhos"), (LinhaStatus{0, QStringLiteral("Empenhos"), QStringLiteral(" ERRO "), QStringLiteral(" ERRO ")}));
    const auto registros = PorChave(Empenhos(), "num");
    ASSERT_EQ(registros.size(), 2u) << "the file keeps every record";
    EXPECT_EQ(Valor(registros.at(QStringLiteral("2023000000000007")), "cat"), QString());
    EXPECT_EQ(Valor(registros.at(QStringLiteral("2024000000000008")), "cat"), QStringLiteral("3"));
}

// Covers the checks one by one, with a single defect per commitment so that each log entry can be
// traced to its cause. Classification gaps are set on carried-over commitments, while source and
// creditor gaps are also reported for current ones.
TEST_F(EmpenhosArquivos, ValidacaoDoEmpenho)
{
    // One commitment per problem, each on a budget line of its own.
    struct Caso {
        qint64 nempg;
        bool resto;               // carried over from 2022
        const char* fichaSem;     // budget-line column left null
        bool semDesdobro;
        qint64 credor;            // 2 has no CPF/CNPJ
        const char* erro;         // nullptr: nothing logged
    };
    // Messages are compared exactly, including the trailing blank after the three source messages.
    // Those also differ in wording: the current commitments 26 and 28 blame the budget line, the
    // carried-over 27 the commitment.
    const Caso casos[] = {
        {21, true, "GRUPO", false, 1, "GRUPO DA DESPESA VAZIA"},
        {22, true, "MODALIDADE", false, 1, "MODALIDADE DA DESPESA VAZIA"},
        {23, true, "ELEMENTO", false, 1, "ELEMENTO DA DESPESA VAZIA"},
        {24, true, nullptr, true, 1, "DESDOBRO DA DESPESA VAZIA"},
        {25, true, "PROJATIV", false, 1, "PROJETO ATIVIDADE DA DESPESA VAZIA"},
        {26, false, "FONINDUSO", false, 1, "FONTE IDUSO VAZIA NA FICHA. "},
        {27, true, "FONGRUPO", false, 1, "FONTE GRUPO VAZIA NO EMPENHO. "},
        {28, false, "FONCODIGO", false, 1, "FONTE CÓDIGO VAZIA NA FICHA. "},
        {29, false, nullptr, false, 2, "CPF/CNPJ DO CREDOR VAZIO"},
        // The classification of a commitment of the current exercise is not checked.
        {30, false, "CATEGORIA", true, 1, nullptr},
    };
    std::vector<LinhaErro> esperados;
    for (const Caso& caso : casos) {
        const qint64 ficha = caso.nempg + 100;
        Ficha(ficha, 1, caso.fichaSem);
        Inserir({.pkemp = caso.nempg, .nempg = caso.nempg, .data = k15Mar, .ficha = ficha, .codif = caso.credor,
                 .anoResto = caso.resto ? FbValor{qint64(2022)} : FbValor{},
                 .desdobro = caso.semDesdobro ? FbValor{} : FbValor{QStringLiteral("01")}});
        // Case 30 adds nothing to the expected list, so an entry logged for it would make the
        // comparison fail. The year is 2022 for carried-over commitments and otherwise 2024, from
        // the date. Decoding as UTF-8 preserves the accent in "CÓDIGO".
        if (caso.erro)
            esperados.push_back({1, QStringLiteral("E"), QStringLiteral("EMPENHO.XML"), QString::number(caso.nempg), QString::fromUtf8(caso.erro),
                                 QStringLiteral("EMPENHO: %1 ANO: %2 ENTIDADE: 1").arg(caso.nempg).arg(caso.resto ? 2022 : 2024)});
    }
    g.GeraArquivos({ArquivoEmpenhos()});

    // The query has no ordering: compare the log in commitment order.
    std::vector<LinhaErro> log = g.cdsXMLErros().Linhas();
    // Compares the numbers as integers, to match the ascending order of `casos`. The sort is
    // stable, so several entries for one commitment would keep the order in which they were
    // logged.
    std::stable_sort(log.begin(), log.end(), [](const LinhaErro& a, const LinhaErro& b) { return a.ID.toInt() < b.ID.toInt(); });
    EXPECT_EQ(log, esperados);
    // Ten cases, ten records: a failed check never drops a commitment from the file.
    EXPECT_EQ(Empenhos().registros.size(), std::size(casos));
    EXPECT_EQ(Status("Empenhos").value_or(LinhaStatus{}).STATUS, 0);
}

// Calls the file definition's `validar` directly on a hand-made row, bypassing the query and the
// XML writing.
TEST_F(EmpenhosArquivos, EditalVazioERegistroSemProblemas)
{
    // No row of the query has an empty tender number (every branch yields text); the check still
    // stands on its own.
    const QStringList colunas{QStringLiteral("EMPRESA"),   QStringLiteral("NEMPG"),     QStringLiteral("ANO_EMPENHO"), QStringLiteral("T"),
                              QStringLiteral("CATEGORIA"), QStringLiteral("GRUPO"),     QStringLiteral("MODALIDADE"),  QStringLiteral("ELEMENTO"),
                              QStringLiteral("DESDOBRO"),  QStringLiteral("PROJATIV"),  QStringLiteral("FONINDUSO"),   QStringLiteral("FONGRUPO"),
                              QStringLiteral("FONCODIGO"), QStringLiteral("EDITAL"),    QStringLiteral("INSMF")};
    // The names are shared with each row built below, and values match them by position: the
    // fifteen values must follow the order of `colunas`.
    const auto nomes = std::make_shared<const FbColunas>(colunas);
    // Builds a carried-over commitment that is complete apart from the tender number passed in, so
    // the tender check alone decides the result. The marker is padded with blanks, as a CHAR
    // column would deliver it.
    const auto linha = [&](const QString& edital) {
        std::vector<QString> v{QStringLiteral("1"), QStringLiteral("55"),   QStringLiteral("2023"), QStringLiteral("RESTOS         "),
                               QStringLiteral("3"), QStringLiteral("3"),    QStringLiteral("90"),   QStringLiteral("30"),
                               QStringLiteral("01"), QStringLiteral("2001"), QStringLiteral("1"),   QStringLiteral("5"),
                               QStringLiteral("1"), edital,                 QStringLiteral("12345678901")};
        return FbLinha(nomes, std::move(v), std::vector<bool>(static_cast<std::size_t>(colunas.size()), false));
    };
    const DefinicaoArquivo empenhos = ArquivoEmpenhos();

    // `validar` returns true when it found a problem. The good row goes first because both calls
    // write to the same log, which must still be empty here.
    EXPECT_FALSE(empenhos.validar(g, linha(QStringLiteral("Sem Licitação"))));
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());

    EXPECT_TRUE(empenhos.validar(g, linha(QString())));
    ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
    EXPECT_EQ(g.cdsXMLErros().Linhas()[0], (LinhaErro{1, QStringLiteral("E"), QStringLiteral("EMPENHO.XML"), QStringLiteral("55"),
                                                       QStringLiteral("EDITAL VAZIO"), QStringLiteral("EMPENHO: 55 ANO: 2023 ENTIDADE: 1")}));
}

// Walks through the sources of the tender number and the texts written when a link yields nothing.
// Commitments 41 to 45 each take a different route.
TEST_F(EmpenhosArquivos, EditalContratoEConvenio)
{
    Licitacao(2, FbValor{}, "N");                     // a tender whose process has no number
    Licitacao(3, QStringLiteral("20/2024"), "S");     // a joint purchase: the other body's CNPJ first
    banco->Executar(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, SACOP) VALUES (6, '')"));
    banco->Executar(QStringLiteral("INSERT INTO CADCONV (CONVENIO, NUMCONV_PADRAOTCE) VALUES (7, '')"));
    Inserir({.pkemp = 41, .nempg = 41, .data = k15Mar});
    // All three links point to existing rows, yet the expected result equals that of commitment
    // 41, which has no links at all: a link only counts if it yields a usable number.
    Inserir({.pkemp = 42, .nempg = 42, .data = k15Mar, .numlic = qint64(2), .contrato = qint64(6), .convenio = qint64(7)});
    // The tender belongs to entity 2, but as a joint purchase it must show creditor 3's CNPJ,
    // 11222333000144.
    Inserir({.pkemp = 43, .nempg = 43, .data = k15Mar, .numlic = qint64(3)});
    // With a process number but no tender there is no modality, mask or year to write, so sixteen
    // zeros follow the "#".
    Inserir({.pkemp = 44, .nempg = 44, .data = k15Mar, .proclic = QStringLiteral("10/2024")});  // own process: own entity's CNPJ
    // A separator with nothing around it counts as no process, so the result is the no-tender text
    // instead of a number made of zeros.
    Inserir({.pkemp = 45, .nempg = 45, .data = k15Mar, .proclic = QStringLiteral(" / ")});
    g.GeraArquivos({ArquivoEmpenhos()});

    const QString semLicitacao = QStringLiteral("Sem Licitação");
    const std::map<QString, std::array<QString, 3>> esperado{
        {QStringLiteral("2024000000000041"), {semLicitacao, QStringLiteral("Sem Contrato"), QStringLiteral("Sem Convênio")}},
        {QStringLiteral("2024000000000042"), {semLicitacao, QStringLiteral("Sem Contrato"), QStringLiteral("Sem Convênio")}},
        {QStringLiteral("2024000000000043"), {QStringLiteral("11222333000144#0600000000122024"), QStringLiteral("Sem Contrato"), QStringLiteral("Sem Convênio")}},
        {QStringLiteral("2024000000000044"), {QStringLiteral("12345678000190#0000000000000000"), QStringLiteral("Sem Contrato"), QStringLiteral("Sem Convênio")}},
        {QStringLiteral("2024000000000045"), {semLicitacao, QStringLiteral("Sem Contrato"), QStringLiteral("Sem Convênio")}},
    };
    // Gathering all the results before one comparison makes a missing or surplus commitment fail
    // too, not just a wrong text.
    std::map<QString, std::array<QString, 3>> lido;
    for (const auto& [num, r] : PorChave(Empenhos(), "num"))
        lido[num] = {Valor(r, "edital"), Valor(r, "contrato"), Valor(r, "convenio")};
    EXPECT_EQ(lido, esperado);
}

// A month without rows still produces both files, and their status differs from both success and
// error.
TEST_F(EmpenhosArquivos, MesSemMovimentoGeraSoRaizEMes)
{
    // Both rows are in March, so the empty result for May comes from the period filter and not
    // from empty tables.
    Inserir({.pkemp = 1, .nempg = 1, .data = k15Mar});
    Inserir({.pkemp = 2, .nempg = 2, .data = k15Mar, .valor = QStringLiteral("-10"), .pkempa = qint64(1)});
    Mes("05", "01.05.2024", "31.05.2024");
    g.GeraArquivos({ArquivoEmpenhos(), ArquivoEstornoEmpenho()});

    // Compared byte for byte: UTF-8 mark, CRLF line ends, tab indentation and no line break after
    // the closing tag. A hex escape in C++ absorbs every hex digit that follows; the "<" after
    // \xBF ends it here.
    const QByteArray vazio("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-05-31</MesAnoMovimento>\r\n</Raiz>");
    EXPECT_EQ(LerBytes(saida + QStringLiteral("Empenhos.xml")), vazio);
    EXPECT_EQ(LerBytes(saida + QStringLiteral("EstornoEmpenho.xml")), vazio);
    // Status 3 marks an empty file, with a dash in place of the file name. The lines follow the
    // order in which the files were requested.
    EXPECT_EQ(g.mtbGerando(), (std::vector<LinhaStatus>{{3, QStringLiteral("Empenhos"), QStringLiteral(" VAZIO "), QStringLiteral(" - ")},
                                                        {3, QStringLiteral("EstornoEmpenho"), QStringLiteral(" VAZIO "), QStringLiteral(" - ")}}));
}

// Gives each entity one commitment and one reversal, then checks by CNPJ whose records survive
// each filter value.
TEST_F(EmpenhosArquivos, FiltroPeloCodigoDoTribunal)
{
    Inserir({.pkemp = 51, .nempg = 51, .data = k15Mar, .ficha = 10});
    Inserir({.pkemp = 52, .nempg = 52, .data = k15Mar, .ficha = 20});
    // Each reversal uses the budget line of the commitment it reverses, so both sides of a pair
    // belong to the same entity.
    Inserir({.pkemp = 61, .nempg = 61, .data = k15Mar, .valor = QStringLiteral("-1"), .ficha = 10, .pkempa = qint64(51)});
    Inserir({.pkemp = 62, .nempg = 62, .data = k15Mar, .valor = QStringLiteral("-1"), .ficha = 20, .pkempa = qint64(52)});

    struct Caso {
        const char* codigo;
        std::vector<QString> cnpjEmpenhos, cnpjEstornos;
    };
    const QString prefeitura = QStringLiteral("12345678000190"), camara = QStringLiteral("98765432000110");
    // Where both entities are expected, entity 1 comes first because its numbers, 51 and 61, sort
    // before 52 and 62.
    const Caso casos[] = {
        {"102", {camara}, {camara}},
        {"101", {prefeitura}, {prefeitura}},
        {"0102", {camara}, {camara}},  // one court code however it is spelled
        {" ", {prefeitura, camara}, {prefeitura, camara}},  // no court code: every entity
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        g.FiltroTela.EdCodAudesp = QString::fromLatin1(caso.codigo);
        memo.clear();
        g.GeraArquivos({ArquivoEmpenhos(), ArquivoEstornoEmpenho()});
        std::vector<QString> empenhos, estornos;
        for (const auto& [num, r] : PorChave(Empenhos(), "num"))
            empenhos.push_back(Valor(r, "cnpj"));
        for (const auto& [num, r] : PorChave(Estornos(), "num"))
            estornos.push_back(Valor(r, "cnpj"));
        EXPECT_EQ(empenhos, caso.cnpjEmpenhos);
        EXPECT_EQ(estornos, caso.cnpjEstornos);
    }
    // A separate run to look at the reported SQL. Clearing `memo` first ensures the matches come
    // from this run and not from the unfiltered one that ended the loop.
    g.FiltroTela.EdCodAudesp = QStringLiteral("102");
    memo.clear();
    g.GeraArquivos({ArquivoEmpenhos(), ArquivoEstornoEmpenho()});
    // The two conditions name the entity table differently, so each is searched for separately.
    // Both strip blanks and leading zeros from the column, which is why the typed code must be
    // reduced to '102' as well.
    EXPECT_TRUE(memo.contains(QStringLiteral(" AND TRIM(LEADING '0' FROM TRIM(BE.CODAUDESP)) = '102' "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral(" AND TRIM(LEADING '0' FROM TRIM(TABEMPRESA.CODAUDESP)) = '102' "))) << memo.toStdString();
}

// Uses the same fixture class under a second suite name. Covers the sign change, the lookup of the
// reversed commitment through `pkempa`, and which extra-budget lines are accepted.
TEST_F(EstornoEmpenhoArquivo, ValorPositivoEEmpenhoOriginal)
{
    Ficha(40, 1, nullptr, "S", "321110000");   // extra-budget line of a reversible account: included
    Ficha(41, 1, nullptr, "S", "111110000");   // other extra-budget line: left out
    // Dated in February, outside the period, yet reversals 9 and 11 must still find it. Its number
    // in `emp` is built from `anoResto` and `nempg`: 2022000000000005.
    Inserir({.pkemp = 1, .nempg = 5, .data = QDate(2024, 2, 10), .anoResto = qint64(2022)});
    // A positive row inside the month; it must not turn up among the reversals.
    Inserir({.pkemp = 2, .nempg = 6, .data = k15Mar});
    Inserir({.pkemp = 9, .nempg = 9, .data = QDate(2024, 3, 20), .valor = QStringLiteral("-150,00"), .pkempa = qint64(1),
             .produ = QStringLiteral("ANULAÇÃO PARCIAL")});
    // Points to a commitment that does not exist. The record must be kept, not lost in the lookup.
    Inserir({.pkemp = 10, .nempg = 10, .data = QDate(2024, 3, 21), .valor = QStringLiteral("-1234,56"), .pkempa = qint64(999)});
    Inserir({.pkemp = 11, .nempg = 11, .data = QDate(2024, 3, 22), .valor = QStringLiteral("-5"), .ficha = 40, .pkempa = qint64(1)});
    Inserir({.pkemp = 12, .nempg = 12, .data = QDate(2024, 3, 22), .valor = QStringLiteral("-5"), .ficha = 41, .pkempa = qint64(1)});
    g.GeraArquivos({ArquivoEstornoEmpenho()});

    const auto registros = PorChave(Estornos(), "num");
    // `motivo` is decoded as UTF-8 because its text has accents, which Latin-1 decoding would
    // garble; the other arguments are plain ASCII.
    const auto registro = [](const char* emp, const char* num, const char* data, const char* motivo, const char* val) {
        return Registro{{QStringLiteral("cnpj"), QStringLiteral("12345678000190")}, {QStringLiteral("emp"), QString::fromLatin1(emp)},
                        {QStringLiteral("num"), QString::fromLatin1(num)},           {QStringLiteral("data"), QString::fromLatin1(data)},
                        {QStringLiteral("motivo"), QString::fromUtf8(motivo)},       {QStringLiteral("val"), QString::fromLatin1(val)}};
    };
    const std::map<QString, Registro> esperado{
        {QStringLiteral("2024000000000009"), registro("2022000000000005", "2024000000000009", "2024-03-20", "ANULAÇÃO PARCIAL", "150.00")},
        // The reversed commitment is not in the database: an empty year and twelve zeros.
        {QStringLiteral("2024000000000010"), registro("000000000000", "2024000000000010", "2024-03-21", "MATERIAL DE CONSUMO", "1234.56")},
        {QStringLiteral("2024000000000011"), registro("2022000000000005", "2024000000000011", "2024-03-22", "MATERIAL DE CONSUMO", "5.00")},
    };
    EXPECT_EQ(registros, esperado);
    EXPECT_EQ(Status("EstornoEmpenho"),
              (LinhaStatus{1, QStringLiteral("EstornoEmpenho"), QStringLiteral("3"), QStringLiteral("EstornoEmpenho.xml")}));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ESTORNO DE EMPENHOS"));
    // The unresolved reversal number 10 is not treated as an error: nothing is logged for it.
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
}
