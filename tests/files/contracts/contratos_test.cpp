// The contract files RolContratos.xml and AcompanhamentoContratos.xml run through the generation
// contract over a fresh database: record contents and formats, the process-number split, the most
// recent manager and inspector, the first publication and its vehicle text, the month and entity
// filters, empty months and the checks written to the error log.

#include "files/contracts/contratos.h"

#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "format/moeda.h"
#include "support/ArquivoXmlTeste.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>

using namespace tcero;

namespace {

using teste::LerBytes;
using teste::Registro;
using teste::Valor;

/// The records of a written file (children of each record element, in order).
std::vector<Registro> LerRegistros(const QString& caminho, const QString& elemento)
{
    // The records keep the order of the file, so tests can check the sorting and pick a record by
    // its position.
    return teste::LerArquivo(caminho, elemento).registros;
}

// Accented literals have to be decoded as UTF-8; the Latin-1 conversions in these tests are kept
// for plain ASCII text.
QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

const QDate k15Mar{2024, 3, 15};

/// Suppliers and persons of the fixture.
enum Pessoa : qint64 { kFornecedor = 1, kGestorA = 2, kGestorB = 3, kFiscal = 4, kSemDocumento = 5, kOutro = 6 };

/// One CONTRATOS row; by default complete apart from its people and publications.
struct Contrato {
    // Each test sets its own code. The number also appears in CONTRATONUM and in the codes of the
    // rows added for a complete contract. Designated initializers must name the fields in this
    // order of declaration.
    qint64 codigo = 0;
    qint64 empresa = 1;
    qint64 codif = kFornecedor;
    // Supplies anoproc when the process number has no slash.
    FbValor ano = qint64(2024);
    FbValor sacop = QStringLiteral("0042/2024");
    // Split at the slash: "15/2024" gives processo 15 and anoproc 2024.
    FbValor nproli = QStringLiteral("15/2024");
    FbValor objeto = QStringLiteral("LOCAÇÃO DE VEÍCULOS");
    QString valcon = QStringLiteral("1000");
    // The signing date decides the month in which the contract is listed.
    QDate dtassi = k15Mar;
    FbValor vigenf = QDate(2024, 12, 31);
    // Set to false when a test adds its own people and publications or needs one of them to be
    // absent.
    bool completo = true;   // a manager, an inspector and a publication
};

// Tests describe contracts with the Contrato structure, store them with Inserir, add people,
// publications or amendments where needed and then run the generator. Results are read from three
// places: the XML files in saida, the error lines of cdsXMLErros and the status rows of
// mtbGerando. The rows go in through banco while the generator reads through conexao, and SetUp
// takes both from the same base.
class ContratosArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco.emplace(base.Ano());
        // Two entities with different codes, so that the entity filter has something to leave out.
        banco->ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)"),
                            {{qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("101")},
                             {qint64(2), U("CÂMARA"), QStringLiteral("98.765.432/0001-10"), QStringLiteral("102")}});
        // Documents are stored with punctuation and written as digits alone. The person without a
        // document still has a row here, which is different from a supplier code with no row at
        // all: such a contract is not listed.
        banco->ExecutarLote(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?, ?, ?)"),
                            {{qint64(kFornecedor), QStringLiteral("FORNECEDOR"), QStringLiteral("11.222.333/0001-44")},
                             {qint64(kGestorA), QStringLiteral("GESTOR A"), QStringLiteral("111.111.111-11")},
                             {qint64(kGestorB), QStringLiteral("GESTOR B"), QStringLiteral("222.222.222-22")},
                             {qint64(kFiscal), QStringLiteral("FISCAL"), QStringLiteral("333.333.333-33")},
                             {qint64(kSemDocumento), QStringLiteral("SEM DOCUMENTO"), FbValor{}},
                             {qint64(kOutro), QStringLiteral("OUTRO"), QStringLiteral("444.444.444-44")}});

        conexao.Params() = base.ParametrosAno();
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        g.FiltroTela.EdCaminho = saida;
        g.FiltroTela.Mes = QStringLiteral("03");
        g.FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g.FiltroTela.DtFim = QStringLiteral("31.03.2024");
        // Both files are marked as selected for each test; the definitions passed to GeraArquivos
        // decide which of them are run.
        g.mtbGerarArquivos = {{QStringLiteral("RolContratos"), QStringLiteral("S")}, {QStringLiteral("AcompanhamentoContratos"), QStringLiteral("S")}};
        // Collects the generator's messages, one per line. They include the SQL conditions, which
        // the month test looks for.
        g.EventMemo = [this](const QString& v) { memo += v + QLatin1Char('\n'); };
    }

    void Inserir(const Contrato& c)
    {
        // The detailed number is built from the code, so contract 7 is CT-7. The expected error
        // texts rebuild it in the same way.
        banco->Executar(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, ANO, CONTRATONUM, SACOP, NPROLI, OBJETO_COMPLETO, VALCON, "
                                       "DTASSI, VIGENF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {c.codigo, c.empresa, c.codif, c.ano, QStringLiteral("CT-%1").arg(c.codigo), c.sacop, c.nproli, c.objeto,
                         Moeda::DeTexto(c.valcon), c.dtassi, c.vigenf});
        // Codes start at a hundred times the contract code: contract 41 gets 4100 and 4101. They
        // stay clear of the small codes that tests give to their own rows.
        if (c.completo) {
            Responsavel(c.codigo * 100, c.codigo, kGestorA, "G");
            Responsavel(c.codigo * 100 + 1, c.codigo, kFiscal, "F");
            Publicacao(c.codigo * 100, c.codigo, QDate(2024, 3, 16), 7);
        }
    }

    void Responsavel(qint64 codigo, qint64 contrato, qint64 codif, const char* tipo, const char* cad = "C")
    {
        // NUMERO holds the code of the contract, while CODIGO ranks the rows: among those that
        // qualify, the highest code counts as the most recent.
        banco->Executar(QStringLiteral("INSERT INTO CONTRATOS_RESPONSAVEL (CODIGO, NUMERO, CODIF, TIPO, CAD) VALUES (?, ?, ?, ?, ?)"),
                        {codigo, contrato, codif, QString::fromLatin1(tipo), QString::fromLatin1(cad)});
    }

    void Publicacao(qint64 codigo, qint64 contrato, QDate data, qint64 veiculo)
    {
        banco->Executar(QStringLiteral("INSERT INTO CONTRATOS_PUBLICACOES (CODIGO, CONTRATO, DTPUB, VEICPUB) VALUES (?, ?, ?, ?)"),
                        {codigo, contrato, data, veiculo});
    }

    void Aditivo(qint64 contrato, qint64 termo, FbValor tipohist, const QString& descricao = QStringLiteral("PRORROGAÇÃO"),
                 QDate dtlan = k15Mar)
    {
        // The amount and end date are the same for each amendment and are expected as 1500.50 and
        // 2025-06-30. DTLAN is the date that places it in a month.
        banco->Executar(QStringLiteral("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, TIPOHIST, DESCRICAO, VALOR, DATAENCERRAMENTO, DTLAN) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {contrato, termo, tipohist, descricao, Moeda::DeTexto(QStringLiteral("1500,5")), QDate(2025, 6, 30), dtlan});
    }

    // The file is read again at each call, so the result belongs to the latest generation.
    std::vector<Registro> Contratos() const { return LerRegistros(saida + QStringLiteral("RolContratos.xml"), QStringLiteral("RolContratos")); }
    std::vector<Registro> Aditivos() const
    {
        return LerRegistros(saida + QStringLiteral("AcompanhamentoContratos.xml"), QStringLiteral("AcompanhamentoContratos"));
    }

    // Returns nothing when the generator left no row for the type. Comparing that with an expected
    // row fails the test without reading a missing value.
    std::optional<LinhaStatus> Status(const char* tipo) const
    {
        for (const LinhaStatus& l : g.mtbGerando())
            if (l.ELEMENTO == QLatin1String(tipo))
                return l;
        return std::nullopt;
    }

    /// A problem of the contracts list with its solution text: lead, code, detailed number, entity.
    static LinhaErro ErroRol(qint64 contrato, const char* erro, const char* lider, bool rotuloSemBranco = false)
    {
        // The solution text separates its lines with a carriage return alone. The flag drops the
        // blank before the detailed number, a difference found in the message about the
        // publication date. The entity is fixed at 1, so the helper suits contracts of that
        // entity.
        const QString cr(QChar(13));
        return {2, QStringLiteral("E"), QStringLiteral("ROLCONTRATOS.XML"), QString::number(contrato), U(erro),
                U(lider) + cr + U("CONTRATO CÓD: ") + QString::number(contrato) + cr + (rotuloSemBranco ? QString() : QStringLiteral(" "))
                    + U("Nº DETALHADO DO CONTRATO: CT-") + QString::number(contrato) + cr + QStringLiteral("ENTIDADE: 1")};
    }

    teste::BaseDeTeste base;
    // Optional so that the connection can be opened in SetUp, after base has been built.
    std::optional<FbConexao> banco;
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    TdmGerador g{conexao};
    QString saida;
    QString memo;
};

// Lead texts shared by several tests. They end in a blank, which is part of the expected message
// and stands before the carriage return.
const char* const kPublicacoes = "CADASTRO DO CONTRATO >> ABA PUBLICAÇÕES. ";
const char* const kProcesso = "INFORME O NÚMERO DO PROCESSO ADMINISTRATIVO DO CONTRATO NO FORMATO 00000/0000. ";
const char* const kProcessoVazio = "PROCESSO ADMINISTRATIVO NO CONTRATO ESTÁ VAZIO!";

} // namespace

TEST_F(ContratosArquivos, RegistroCompletoNaOrdemENosFormatos)
{
    // The replacement has the same five characters as the part it replaces, so the length stays
    // 5100 and the cut to 5000 can be seen. The Ç takes two bytes in UTF-8, so a cut counted in
    // bytes would give a different text.
    const QString objeto = QString(5100, QLatin1Char('x')).replace(0, 5, U("OBRAÇ"));
    // Left incomplete because the people and publications themselves are under test here.
    Inserir({.codigo = 7, .objeto = objeto, .valcon = QStringLiteral("1234,5"), .completo = false});
    // Managers: the most recent contract manager wins; a later one of another register (CAD) and
    // one of another contract are ignored.
    Responsavel(10, 7, kGestorA, "G");
    // Code 11 is higher than 10, so manager B is expected in the record.
    Responsavel(11, 7, kGestorB, "G");
    // This row has a higher code still and would win if the register were not checked.
    Responsavel(12, 7, kOutro, "G", "O");
    Responsavel(13, 7, kFiscal, "F");
    Responsavel(14, 8, kOutro, "F");
    // The first publication is the one of the lowest code, not the earliest date.
    Publicacao(3, 7, QDate(2024, 3, 20), 2);
    // An earlier date with a higher code: choosing by date would give 2024-03-10 and vehicle 1
    // instead of 2024-03-20 and vehicle 2.
    Publicacao(5, 7, QDate(2024, 3, 10), 1);
    g.GeraArquivos({ArquivoRolContratos()});

    const Registro esperado{
        {QStringLiteral("cnpj"), QStringLiteral("12345678000190")},
        {QStringLiteral("processo"), QStringLiteral("15")},
        {QStringLiteral("anoproc"), QStringLiteral("2024")},
        {QStringLiteral("contrato"), QStringLiteral("0042/2024")},
        {QStringLiteral("contratado"), QStringLiteral("11222333000144")},
        {QStringLiteral("objeto"), objeto.left(5000)},
        {QStringLiteral("valini"), QStringLiteral("1234.50")},
        {QStringLiteral("datavig"), QStringLiteral("2024-12-31")},
        {QStringLiteral("datapub"), QStringLiteral("2024-03-20")},
        {QStringLiteral("localpub"), U("Jornal de Grande Circulação Nacional")},
        {QStringLiteral("gestor"), QStringLiteral("22222222222")},
        {QStringLiteral("fiscal"), QStringLiteral("33333333333")},
    };
    // A record is compared as a sequence of names and values, so a child that changes place fails
    // the test just as a wrong value does.
    EXPECT_EQ(Contratos(), std::vector<Registro>{esperado});
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
    EXPECT_EQ(Status("RolContratos"), (LinhaStatus{1, QStringLiteral("RolContratos"), QStringLiteral("1"), QStringLiteral("RolContratos.xml")}));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ROL DE CONTRATOS"));
}

TEST_F(ContratosArquivos, NumeroEAnoDoProcesso)
{
    // The last field counts the error lines expected for the contract: one for an empty number and
    // one for an empty year.
    struct Caso {
        qint64 codigo;
        FbValor nproli;
        const char *processo, *anoproc;
        int problemasDeProcesso;
    };
    // A null, an empty text and the zero form "00000/0000" all end as zeros with two problems.
    // "/2021" keeps its year and an empty number, which gives one problem.
    const Caso casos[] = {
        {1, QStringLiteral("123/2021"), "123", "2021", 0},
        {2, QStringLiteral("123"), "123", "2023", 0},   // no slash: the contract's year
        {3, FbValor{}, "00000", "0000", 2},
        {4, QString(), "00000", "0000", 2},
        {5, QStringLiteral("7/20245"), "7", "2024", 0},  // four characters after the slash
        {6, QStringLiteral("/2021"), "", "2021", 1},
        {7, QStringLiteral("00000/0000"), "00000", "0000", 2},
    };
    // The contract year is 2023, different from the default and from each year in the table, so
    // case 2 can only have taken it from the contract.
    for (const Caso& c : casos)
        Inserir({.codigo = c.codigo, .ano = qint64(2023), .nproli = c.nproli});
    g.GeraArquivos({ArquivoRolContratos()});

    const auto registros = Contratos();
    ASSERT_EQ(registros.size(), std::size(casos));
    // Counting per contract is needed because the problems of number and year have identical
    // texts. Contracts that logged nothing read as zero from the map.
    std::map<QString, int> problemas;
    for (const LinhaErro& e : g.cdsXMLErros().Linhas()) {
        EXPECT_EQ(e, ErroRol(e.ID.toLongLong(), kProcessoVazio, kProcesso));
        ++problemas[e.ID];
    }
    // Records are matched with cases by position, which works because the codes rise in table
    // order and the records are expected in code order.
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].codigo);
        EXPECT_EQ(Valor(registros[i], "processo"), QString::fromLatin1(casos[i].processo));
        EXPECT_EQ(Valor(registros[i], "anoproc"), QString::fromLatin1(casos[i].anoproc));
        EXPECT_EQ(problemas[QString::number(casos[i].codigo)], casos[i].problemasDeProcesso);
    }
}

TEST_F(ContratosArquivos, ContratoSemPublicacao)
{
    // People are added by hand so that the publication is the one thing missing.
    Inserir({.codigo = 9, .completo = false});
    Responsavel(1, 9, kGestorA, "G");
    Responsavel(2, 9, kFiscal, "F");
    g.GeraArquivos({ArquivoRolContratos()});

    const auto registros = Contratos();
    ASSERT_EQ(registros.size(), 1u);
    // A missing date is written as zeros, while the missing vehicle is written as empty text.
    EXPECT_EQ(Valor(registros[0], "datapub"), QStringLiteral("0000-00-00"));
    EXPECT_EQ(Valor(registros[0], "localpub"), QString());
    EXPECT_EQ(g.cdsXMLErros().Linhas(),
              (std::vector<LinhaErro>{ErroRol(9, "DATA DE PUBLICAÇÃO DO CONTRATO VAZIA", kPublicacoes, true),
                                      ErroRol(9, "VEÍCULO DE PUBLICAÇÃO NO CONTRATO ESTÁ VAZIO!", kPublicacoes)}));
    // A logged error turns the status to 0 and replaces both count and file name with " ERRO ",
    // even though the record was written and has just been read back.
    EXPECT_EQ(Status("RolContratos"), (LinhaStatus{0, QStringLiteral("RolContratos"), QStringLiteral(" ERRO "), QStringLiteral(" ERRO ")}));
}

TEST_F(ContratosArquivos, TextoDoVeiculoDePublicacao)
{
    // The vehicle texts must come out without trailing blanks even when the connection does not
    // remove them.
    conexao.Params().aparaChar = false;  // a connection that keeps CHAR padding
    // Indexed by vehicle code from 0 to 10. The two ends have no text and stand for codes outside
    // the table.
    const char* const textos[] = {"", "DOU", "Jornal de Grande Circulação Nacional", "Outros sites",
                                  "Jornal de Grande Circulação Regional/Municipal", "DOE", "Site da Administração Direta na Internet", "DOM",
                                  "Quadro ou mural de acesso público", "DJE (Diário da Justiça Eletrônico)", ""};
    for (qint64 veiculo = 0; veiculo <= 10; ++veiculo) {
        // The contract code is 20 plus the vehicle code, so record n carries vehicle n. The codes
        // of the people are doubled to give each contract two distinct ones.
        Inserir({.codigo = 20 + veiculo, .completo = false});
        Responsavel(veiculo * 2, 20 + veiculo, kGestorA, "G");
        Responsavel(veiculo * 2 + 1, 20 + veiculo, kFiscal, "F");
        Publicacao(veiculo, 20 + veiculo, k15Mar, veiculo);
    }
    g.GeraArquivos({ArquivoRolContratos()});

    const auto registros = Contratos();
    ASSERT_EQ(registros.size(), 11u);
    for (qint64 veiculo = 0; veiculo <= 10; ++veiculo)
        EXPECT_EQ(Valor(registros[veiculo], "localpub"), U(textos[veiculo])) << veiculo;
    // Only the codes outside the table leave the vehicle empty.
    EXPECT_EQ(g.cdsXMLErros().Linhas(), (std::vector<LinhaErro>{ErroRol(20, "VEÍCULO DE PUBLICAÇÃO NO CONTRATO ESTÁ VAZIO!", kPublicacoes),
                                                                ErroRol(30, "VEÍCULO DE PUBLICAÇÃO NO CONTRATO ESTÁ VAZIO!", kPublicacoes)}));
}

TEST_F(ContratosArquivos, ProblemasDoContrato)
{
    // One contract per problem, otherwise complete; the last one lacks everything and logs the nine
    // checks in their order.
    Inserir({.codigo = 41, .vigenf = FbValor{}});
    // The supplier row exists without a document, so the contract stays in the list and the check
    // can report it.
    Inserir({.codigo = 42, .codif = kSemDocumento});
    // An empty text here and a null in contract 46 must both be reported as a missing number.
    Inserir({.codigo = 43, .sacop = QString()});
    // Built by hand with an inspector and a publication, so that the manager alone is missing.
    Inserir({.codigo = 44, .completo = false});
    Responsavel(1, 44, kFiscal, "F");
    Publicacao(1, 44, k15Mar, 1);
    // The opposite case: a manager and a publication, but no inspector.
    Inserir({.codigo = 45, .completo = false});
    Responsavel(2, 45, kGestorA, "G");
    Publicacao(2, 45, k15Mar, 1);
    // Even this contract needs a supplier that has a row, or it would be left out of the file and
    // log nothing.
    Inserir({.codigo = 46, .codif = kSemDocumento, .ano = FbValor{}, .sacop = FbValor{}, .nproli = FbValor{}, .vigenf = FbValor{},
             .completo = false});
    g.GeraArquivos({ArquivoRolContratos()});

    const char* const vigencia = "DATA DE VIGÊNCIA FINAL DO CONTRATO VAZIA";
    const char* const fornecedor = "CPF/CNPJ DO FORNECEDOR NO CONTRATO ESTÁ VAZIO!";
    const char* const tce = "NÚMERO DO CONTRATO TCE-RO ESTÁ VAZIO!";
    const char* const gestor = "CPF/CNPJ DO GESTOR RESPONSÁVEL NO CONTRATO ESTÁ VAZIO!";
    const char* const fiscal = "CPF/CNPJ DO FISCAL NO CONTRATO ESTÁ VAZIO!";
    const char* const liderFornecedor = "INFORME O NÚMERO DO DOCUMENTO NO FORNECEDOR DO CONTRATO. ";
    const char* const liderTce = "INFORME O NÚMERO DO CONTRATO TCE-RO NO CADASTRO DE CONTRATOS, ABA COMPLEMENTOS. ";
    const char* const liderGestor = "INFORME O NÚMERO DO DOCUMENTO DO GESTOR DO CONTRATO. ";
    const char* const liderFiscal = "INFORME O NÚMERO DO DOCUMENTO DO FISCAL DO CONTRATO. ";
    // Lines are grouped by contract in code order. For contract 46 the sequence runs from the
    // publication date through validity, vehicle, supplier, contract number, manager and inspector
    // to the process number and year, which share one text.
    const std::vector<LinhaErro> esperado{
        ErroRol(41, vigencia, "CADASTRO DO CONTRATO. "),
        ErroRol(42, fornecedor, liderFornecedor),
        ErroRol(43, tce, liderTce),
        ErroRol(44, gestor, liderGestor),
        ErroRol(45, fiscal, liderFiscal),
        ErroRol(46, "DATA DE PUBLICAÇÃO DO CONTRATO VAZIA", kPublicacoes, true),
        ErroRol(46, vigencia, "CADASTRO DO CONTRATO. "),
        ErroRol(46, "VEÍCULO DE PUBLICAÇÃO NO CONTRATO ESTÁ VAZIO!", kPublicacoes),
        ErroRol(46, fornecedor, liderFornecedor),
        ErroRol(46, tce, liderTce),
        ErroRol(46, gestor, liderGestor),
        ErroRol(46, fiscal, liderFiscal),
        ErroRol(46, kProcessoVazio, kProcesso),
        ErroRol(46, kProcessoVazio, kProcesso),
    };
    EXPECT_EQ(g.cdsXMLErros().Linhas(), esperado);
    // The error flag of the screen is raised together with the error lines.
    EXPECT_TRUE(g.FiltroTela.ComErro);

    // Every record is still written; the missing values take their empty forms.
    const auto registros = Contratos();
    ASSERT_EQ(registros.size(), 6u);
    // The sixth record is contract 46, the highest code.
    const Registro& vazio = registros[5];
    std::vector<QString> lidos;
    for (const char* e : {"processo", "anoproc", "contrato", "contratado", "datavig", "datapub", "localpub", "gestor", "fiscal"})
        lidos.push_back(Valor(vazio, e));
    // The empty form depends on the field: 14 zeros for the supplier, 11 for each person, zeros in
    // date format for the dates, and plain empty text for the contract number and the vehicle.
    EXPECT_EQ(lidos, (std::vector<QString>{QStringLiteral("00000"), QStringLiteral("0000"), QString(), QStringLiteral("00000000000000"),
                                           QStringLiteral("0000-00-00"), QStringLiteral("0000-00-00"), QString(), QStringLiteral("00000000000"),
                                           QStringLiteral("00000000000")}));
}

TEST_F(ContratosArquivos, MesEEntidade)
{
    // The process number tells the contracts apart in the file.
    const auto contrato = [this](qint64 codigo, QDate dtassi, qint64 empresa = 1, qint64 codif = kFornecedor) {
        // The code becomes the process number, so contract 6 is written with processo 6 and can be
        // recognised in the results.
        Inserir({.codigo = codigo, .empresa = empresa, .codif = codif, .nproli = QStringLiteral("%1/2024").arg(codigo), .dtassi = dtassi});
    };
    // The first four contracts stand on both sides of the limits: 1 and 31 March are inside, 29
    // February and 1 April are outside.
    contrato(1, QDate(2024, 3, 1));
    contrato(2, QDate(2024, 3, 31));
    contrato(3, QDate(2024, 2, 29));
    contrato(4, QDate(2024, 4, 1));
    contrato(5, k15Mar, 1, 99);   // no supplier row: left out
    contrato(6, k15Mar, 2);
    // Amendments follow their own date, not that of the contract. Contract 2 is listed in March,
    // yet both of its amendments fall outside the month.
    Aditivo(1, 1, QStringLiteral("1"), QStringLiteral("A"), QDate(2024, 3, 1));
    Aditivo(3, 1, QStringLiteral("1"), QStringLiteral("B"), QDate(2024, 3, 31));  // an older contract amended in the month
    Aditivo(2, 1, QStringLiteral("1"), QStringLiteral("C"), QDate(2024, 2, 29));
    Aditivo(2, 2, QStringLiteral("1"), QStringLiteral("D"), QDate(2024, 4, 1));
    Aditivo(6, 1, QStringLiteral("1"), QStringLiteral("E"));

    struct Caso {
        const char* codigo;
        std::vector<QString> contratos, aditivos;   // process numbers, amendment descriptions
    };
    // A code of one blank behaves as no filter and returns both entities.
    const Caso casos[] = {
        {"101", {QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("A"), QStringLiteral("B")}},
        {"102", {QStringLiteral("6")}, {QStringLiteral("E")}},
        {" ", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        g.FiltroTela.EdCodAudesp = QString::fromLatin1(caso.codigo);
        // Emptied before each run, so the conditions checked after the loop come from the last
        // case alone.
        memo.clear();
        // Both files are generated in one call, so they share the same period and entity code.
        g.GeraArquivos({ArquivoRolContratos(), ArquivoAcompanhamentoContratos()});
        std::vector<QString> contratos, aditivos;
        for (const Registro& r : Contratos())
            contratos.push_back(Valor(r, "processo"));
        for (const Registro& r : Aditivos())
            aditivos.push_back(Valor(r, "objeto"));
        EXPECT_EQ(contratos, caso.contratos);
        EXPECT_EQ(aditivos, caso.aditivos);
    }
    // The message shows the exact condition for each file, with both limits included and each
    // query filtering on its own date column.
    EXPECT_TRUE(memo.contains(QStringLiteral(" AND A.DTASSI >= '01.03.2024' AND A.DTASSI <= '31.03.2024' "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral(" AND CA.DTLAN >= '01.03.2024' AND CA.DTLAN <= '31.03.2024' "))) << memo.toStdString();
}

TEST_F(ContratosArquivos, MesSemContratosGeraSoRaizEMes)
{
    // A contract and an amendment exist in March, so the empty files for May show that the period
    // was applied to both queries.
    Inserir({.codigo = 1});
    Aditivo(1, 1, QStringLiteral("1"));
    g.FiltroTela.Mes = QStringLiteral("05");
    g.FiltroTela.DtIni = QStringLiteral("01.05.2024");
    g.FiltroTela.DtFim = QStringLiteral("31.05.2024");
    g.GeraArquivos({ArquivoRolContratos(), ArquivoAcompanhamentoContratos()});

    // The full content expected from both files: byte order mark, CRLF line ends, the last day of
    // the month and no line end after the root.
    const QByteArray vazio("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-05-31</MesAnoMovimento>\r\n</Raiz>");
    EXPECT_EQ(LerBytes(saida + QStringLiteral("RolContratos.xml")), vazio);
    EXPECT_EQ(LerBytes(saida + QStringLiteral("AcompanhamentoContratos.xml")), vazio);
    // The status rows follow the order in which the definitions were passed.
    EXPECT_EQ(g.mtbGerando(), (std::vector<LinhaStatus>{{3, QStringLiteral("RolContratos"), QStringLiteral(" VAZIO "), QStringLiteral(" - ")},
                                                        {3, QStringLiteral("AcompanhamentoContratos"), QStringLiteral(" VAZIO "),
                                                         QStringLiteral(" - ")}}));
}

TEST_F(ContratosArquivos, AditivoCompletoNaOrdemENosFormatos)
{
    // Contract 8 is stored before 3 and term 2 before term 1, so the expected order cannot come
    // from the order of insertion.
    Inserir({.codigo = 8, .sacop = QStringLiteral("0099/2024")});
    Inserir({.codigo = 3});
    // The ten characters replaced keep the length at 300, which is over the 256 that the file
    // accepts for the description.
    const QString descricao = QString(300, QLatin1Char('d')).replace(0, 10, U("ACRÉSCIMO "));
    // Only the first character of the history type is written: "2 - ACRÉSCIMO" gives tipo 2.
    Aditivo(8, 2, QStringLiteral("2 - ACRÉSCIMO"), descricao);
    Aditivo(8, 1, QStringLiteral("3"));
    Aditivo(3, 5, QStringLiteral("1"));
    g.GeraArquivos({ArquivoAcompanhamentoContratos()});

    const auto registros = Aditivos();
    ASSERT_EQ(registros.size(), 3u);
    const Registro esperado{
        {QStringLiteral("cnpj"), QStringLiteral("12345678000190")},
        {QStringLiteral("contrato"), QStringLiteral("0099/2024")},
        {QStringLiteral("aditivo"), QStringLiteral("2")},
        {QStringLiteral("objeto"), descricao.left(256)},
        {QStringLiteral("tipo"), QStringLiteral("2")},
        {QStringLiteral("val"), QStringLiteral("1500.50")},
        {QStringLiteral("datavig"), QStringLiteral("2025-06-30")},
    };
    // Term 2 of contract 8 comes last, after contract 3 and term 1.
    EXPECT_EQ(registros[2], esperado);
    // Ordered by contract, then term.
    std::vector<std::pair<QString, QString>> ordem;
    for (const Registro& r : registros)
        ordem.emplace_back(Valor(r, "contrato"), Valor(r, "aditivo"));
    EXPECT_EQ(ordem, (std::vector<std::pair<QString, QString>>{{QStringLiteral("0042/2024"), QStringLiteral("5")},
                                                               {QStringLiteral("0099/2024"), QStringLiteral("1")},
                                                               {QStringLiteral("0099/2024"), QStringLiteral("2")}}));
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
    EXPECT_EQ(Status("AcompanhamentoContratos"), (LinhaStatus{1, QStringLiteral("AcompanhamentoContratos"), QStringLiteral("3"),
                                                              QStringLiteral("AcompanhamentoContratos.xml")}));
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ACOMPANHAMENTO DE CONTRATOS"));
}

TEST_F(ContratosArquivos, TipoDeHistoricoInvalido)
{
    // Keeps the written value apart from the verdict, since a value can be written as it stands
    // and still be reported.
    struct Caso {
        qint64 contrato;
        FbValor tipohist;
        const char* tipo;   // written
        bool invalido;
    };
    // A blank or null first character becomes 0. The value 4 is kept in the file but is logged as
    // invalid like the others, while 1 passes.
    const Caso casos[] = {
        {51, QStringLiteral(" 1 - SUPRESSÃO"), "0", true},  // a leading blank: the first character is empty
        {52, FbValor{}, "0", true},
        {53, QStringLiteral("4"), "4", true},
        {54, QStringLiteral("1"), "1", false},
    };
    const QString cr(QChar(13));
    std::vector<LinhaErro> esperado;
    for (const Caso& c : casos) {
        Inserir({.codigo = c.contrato});
        Aditivo(c.contrato, 1, c.tipohist);
        // Expected lines are gathered in insertion order, which is also the order of the contract
        // codes. In this file the lines after each carriage return start with a blank, unlike most
        // of those built by ErroRol.
        if (c.invalido)
            esperado.push_back({4, QStringLiteral("E"), QStringLiteral("ACOMPANHAMENTOCONTRATOS.XML"), QString::number(c.contrato),
                                U("TIPO DE HISTÓRICO DO ADITIVO É INVÁLIDO!"),
                                U("INFORME O TIPO DO HISTÓRICO NO CADASTRO DE CONTRATOS, ABA ADITAMENTOS. ") + cr + U(" CONTRATO CÓD: ")
                                    + QString::number(c.contrato) + cr + U(" Nº DETALHADO DO CONTRATO: CT-") + QString::number(c.contrato) + cr
                                    + QStringLiteral(" ENTIDADE: 1")});
    }
    g.GeraArquivos({ArquivoAcompanhamentoContratos()});

    const auto registros = Aditivos();
    // An invalid type does not remove the amendment: all four are written, and the problem appears
    // in the error log and in the status.
    ASSERT_EQ(registros.size(), std::size(casos));
    for (std::size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(Valor(registros[i], "tipo"), QString::fromLatin1(casos[i].tipo)) << casos[i].contrato;
    EXPECT_EQ(g.cdsXMLErros().Linhas(), esperado);
    EXPECT_EQ(Status("AcompanhamentoContratos").value_or(LinhaStatus{}).STATUS, 0);
}
