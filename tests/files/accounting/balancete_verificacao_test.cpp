// The trial-balance file through the run against a fresh database per case: January recomputes
// period 0 and then period 1 and reports period 1; codes cut to nine characters; rows without
// credits, debits or closing balance left out; entities sharing a CNPJ summed; only the entities
// of the court code recomputed and written; the stored rows and the file of a month.

#include "balance/BalanceteTeste.h"
#include "files/accounting/balancete_verificacao.h"

#include "errors/TceroError.h"
#include "format/datas.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>

#include <map>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBanco = u"111110100000000"_s;        // level 6, default indicator F
const QString kPessoal = u"211110100000000"_s;      // level 6, default indicator F
const QString kEmprestimo = u"222110101020304"_s;   // level 10: its ancestors of levels 7 to 9 share its first nine digits
const QString kOutroEmprestimo = u"222110101030000"_s;  // level 8, the same nine digits

/// A record as "cnpj|cod|saldoini|credito|debito|saldofim".
QString Texto(const Registro& r)
{
    QStringList campos;
    for (const auto& [nome, valor] : r)
        campos << valor;
    return campos.join(u'|');
}

class ArquivoBalancete : public BalanceteTeste {
protected:
    void SetUp() override
    {
        BalanceteTeste::SetUp();
        qryAux.Params() = base.ParametrosAno();
        saida = base.pasta() + u"saida/"_s;
        QDir().mkpath(saida);
        g.FiltroTela.EdCaminho = saida;
        g.FiltroTela.Mexer = u"2024"_s;
        g.mtbGerarArquivos.push_back({u"BalanceteVerificacao"_s, u"S"_s});
    }

    /// Runs the file for month `mes` of 2024 and court code `codigo`; its records sorted as text.
    QStringList Gerar(int mes, const QString& codigo)
    {
        const QString mm = u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
        g.FiltroTela.Mes = mm;
        g.FiltroTela.DtIni = u"01."_s + mm + u".2024"_s;
        g.FiltroTela.DtFim = u"%1."_s.arg(retorna_ultimo_dia_mes(static_cast<std::uint16_t>(mes), 2024), 2, 10, QLatin1Char('0')) + mm + u".2024"_s;
        g.FiltroTela.EdCodAudesp = codigo;
        g.GeraArquivos({ArquivoBalanceteVerificacao()});
        const ConteudoArquivo arquivo = LerArquivo(saida + u"BalanceteVerificacao.xml"_s, u"BalanceteVerificacao"_s);
        EXPECT_EQ(arquivo.mesAno, g.FiltroTela.DtFim.mid(6, 4) + u'-' + mm + u'-' + g.FiltroTela.DtFim.left(2));
        QStringList registros;
        for (const Registro& r : arquivo.registros) {
            EXPECT_EQ(r.size(), 6u);
            std::vector<QString> nomes;
            for (const auto& [nome, valor] : r)
                nomes.push_back(nome);
            EXPECT_EQ(nomes, (std::vector<QString>{u"cnpj"_s, u"cod"_s, u"saldoini"_s, u"credito"_s, u"debito"_s, u"saldofim"_s}));
            registros << Texto(r);
        }
        registros.sort();
        return registros;
    }

    ConexaoGerenciada qryAux{QStringLiteral("qryAux")};
    TdmGerador g{qryAux};
    QString saida;
};

} // namespace

TEST(PeriodoDoArquivo, MesDoArquivoEPeriodoGuardado)
{
    EXPECT_EQ(PeriodoDoArquivo(u"01"_s), 1);
    EXPECT_EQ(PeriodoDoArquivo(u"02"_s), 2);
    EXPECT_EQ(PeriodoDoArquivo(u"12"_s), 12);
    for (const char* mes : {"", "1", "00", "13", "1a", "0x1", " 3"}) {
        SCOPED_TRACE(mes);
        EXPECT_THROW(PeriodoDoArquivo(QString::fromLatin1(mes)), ConversionError);
    }
}

// January: period 0 (opening day) is recomputed before period 1 for every entity of the court
// code, and the file carries period 1, whose opening balance holds the postings of 1 January.
TEST_F(ArquivoBalancete, JaneiroCalculaZeroDepoisUmEInformaOPeriodoUm)
{
    banco->Executar(u"CREATE TABLE ORDEM_TESTE (N INTEGER, MES INTEGER, UG INTEGER)"_s);
    banco->Executar(u"CREATE SEQUENCE SEQ_ORDEM_TESTE"_s);
    banco->Executar(u"CREATE TRIGGER TG_ORDEM_TESTE FOR CONPLA_TCE_MES AFTER INSERT AS BEGIN "
                    u"INSERT INTO ORDEM_TESTE VALUES (NEXT VALUE FOR SEQ_ORDEM_TESTE, NEW.MES, NEW.UG); END"_s);
    banco->Executar(u"UPDATE TABEMPRESA SET CODAUDESP = '101' WHERE EMPRESA = 2"_s);
    Conta(kBanco, u"F"_s);
    Conta(kPessoal, u"F"_s);
    Lancar(1, QDate(2024, 1, 1), kBanco, u"1000"_s, u"0"_s, u"F"_s, qint64(2));
    Lancar(1, QDate(2024, 1, 1), kPessoal, u"0"_s, u"1000"_s, u"F"_s, qint64(2));
    Lancar(1, QDate(2024, 1, 2), kBanco, u"0"_s, u"250"_s);
    Lancar(1, QDate(2024, 1, 2), kPessoal, u"250"_s, u"0"_s);
    Lancar(2, QDate(2024, 1, 1), kBanco, u"5"_s, u"0"_s, u"F"_s, qint64(2));
    Lancar(2, QDate(2024, 1, 1), kPessoal, u"0"_s, u"5"_s, u"F"_s, qint64(2));
    Lancar(2, QDate(2024, 1, 31), kBanco, u"40"_s, u"0"_s);
    Lancar(2, QDate(2024, 1, 31), kPessoal, u"0"_s, u"40"_s);

    const QStringList registros = Gerar(1, u"101"_s);

    // Entity 1 first (0, then 1), then entity 2 (0, then 1).
    QStringList ordem;
    for (const FbLinha& l : banco->Consultar(u"SELECT UG, MES FROM ORDEM_TESTE ORDER BY N"_s))
        if (ordem.isEmpty() || ordem.back() != l[0] + u'/' + l[1])
            ordem << l[0] + u'/' + l[1];
    EXPECT_EQ(ordem, (QStringList{u"1/0"_s, u"1/1"_s, u"2/0"_s, u"2/1"_s}));
    EXPECT_EQ(Linhas(0, 1).filter(kBanco), QStringList{u"111110100000000|F|0|0|1000|1000"_s});
    EXPECT_EQ(Linhas(1, 1).filter(kBanco), QStringList{u"111110100000000|F|1000|250|0|750"_s});

    // Entities 1 and 2 have different CNPJs: a record each per account.
    EXPECT_TRUE(registros.contains(u"12345678000190|111110100|1000.00|250.00|0.00|750.00"_s)) << registros.join(u'\n').toStdString();
    EXPECT_TRUE(registros.contains(u"12345678000190|211110100|-1000.00|0.00|250.00|-750.00"_s)) << registros.join(u'\n').toStdString();
    EXPECT_TRUE(registros.contains(u"98765432000110|111110100|5.00|0.00|40.00|45.00"_s)) << registros.join(u'\n').toStdString();
    EXPECT_TRUE(registros.contains(u"98765432000110|100000000|5.00|0.00|40.00|45.00"_s)) << registros.join(u'\n').toStdString();
    EXPECT_EQ(g.mtbGerando().front(), (LinhaStatus{1, u"BalanceteVerificacao"_s, QString::number(registros.size()), u"BalanceteVerificacao.xml"_s}));
    EXPECT_EQ(gravador->aguardes.size(), 4u);
}

// March of court code 101: entity 1 and entity 3 (same CNPJ, same court code) are summed into one
// record per account; entity 2 (another court code) is neither recomputed nor written; codes that
// share their first nine characters give one record each; a stored row without credits, debits
// or closing balance is not written.
TEST_F(ArquivoBalancete, MarcoSomaCnpjCortaCodigoEDeixaLinhasZeradas)
{
    banco->Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, CODAUDESP) VALUES (3, 'FUNDO', '12.345.678/0001-90', '101')"_s);
    Conta(kBanco, u"F"_s);
    Conta(kPessoal, u"F"_s);
    Conta(kEmprestimo, u"P"_s);
    Conta(kOutroEmprestimo, u"P"_s);
    Conta(u"113110100000000"_s, u"P"_s);
    // Entity 1: a loan into the bank in February, paid back in part in March.
    Lancar(1, QDate(2024, 2, 10), kBanco, u"900"_s, u"0"_s);
    Lancar(1, QDate(2024, 2, 10), kEmprestimo, u"0"_s, u"900"_s, u"P"_s);
    Lancar(1, QDate(2024, 3, 10), kEmprestimo, u"100"_s, u"0"_s, u"P"_s);
    Lancar(1, QDate(2024, 3, 10), kBanco, u"0"_s, u"100"_s);
    // An advance given and returned in February: zero in March, not written.
    Lancar(1, QDate(2024, 2, 12), u"113110100000000"_s, u"55"_s, u"0"_s);
    Lancar(1, QDate(2024, 2, 20), u"113110100000000"_s, u"0"_s, u"55"_s);
    Lancar(1, QDate(2024, 2, 12), kBanco, u"0"_s, u"55"_s);
    Lancar(1, QDate(2024, 2, 20), kBanco, u"55"_s, u"0"_s);
    // Entity 3: the other loan into the bank in March.
    Lancar(3, QDate(2024, 3, 15), kBanco, u"30,5"_s, u"0"_s);
    Lancar(3, QDate(2024, 3, 15), kOutroEmprestimo, u"0"_s, u"30,5"_s, u"P"_s);
    // Entity 2: its own court code.
    Lancar(2, QDate(2024, 3, 15), kBanco, u"7"_s, u"0"_s);
    Lancar(2, QDate(2024, 3, 15), kPessoal, u"0"_s, u"7"_s);
    Guardar(3, 2, kBanco, u"F"_s, u"1"_s);   // entity 2's stored row stays as it is
    ASSERT_EQ(Linhas(2, 1).size(), 0);

    const QStringList registros = Gerar(3, u"101"_s);

    const QString ativo = u"|900.00|100.00|30.50|830.50"_s;
    const QString passivo = u"|-900.00|30.50|100.00|-830.50"_s;
    EXPECT_EQ(registros, (QStringList{
                             u"12345678000190|100000000"_s + ativo,
                             u"12345678000190|110000000"_s + ativo,
                             u"12345678000190|111000000"_s + ativo,
                             u"12345678000190|111100000"_s + ativo,
                             u"12345678000190|111110000"_s + ativo,
                             u"12345678000190|111110100"_s + ativo,
                             u"12345678000190|200000000"_s + passivo,
                             u"12345678000190|220000000"_s + passivo,
                             u"12345678000190|222000000"_s + passivo,
                             u"12345678000190|222100000"_s + passivo,
                             u"12345678000190|222110000"_s + passivo,
                             u"12345678000190|222110100"_s + passivo,
                             // Levels 8, 9 and 10 of the first loan (entity 1 only), level 7 with both loans, level 8 of
                             // the second loan (entity 3 only): five records with one code.
                             u"12345678000190|222110101|-900.00|0.00|100.00|-800.00"_s,
                             u"12345678000190|222110101|-900.00|0.00|100.00|-800.00"_s,
                             u"12345678000190|222110101|-900.00|0.00|100.00|-800.00"_s,
                             u"12345678000190|222110101"_s + passivo,
                             u"12345678000190|222110101|0.00|30.50|0.00|-30.50"_s,
                         }))
        << registros.join(u'\n').toStdString();
    // The advance's stored rows (zero opening balance, no movement) exist but are not written.
    EXPECT_EQ(Linhas(3, 1).filter(u"113110100000000"_s), QStringList{u"113110100000000|F|0|0|0|0"_s});
    EXPECT_EQ(Linhas(3, 2), QStringList{u"111110100000000|F|1|0|1|2"_s}) << "entity 2 is not recomputed";
}
