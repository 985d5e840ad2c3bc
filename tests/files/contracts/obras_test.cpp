// The public works files RolObras.xml and AcompanhamentoObras.xml run through the generation
// contract over a fresh database: one record per link between a work and a contract, the formats
// of the work's items, the month and entity filters, empty months and the sixteen work checks.

#include "files/contracts/obras.h"

#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "format/ret.h"
#include "support/ArquivoXmlTeste.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

using namespace tcero;

namespace {

using teste::LerBytes;
using teste::Registro;
using teste::Valor;

/// The records of a written file (children of each record element, in order), in file order.
std::vector<Registro> LerRegistros(const QString& caminho, const QString& elemento)
{
    teste::ConteudoArquivo c = teste::LerArquivo(caminho, elemento);
    // The month is compared only when the file has one. The expected date is fixed, so this helper
    // suits runs filtered on March 2024; EXPECT is used because an ASSERT cannot appear in a
    // function that returns a value.
    if (!c.mesAno.isNull()) {
        EXPECT_EQ(c.mesAno, QStringLiteral("2024-03-31"));
    }
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // vector would be copied.
    return std::move(c.registros);
}

/// One element's text in every record, in file order.
std::vector<QString> Coluna(const std::vector<Registro>& registros, const char* nome)
{
    // Gives one entry per record, so positions match the file and a comparison checks order and
    // record count as well as text.
    std::vector<QString> v;
    for (const Registro& r : registros)
        v.push_back(Valor(r, nome));
    return v;
}

// A date well inside the March window set by SetUp, so a work left at its defaults passes the
// month filter.
const QDate k15Mar{2024, 3, 15};

/// One CADOBRA row, complete by default (no check fails), and its links to contracts.
struct Obra {
    // The key that contract links and measurements refer to; numero is the one shown in the log
    // and used for ordering. Tests fill this struct with designated initializers, which must
    // follow the declaration order, so moving a field breaks them.
    qint64 sequencial = 0;
    qint64 numero = 0;
    qint64 empresa = 1;
    QDate data = k15Mar;
    // Held as FbValor, like most columns below, so that a test can store NULL with FbValor{}.
    FbValor localizacao = QStringLiteral("RUA DAS FLORES, 100");
    FbValor descricao = QStringLiteral("CONSTRUÇÃO DA ESCOLA MUNICIPAL");
    // Only the code before the dash reaches the file: this gives "01", the unit below gives "2"
    // and the category gives "3".
    FbValor tipo = QStringLiteral("01 - EDIFICAÇÃO");
    FbValor unidade = QStringLiteral("2 - METRO QUADRADO");
    // Written with two decimals, as "1250.50".
    FbValor quant = 1250.5;
    // Padded to two digits in the setor element: "4" becomes "04".
    FbValor tipoTce = QStringLiteral("4");
    FbValor categoria = QStringLiteral("3 - REFORMA");
    FbValor bairro = QStringLiteral("CENTRO");
    FbValor cep = QStringLiteral("76800-000");
    // Coordinates are also cut to two decimals in the file: -8.761234 becomes "-8.76" and
    // -63.903112 becomes "-63.90".
    FbValor lat = -8.761234;
    FbValor lon = -63.903112;
    FbValor artTipo = QStringLiteral("1");
    FbValor artNum = QStringLiteral("000123");
    FbValor artData = QDate(2024, 2, 20);
    // Refers to DESFOR.CODIF, where the professional's CPF comes from; 1 is the row with a
    // complete CPF.
    FbValor artCodif = qint64(1);
    FbValor regNum = QStringLiteral("4521-D");
    FbValor regTipo = QStringLiteral("2");
    FbValor cei = QStringLiteral("51.234.56789/01");
    // AcompanhamentoObras carries the first two letters, here "EM"; "CONCLUÍDA" gives "CO".
    FbValor situacao = QStringLiteral("EM ANDAMENTO");
    // CONTRATOS codes to link. An empty list still yields one record, with an empty contrato.
    std::vector<qint64> contratos{};
};

// Googletest builds a new fixture for each test, so each starts from its own database, generator
// and log. A test inserts rows through banco, runs g, then reads the written files, the status
// rows and the error log.
class ObrasArquivos : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco.emplace(base.Ano());
        // The two entities have different CODAUDESP values so that the entity filter can tell them
        // apart. Their CNPJs are stored with punctuation, while the files are expected to hold
        // digits only.
        banco->ExecutarLote(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (?, ?, ?, ?)"),
                            {{qint64(1), QStringLiteral("PREFEITURA"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("101")},
                             {qint64(2), QStringLiteral("CÂMARA"), QStringLiteral("98.765.432/0001-10"), QStringLiteral("102")}});
        // CID supplies the municipio element of RolObras.
        banco->Executar(QStringLiteral("INSERT INTO CADCLI (DB, EMPRESA, EST, MEXER, CID) VALUES (1, 1, 'RO', 2024, 'SÃO JOÃO DO GUAPORÉ')"));
        // Three CPF situations: complete, too short, and blanks only. Row 3 exists to trigger the
        // missing CPF check, since the professional is found but has no usable number.
        banco->ExecutarLote(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?, ?, ?)"),
                            {{qint64(1), QStringLiteral("ENGENHEIRA"), QStringLiteral("123.456.789-01")},
                             {qint64(2), QStringLiteral("CPF CURTO"), QStringLiteral("98.765")},
                             {qint64(3), QStringLiteral("SEM CPF"), QStringLiteral("   ")}});
        // SACOP is the text written as contrato, so contract codes 1 and 2 appear as "0001/2024"
        // and "0002/2024".
        banco->ExecutarLote(QStringLiteral("INSERT INTO CONTRATOS (CODIGO, EMPRESA, SACOP) VALUES (?, 1, ?)"),
                            {{qint64(1), QStringLiteral("0001/2024")}, {qint64(2), QStringLiteral("0002/2024")}});

        // The generator was built on this connection before its parameters were known, so they
        // must be set before a test calls GeraArquivos.
        conexao.Params() = base.ParametrosAno();
        // The trailing slash matters: Rol() and Acompanhamento() append the file name directly to
        // this path.
        saida = base.pasta() + QStringLiteral("saida/");
        QDir().mkpath(saida);
        g.FiltroTela.EdCaminho = saida;
        // The month and the two dates describe the same period and have to be changed together, as
        // the empty month test does.
        g.FiltroTela.Mes = QStringLiteral("03");
        g.FiltroTela.DtIni = QStringLiteral("01.03.2024");
        g.FiltroTela.DtFim = QStringLiteral("31.03.2024");
        g.mtbGerarArquivos = {{QStringLiteral("RolObras"), QStringLiteral("S")}, {QStringLiteral("AcompanhamentoObras"), QStringLiteral("S")}};
        g.EventMemo = [this](const QString& v) { memo += v + QLatin1Char('\n'); };
    }

    void Inserir(const Obra& o)
    {
        // Values are bound by position, so the list must stay in the same order as the column
        // names; a swapped pair of text columns would still insert.
        banco->Executar(QStringLiteral("INSERT INTO CADOBRA (SEQUENCIAL, NUMERO, EMPRESA, DATA, LOCALIZACAO, DESCRICAO, TIPO, UNIDADE, QUANT, "
                                       "TIPO_TCE, CATEGORIA, BAIRRO, CEP, LAT_INICIAL, LONG_INICIAL, ART_TIPO, ART_RRT_NUM, ART_RRT_DATA, "
                                       "ART_RRT_CODIF, ART_RRT_REG_CONSELHO_NUM, ART_RRT_REG_CONSELHO_TIPO, CEI_NUM, SITUACAO) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {o.sequencial, o.numero, o.empresa, o.data, o.localizacao, o.descricao, o.tipo, o.unidade, o.quant, o.tipoTce,
                         o.categoria, o.bairro, o.cep, o.lat, o.lon, o.artTipo, o.artNum, o.artData, o.artCodif, o.regNum, o.regTipo,
                         o.cei, o.situacao});
        // Links use sequencial, not numero. The work is inserted first, and each contract adds one
        // row here and so one more record for that work.
        for (qint64 contrato : o.contratos)
            banco->Executar(QStringLiteral("INSERT INTO CONTRATOS_OBRA (CODOBRA, CONTRATO) VALUES (?, ?)"), {o.sequencial, contrato});
    }

    // The obra argument is the work's sequencial even though the column is called NUMOBRA: the
    // work with key 1 and number 10 is measured as obra 1.
    void Medicao(qint64 obra, qint64 medicao, double valor, double perc, QDate data)
    {
        banco->Executar(QStringLiteral("INSERT INTO CADOBRAMEDICAO (NUMOBRA, MEDICAO, VALOR, PERCMED, DTMED) VALUES (?, ?, ?, ?, ?)"),
                        {obra, medicao, valor, perc, data});
    }

    // Reads the file again on each call, so it reflects the latest GeraArquivos run and has to be
    // called after it.
    std::vector<Registro> Rol() const { return LerRegistros(saida + QStringLiteral("RolObras.xml"), QStringLiteral("RolObras")); }
    std::vector<Registro> Acompanhamento() const
    {
        return LerRegistros(saida + QStringLiteral("AcompanhamentoObras.xml"), QStringLiteral("AcompanhamentoObras"));
    }

    // Returns the first status row for the file type. With no such row the result is nullopt,
    // which simply compares unequal to the expected row instead of being dereferenced.
    std::optional<LinhaStatus> Status(const char* tipo) const
    {
        for (const LinhaStatus& l : g.mtbGerando())
            if (l.ELEMENTO == QLatin1String(tipo))
                return l;
        return std::nullopt;
    }

    /// The log in work-number order (problems of one work in the order they were logged).
    std::vector<LinhaErro> Log() const
    {
        // Works on a copy, leaving the generator's log untouched. ID is text, so it is converted
        // to compare as a number, which puts 9 before 10; the stable sort keeps the check order
        // within one work.
        std::vector<LinhaErro> log = g.cdsXMLErros().Linhas();
        std::stable_sort(log.begin(), log.end(), [](const LinhaErro& a, const LinhaErro& b) { return a.ID.toInt() < b.ID.toInt(); });
        return log;
    }

    // Builds the complete log row expected for one failed check. Lead and label are parameters
    // because the checks do not all share the same wording; the entity is fixed at 1, so it fits
    // only works of that entity.
    static LinhaErro Erro(qint64 numero, const char* erro, const char* lead = "CADASTRO DE OBRAS. ", const char* rotulo = "OBRA NÚMERO: ")
    {
        const QString n = QString::number(numero);
        return {3, QStringLiteral("E"), QStringLiteral("ROLOBRAS.XML"), n, QString::fromUtf8(erro),
                QString::fromUtf8(lead) + Pulo() + QString::fromUtf8(rotulo) + n + Pulo() + QStringLiteral(" ENTIDADE: 1")};
    }

    // Members are destroyed in reverse order, so base, declared first, outlives the connections to
    // its database. Likewise conexao must precede g, which is constructed from it.
    teste::BaseDeTeste base;
    std::optional<FbConexao> banco;
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    TdmGerador g{conexao};
    QString saida;
    QString memo;
};

} // namespace

TEST_F(ObrasArquivos, UmRegistroPorContratoNosDoisArquivos)
{
    // Two linked contracts must give two records in each file, differing only in contrato.
    Inserir({.sequencial = 1, .numero = 10, .contratos = {1, 2}});
    // Dated on the last day of the window, which must be included; without contracts it
    // contributes the record with an empty contrato.
    Inserir({.sequencial = 2, .numero = 20, .data = QDate(2024, 3, 31), .situacao = QStringLiteral("CONCLUÍDA")});
    Inserir({.sequencial = 3, .numero = 30, .data = QDate(2024, 4, 1)});   // next month: in neither file
    // The first two measurements fall on the first and last day of March and are kept. The other
    // two, on 29 February and 1 April, lie one day outside and must not appear. Measurement 1
    // belongs to the work with two contracts, so it is expected twice.
    Medicao(1, 1, 15000.5, 12.5, QDate(2024, 3, 1));
    Medicao(2, 4, 980, 100, QDate(2024, 3, 31));
    Medicao(3, 1, 1, 1, QDate(2024, 2, 29));
    Medicao(1, 2, 1, 1, QDate(2024, 4, 1));
    g.GeraArquivos({ArquivoRolObras(), ArquivoAcompanhamentoObras()});

    // Works 1 and 2 share the default values for all these elements, so one template serves all
    // three records and only contrato varies.
    const auto registro = [](const char* contrato) {
        return Registro{
            {QStringLiteral("cnpj"), QStringLiteral("12345678000190")},
            {QStringLiteral("contrato"), QString::fromLatin1(contrato)},
            {QStringLiteral("bem"), QStringLiteral("RUA DAS FLORES, 100")},
            {QStringLiteral("desc"), QStringLiteral("CONSTRUÇÃO DA ESCOLA MUNICIPAL")},
            {QStringLiteral("tipo"), QStringLiteral("01")},
            {QStringLiteral("unidmedida"), QStringLiteral("2")},
            {QStringLiteral("tamanho"), QStringLiteral("1250.50")},
            {QStringLiteral("setor"), QStringLiteral("04")},
            {QStringLiteral("tiposerv"), QStringLiteral("3")},
            {QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES, 100")},
            {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
            {QStringLiteral("municipio"), QStringLiteral("SÃO JOÃO DO GUAPORÉ")},
            {QStringLiteral("cep"), QStringLiteral("76800000")},
            {QStringLiteral("lat"), QStringLiteral("-8.76")},
            {QStringLiteral("long"), QStringLiteral("-63.90")},
            {QStringLiteral("linkpub"), QString()},
            {QStringLiteral("arttipo"), QStringLiteral("1")},
            {QStringLiteral("artnum"), QStringLiteral("123")},
            {QStringLiteral("artdata"), QStringLiteral("2024-02-20")},
            {QStringLiteral("artcpf"), QStringLiteral("12345678901")},
            {QStringLiteral("artregistro"), QStringLiteral("4521-D")},
            {QStringLiteral("artconselho"), QStringLiteral("2")},
            {QStringLiteral("cei"), QStringLiteral("51.234.56789/01")},
        };
    };
    std::vector<Registro> rol = Rol();
    // The two rows of one work come in the order the database returns them.
    std::sort(rol.begin(), rol.end());
    // After sorting, contrato decides the order because cnpj, the only element before it, is the
    // same in all three; the empty text comes first.
    EXPECT_EQ(rol, (std::vector<Registro>{registro(""), registro("0001/2024"), registro("0002/2024")}));
    // Status 1 is the success case and carries the record count, here 2 + 1 = 3, and the file
    // name.
    EXPECT_EQ(Status("RolObras"), (LinhaStatus{1, QStringLiteral("RolObras"), QStringLiteral("3"), QStringLiteral("RolObras.xml")}));

    std::vector<Registro> acompanhamento = Acompanhamento();
    std::sort(acompanhamento.begin(), acompanhamento.end());
    const auto medicao = [](const char* contrato, const char* situacao, const char* num, const char* val, const char* perc, const char* data) {
        return Registro{{QStringLiteral("cnpj"), QStringLiteral("12345678000190")}, {QStringLiteral("contrato"), QString::fromLatin1(contrato)},
                        {QStringLiteral("situacao"), QString::fromUtf8(situacao)},  {QStringLiteral("medicaonum"), QString::fromLatin1(num)},
                        {QStringLiteral("medicaoval"), QString::fromLatin1(val)},   {QStringLiteral("medicaoperc"), QString::fromLatin1(perc)},
                        {QStringLiteral("medicaodata"), QString::fromLatin1(data)}};
    };
    EXPECT_EQ(acompanhamento, (std::vector<Registro>{medicao("", "CO", "4", "980.00", "100.00", "2024-03-31"),
                                                     medicao("0001/2024", "EM", "1", "15000.50", "12.50", "2024-03-01"),
                                                     medicao("0002/2024", "EM", "1", "15000.50", "12.50", "2024-03-01")}));
    EXPECT_EQ(Status("AcompanhamentoObras"),
              (LinhaStatus{1, QStringLiteral("AcompanhamentoObras"), QStringLiteral("3"), QStringLiteral("AcompanhamentoObras.xml")}));
    // Confirms that the default Obra passes the checks, which the error tests rely on when they
    // spoil a single column.
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
}

TEST_F(ObrasArquivos, OrdemPeloNumeroDaObraEMesDaColunaDeData)
{
    // Each work carries its number as description and as measurement number.
    for (const auto& [seq, numero] : {std::pair{1, 30}, {2, 5}, {3, 12}}) {
        // Numbers 30, 5 and 12 get keys 1, 2 and 3, so neither insertion order nor text order
        // ("12", "30", "5") produces the expected 5, 12, 30.
        Inserir({.sequencial = seq, .numero = numero, .descricao = QString::number(numero)});
        Medicao(seq, numero, 1, 1, k15Mar);
    }
    // Month of the work's date in RolObras, of the measurement date in AcompanhamentoObras.
    Inserir({.sequencial = 4, .numero = 1, .data = QDate(2024, 2, 29), .descricao = QStringLiteral("1")});
    // The work is dated February but measured in March, so work 1 is missing from RolObras and
    // present in AcompanhamentoObras.
    Medicao(4, 1, 1, 1, k15Mar);
    // The reverse case: the work is dated March, but this April measurement must stay out, so 99
    // is not expected below.
    Medicao(3, 99, 1, 1, QDate(2024, 4, 1));
    g.GeraArquivos({ArquivoRolObras(), ArquivoAcompanhamentoObras()});

    EXPECT_EQ(Coluna(Rol(), "desc"), (std::vector<QString>{QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("30")}));
    EXPECT_EQ(Coluna(Acompanhamento(), "medicaonum"),
              (std::vector<QString>{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("30")}));
    // The caption is left at the last file of the list.
    EXPECT_EQ(g.FiltroTela.LblStatusCaption, QStringLiteral("ACOMPANHAMENTO DE OBRAS"));
}

TEST_F(ObrasArquivos, FormatosDoNumeroEDoCpfDaArt)
{
    struct Caso {
        qint64 numero;
        FbValor artNum;
        FbValor artCodif;
        const char* artnum;
        const char* artcpf;
    };
    // The number keeps only digits and loses leading zeros: "000123" gives "123", "2024-55" gives
    // "202455", and "0000" leaves nothing. The CPF also loses its punctuation and is filled to
    // eleven characters, so "98.765" becomes "98765" and six blanks.
    const Caso casos[] = {
        {1, QStringLiteral("000123"), qint64(1), "123", "12345678901"},
        {2, QStringLiteral("0000"), qint64(2), "", "98765      "},   // a short CPF is filled with blanks
        {3, QString(), qint64(1), "", "12345678901"},
        {4, QStringLiteral("2024-55"), FbValor{}, "202455", "           "},  // no professional: eleven blanks
    };
    // Key and number both follow the table, so the records come out in table order and can be
    // compared column by column.
    for (const Caso& c : casos)
        Inserir({.sequencial = c.numero, .numero = c.numero, .artNum = c.artNum, .artCodif = c.artCodif});
    g.GeraArquivos({ArquivoRolObras()});

    std::vector<QString> artnum, artcpf;
    for (const Caso& c : casos) {
        artnum.push_back(QString::fromLatin1(c.artnum));
        artcpf.push_back(QString::fromLatin1(c.artcpf));
    }
    const auto rol = Rol();
    EXPECT_EQ(Coluna(rol, "artnum"), artnum);
    EXPECT_EQ(Coluna(rol, "artcpf"), artcpf);
}

TEST_F(ObrasArquivos, DataDaArtNulaELocalizacaoVazia)
{
    // A work with two contracts is checked once per row.
    Inserir({.sequencial = 1, .numero = 7, .artData = FbValor{}, .contratos = {1, 2}});
    // An empty location leaves both bem and endereco empty, as they come from the same column.
    Inserir({.sequencial = 2, .numero = 8, .localizacao = QString()});
    // The zero date is stored, written as such, and is not a date for the check.
    Inserir({.sequencial = 3, .numero = 9, .artData = QDate(1899, 12, 30)});
    g.GeraArquivos({ArquivoRolObras()});

    const auto rol = Rol();
    // Four records in number order: work 7 twice because of its contracts, then 8 and 9.
    EXPECT_EQ(Coluna(rol, "artdata"),
              (std::vector<QString>{QString(), QString(), QStringLiteral("2024-02-20"), QStringLiteral("1899-12-30")}));
    const QString local = QStringLiteral("RUA DAS FLORES, 100");
    EXPECT_EQ(Coluna(rol, "bem"), (std::vector<QString>{local, local, QString(), local}));
    EXPECT_EQ(Coluna(rol, "endereco"), Coluna(rol, "bem"));
    // Work 7 is logged twice, once per contract row. The location message differs from the others
    // by a leading blank in its label, hence the explicit arguments.
    EXPECT_EQ(Log(), (std::vector<LinhaErro>{Erro(7, "DATA DE REGISTRO DA ART/RRT DA OBRA VAZIA"),
                                             Erro(7, "DATA DE REGISTRO DA ART/RRT DA OBRA VAZIA"),
                                             Erro(8, "LOCALIZAÇÃO DA OBRA VAZIA", "CADASTRO DE OBRAS. ", " OBRA NÚMERO: "),
                                             Erro(9, "DATA DE REGISTRO DA ART/RRT DA OBRA VAZIA")}));
    EXPECT_TRUE(g.FiltroTela.ComErro);
    // A failed check turns the status to 0 and replaces both count and file name with the error
    // text, yet the file is still written, as the reads above show.
    EXPECT_EQ(Status("RolObras"), (LinhaStatus{0, QStringLiteral("RolObras"), QStringLiteral(" ERRO "), QStringLiteral(" ERRO ")}));
}

TEST_F(ObrasArquivos, CadaVerificacaoComSeuTexto)
{
    // One work per check, the item left null (or blanks only), numbered from 101 in check order.
    struct Caso {
        const char* coluna;
        const char* valor;   // nullptr: NULL
        const char* erro;
        const char* lead;
    };
    const char* cadastro = "CADASTRO DE OBRAS. ";
    const char* especificacoes = "CADASTRO DE OBRAS >> ABA ESPECIFICAÇÕES. ";
    // The table has fourteen checks; location and ART date are left out because the previous test
    // covers them one by one. Its order must match the order of the checks, since the work that
    // fails everything reuses it. The CPF row points to professional 3, whose CPF is blank,
    // instead of clearing the column.
    const Caso casos[] = {
        {"DESCRICAO", "   ", "DESCRIÇÃO DA OBRA VAZIA", cadastro},
        {"TIPO", nullptr, "TIPO DA OBRA VAZIA", cadastro},
        {"UNIDADE", nullptr, "UNIDADE DE MEDIDA DA OBRA VAZIA", especificacoes},
        {"QUANT", nullptr, "QUANTIDADE DE MEDIDA DA OBRA VAZIA", especificacoes},
        {"BAIRRO", "  ", "BAIRRO DA OBRA VAZIA", cadastro},
        {"CEP", nullptr, "CEP DA OBRA VAZIA", cadastro},
        {"LAT_INICIAL", nullptr, "LATITUDE INICIAL DA OBRA VAZIA", cadastro},
        {"LONG_INICIAL", nullptr, "LONGITUDE INICIAL DA OBRA VAZIA", cadastro},
        {"ART_TIPO", " ", "TIPO ART DA OBRA VAZIA", cadastro},
        {"ART_RRT_NUM", nullptr, "NÚMERO DA ART/RRT DA OBRA VAZIA", cadastro},
        {"ART_RRT_CODIF", "3", "CPF DO PROFISSIONAL RESPONSÁVEL ART/RRT DA OBRA VAZIA", cadastro},
        {"ART_RRT_REG_CONSELHO_NUM", nullptr, "NÚMERO DO REGISTRO DO PROFISSIONAL RESPONSÁVEL ART/RRT DA OBRA VAZIA", cadastro},
        {"ART_RRT_REG_CONSELHO_TIPO", nullptr, "CONSELHO DE REGISTRO ART/RRT DA OBRA VAZIA", cadastro},
        {"CEI_NUM", "", "NÚMERO CEI (CADASTRO ESPECÍFICO DO INSS) DA OBRA VAZIA", cadastro},
    };
    std::vector<LinhaErro> esperados;
    // Incremented before use, so the works are numbered 101 to 114.
    qint64 numero = 100;
    for (const Caso& c : casos) {
        ++numero;
        Inserir({.sequencial = numero, .numero = numero});
        // The work goes in complete and then loses one column, so exactly one message is expected
        // for it. A column name cannot be a bound parameter, so it is placed into the SQL text,
        // while the value is bound.
        banco->Executar(QStringLiteral("UPDATE CADOBRA SET %1 = ? WHERE SEQUENCIAL = ?").arg(QLatin1String(c.coluna)),
                        {c.valor ? FbValor{QString::fromLatin1(c.valor)} : FbValor{}, numero});
        esperados.push_back(Erro(numero, c.erro, c.lead));
    }
    // Every check runs on the row: a work missing everything logs all sixteen, in order.
    banco->Executar(QStringLiteral("INSERT INTO CADOBRA (SEQUENCIAL, NUMERO, EMPRESA, DATA) VALUES (200, 200, 1, '15.03.2024')"));
    // Location is the first check and is not in the table, so it is added by hand, with the blank
    // at the start of its label.
    esperados.push_back(Erro(200, "LOCALIZAÇÃO DA OBRA VAZIA", cadastro, " OBRA NÚMERO: "));
    esperados.push_back(Erro(200, "DESCRIÇÃO DA OBRA VAZIA"));
    // Starts at 1 because the description, entry 0, was added just above.
    for (std::size_t i = 1; i < std::size(casos); ++i) {
        // The ART date check runs between the ART number (entry 9) and the CPF (entry 10). With
        // location, description and the other thirteen entries this makes sixteen messages.
        if (i == 10)
            esperados.push_back(Erro(200, "DATA DE REGISTRO DA ART/RRT DA OBRA VAZIA"));
        esperados.push_back(Erro(200, casos[i].erro, casos[i].lead));
    }
    g.GeraArquivos({ArquivoRolObras()});

    EXPECT_EQ(Log(), esperados);
    // Fourteen works with one fault each plus work 200 make fifteen records; failed checks do not
    // drop any.
    EXPECT_EQ(Rol().size(), std::size(casos) + 1) << "the file keeps every record";
    EXPECT_EQ(Status("RolObras").value_or(LinhaStatus{}).STATUS, 0);
}

TEST_F(ObrasArquivos, MesSemObrasGeraSoRaizEMes)
{
    // Both the work and its measurement are in February, so a run for May finds nothing for either
    // file.
    Inserir({.sequencial = 1, .numero = 1, .data = QDate(2024, 2, 29)});
    Medicao(1, 1, 10, 10, QDate(2024, 2, 29));
    g.FiltroTela.Mes = QStringLiteral("05");
    g.FiltroTela.DtIni = QStringLiteral("01.05.2024");
    g.FiltroTela.DtFim = QStringLiteral("31.05.2024");
    g.GeraArquivos({ArquivoRolObras(), ArquivoAcompanhamentoObras()});

    // The exact bytes are compared: UTF-8 byte order mark, CRLF line ends, a tab before the month
    // and no line break at the end. LerRegistros would not do here, as it expects the March date.
    const QByteArray vazio("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>\r\n\t<MesAnoMovimento>2024-05-31</MesAnoMovimento>\r\n</Raiz>");
    EXPECT_EQ(LerBytes(saida + QStringLiteral("RolObras.xml")), vazio);
    EXPECT_EQ(LerBytes(saida + QStringLiteral("AcompanhamentoObras.xml")), vazio);
    // An empty file has its own status, 3, with no count or file name, and does not count as an
    // error. The rows follow the order of the list given to GeraArquivos.
    EXPECT_EQ(g.mtbGerando(), (std::vector<LinhaStatus>{{3, QStringLiteral("RolObras"), QStringLiteral(" VAZIO "), QStringLiteral(" - ")},
                                                        {3, QStringLiteral("AcompanhamentoObras"), QStringLiteral(" VAZIO "), QStringLiteral(" - ")}}));
    EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
}

TEST_F(ObrasArquivos, FiltroPeloCodigoDoTribunal)
{
    Inserir({.sequencial = 1, .numero = 1, .empresa = 1});
    Inserir({.sequencial = 2, .numero = 2, .empresa = 2});
    Medicao(1, 1, 10, 10, k15Mar);
    Medicao(2, 1, 10, 10, k15Mar);
    const QString prefeitura = QStringLiteral("12345678000190"), camara = QStringLiteral("98765432000110");
    struct Caso {
        const char* codigo;
        std::vector<QString> cnpj;
    };
    // A blank code means no filter, so both entities appear, in work-number order.
    const Caso casos[] = {{"102", {camara}}, {"101", {prefeitura}}, {" ", {prefeitura, camara}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        g.FiltroTela.EdCodAudesp = QString::fromLatin1(c.codigo);
        // The same generator and file names are used three times, so each run must replace the
        // previous records; leftovers would show up as extra cnpj entries.
        g.GeraArquivos({ArquivoRolObras(), ArquivoAcompanhamentoObras()});
        EXPECT_EQ(Coluna(Rol(), "cnpj"), c.cnpj);
        EXPECT_EQ(Coluna(Acompanhamento(), "cnpj"), c.cnpj);
    }
}
