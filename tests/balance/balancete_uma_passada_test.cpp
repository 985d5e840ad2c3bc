// The month's balances computed in one read of the journal per pass, beside the documented
// statements (one grouped query per level of the chart, their union matched into the working
// set): on a fixture with the cases that matter (null and blank indicators, a null level column,
// codes with trailing blanks, an account outside the chart, entry type 32, postings on the
// boundary dates, null debits and credits, the opening day and January, March and December) every
// stored row is the documented one; the one difference is an account with postings of its own
// and under it, whose row now holds them all. On the sample, every stored row and the trial
// balance file of January, March and December are the documented ones (the sample at scale 3).

#include "balance/BalanceteTeste.h"
#include "files/accounting/balancete_verificacao.h"

#include "accounts/mascara.h"
#include "composicao/ModulosDados.h"
#include "config/ambiente.h"
#include "db/ConexaoGerenciada.h"
#include "db/TDM.h"
#include "generator/TdmGerador.h"
#include "support/AmostraTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QTemporaryDir>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBanco = u"111110100000000"_s;           // default indicator F
const QString kSemPadrao = u"218810100000000"_s;       // no default indicator
const QString kPropria = u"211110100000000"_s;         // analytic, with postings of its own...
const QString kDebaixo = u"211110101000000"_s;         // ...and an analytic account under it
const QString kNivelNulo = u"113110100000000"_s;       // its N3 is null
const QString kNivelComBranco = u"114110100000000"_s;  // its N5 ends with a blank
const QString kForaDoPlano = u"999999999999999"_s;

class BalanceteUmaPassada : public BalanceteTeste {
protected:
    /// One journal row with null amounts allowed.
    void LancarNulo(qint64 ug, const QDate& data, const QString& balco, const FbValor& debito, const FbValor& credito, const FbValor& isf)
    {
        banco->Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, DEBIT, CREDI, ISF) VALUES (?, ?, ?, ?, 5, 1, ?, ?, ?)"_s,
                        {sequencia++, ug, data, balco, debito, credito, isf});
    }
    qint64 sequencia = 100000;
};

} // namespace

TEST_F(BalanceteUmaPassada, CadaLinhaGuardadaEhADocumentadaEAContaComLancamentosPropriosEDebaixoSomaTodos)
{
    Conta(kBanco, u"F"_s);
    Conta(kSemPadrao);
    Conta(kPropria, u"P"_s);
    Conta(kDebaixo, u"P"_s);
    Conta(kNivelNulo, u"F"_s);
    Conta(kNivelComBranco, u"F"_s);
    banco->Executar(u"UPDATE CONPLA_TCE SET N3 = NULL WHERE BALCO = ?"_s, {kNivelNulo});
    banco->Executar(u"UPDATE CONPLA_TCE SET N5 = N5 || ' ' WHERE BALCO = ?"_s, {kNivelComBranco});

    for (qint64 ug : {1, 2}) {
        Lancar(ug, QDate(2023, 12, 31), kBanco, u"1000"_s, u"0"_s);                        // before the year: opening of period 0
        Lancar(ug, QDate(2024, 1, 1), kBanco, u"200"_s, u"0"_s);                           // the opening day
        Lancar(ug, QDate(2024, 1, 2), kBanco, u"0"_s, u"30"_s);                            // first day of period 1
        Lancar(ug, QDate(2024, 1, 31), kSemPadrao, u"0"_s, u"50"_s, FbValor{});            // null indicator
        Lancar(ug, QDate(2024, 1, 31), kSemPadrao, u"0"_s, u"7"_s, u" "_s);                // blank indicator
        Lancar(ug, QDate(2024, 3, 1), kBanco, u"11"_s, u"0"_s, FbValor{});                 // default indicator F
        Lancar(ug, QDate(2024, 3, 10), kPropria, u"0"_s, u"50"_s, u"P"_s);                  // the account's own
        Lancar(ug, QDate(2024, 3, 11), kDebaixo, u"0"_s, u"-20"_s, u"P"_s);                 // under it (a reversal)
        Lancar(ug, QDate(2024, 3, 12), kNivelNulo, u"5"_s, u"0"_s);
        Lancar(ug, QDate(2024, 3, 13), kNivelComBranco, u"6"_s, u"0"_s);
        Lancar(ug, QDate(2024, 3, 14), kBanco + u" "_s, u"8"_s, u"0"_s);                     // code with a trailing blank
        Lancar(ug, QDate(2024, 3, 15), kForaDoPlano, u"9"_s, u"0"_s);
        Lancar(ug, QDate(2024, 3, 16), kBanco, u"700"_s, u"0"_s, u"F"_s, qint64(32));       // year-end closing type
        LancarNulo(ug, QDate(2024, 3, 31), kBanco, FbValor{}, Moeda::DeTexto(u"4"_s), u"F"_s);  // null debit, last day
        LancarNulo(ug, QDate(2024, 3, 31), kSemPadrao, FbValor{}, FbValor{}, u"F"_s);       // both null
        Lancar(ug, QDate(2024, 12, 31), kBanco, u"0"_s, u"13"_s);
    }

    // The account with postings of its own (credit 50) and under it (credit -20): all of them.
    const std::map<int, QString> propria{{3, kPropria + u"|P|0|30|0|-30"_s}, {12, kPropria + u"|P|-30|0|0|-30"_s}};
    bool documentadoPerdia = false;
    for (int mes : {0, 1, 3, 12}) {
        for (qint64 ug : {1, 2}) {
            SCOPED_TRACE(std::to_string(mes) + " entidade " + std::to_string(ug));
            ASSERT_TRUE(Calcular(mes, QString::number(ug)));
            QStringList guardadas = Linhas(mes, ug);
            guardadas.sort();
            QStringList esperadas = SaldosDocumentados(*banco, mes, ug, 2024, 10);
            ASSERT_FALSE(esperadas.isEmpty());
            if (const auto p = propria.find(mes); p != propria.end()) {
                const auto linha = std::find_if(esperadas.begin(), esperadas.end(), [](const QString& e) { return e.startsWith(kPropria + u"|P|"_s); });
                const qsizetype i = linha - esperadas.begin();
                ASSERT_LT(i, esperadas.size()) << esperadas.join(u"\n"_s).toStdString();
                documentadoPerdia = documentadoPerdia || esperadas[i] != p->second;
                esperadas[i] = p->second;
            }
            EXPECT_EQ(guardadas, esperadas);
        }
    }
    EXPECT_TRUE(documentadoPerdia) << "the documented union keeps the account's own row, without the postings under it";
    EXPECT_TRUE(gravador->mensagens.empty());
}

TEST(BalanceteUmaPassadaNaAmostra, LinhasEArquivoIguaisAosDocumentados)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(CriarAmostra(dir.path(), 3));  // March three times over
    DefinirPastaPrograma(dir.path());
    GravadorInstalado gravador;
    {
        ModulosDados modulos;
        FbConexao& banco = modulos.dm().Conexao.Banco();
        std::vector<qint64> entidades;
        for (const FbLinha& l : banco.Consultar(u"SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"_s))
            entidades.push_back(l[0].toLongLong());
        TdmGerador g(modulos.fd().FDCnx);
        const QString saida = dir.filePath(u"saida/"_s);
        QDir().mkpath(saida);
        g.FiltroTela.EdCaminho = saida;
        g.FiltroTela.Mexer = u"2024"_s;
        g.mtbGerarArquivos = {{u"BalanceteVerificacao"_s, u"S"_s}};
        DefinicaoArquivo soOArquivo = ArquivoBalanceteVerificacao();
        soOArquivo.preparar = {};  // the file of the rows as stored
        const auto arquivo = [&](const QString& mm) {
            g.FiltroTela.Mes = mm;
            g.FiltroTela.DtIni = u"01."_s + mm + u".2024"_s;
            g.FiltroTela.DtFim = u"31."_s + mm + u".2024"_s;  // January, March, December
            g.GeraArquivos({soOArquivo});
            return LerBytes(saida + u"BalanceteVerificacao.xml"_s);
        };
        for (const int mes : {1, 3, 12}) {
            SCOPED_TRACE(mes);
            const QString mm = u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
            const std::vector<int> periodos = mes == 1 ? std::vector<int>{0, 1} : std::vector<int>{mes};
            std::map<std::pair<int, qint64>, QStringList> documentadas;
            for (const int periodo : periodos) {
                for (const qint64 ug : entidades) {
                    ASSERT_TRUE(DmBalanceteAUDESP()->CALCULA_BALANCETE(periodo, 0, QString::number(ug)));
                    QStringList guardadas = Formatar(banco.Consultar(u"SELECT BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL "_s
                                                                     u"FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ?"_s,
                                                                     {qint64(periodo), ug}));
                    guardadas.sort();
                    const QStringList esperadas = SaldosDocumentados(banco, periodo, ug, 2024, GET_NIVEL());
                    EXPECT_EQ(guardadas, esperadas) << "period " << periodo << " entity " << ug;
                    documentadas[std::pair{periodo, ug}] = esperadas;
                }
            }
            const QByteArray umaPassada = arquivo(mm);
            for (const auto& [chave, linhas] : documentadas)
                GuardarLinhas(banco, chave.first, chave.second, linhas);
            EXPECT_TRUE(arquivo(mm) == umaPassada) << "the file of the documented rows differs";
            EXPECT_GT(umaPassada.count("<BalanceteVerificacao>"), 50);
        }
    }
    EXPECT_TRUE(gravador->mensagens.empty());
    DefinirPastaPrograma(QString());
}
