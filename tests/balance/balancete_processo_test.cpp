// The month's rebuild in another process killed (SIGKILL) after the delete and the first batch of
// rows: the month keeps exactly the rows it had; the next recomputation completes.

#include "balance/BalanceteTeste.h"

#include "support/ProcessoFilho.h"

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

/// The helper process that recomputes one period of one entity.
ProcessoFilho Filho(const QString& local, int mes, const QString& entidade, bool pausar)
{
    return {QStringLiteral(TCERO_BALANCETE_FILHO), ComPausa({local, QString::number(mes), entidade}, pausar)};
}

class BalanceteEmOutroProcesso : public BalanceteTeste {
protected:
    /// The database as the helper reaches it.
    QString Local() const { return LocalParaOutroProcesso(base); }

    FbConexao Conectar() const { return ConectarComoOutroProcesso(base); }

    static QStringList Todas(FbConexao& b)
    {
        QStringList r;
        for (const FbLinha& l : b.Consultar(u"SELECT MES, UG, BALCO, ISF, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL FROM CONPLA_TCE_MES "
                                            u"ORDER BY MES, UG, BALCO, ISF"_s)) {
            QStringList campos;
            for (int i = 0; i < l.count(); ++i)
                campos << l[i];
            r << campos.join(u'|');
        }
        return r;
    }
};

} // namespace

TEST_F(BalanceteEmOutroProcesso, MortoNoMeioDaGravacaoDeixaOMesComoEstava)
{
    // 1 500 accounts with a posting each in April: more rows than one batch.
    QStringList contas;
    for (int i = 1; i <= 1500; ++i)
        contas << u"1211101%1"_s.arg(i, 8, 10, QLatin1Char('0'));
    Contas(contas);
    std::vector<FbParametros> lancamentos;
    for (qint64 i = 0; i < contas.size(); ++i)
        lancamentos.push_back({100000 + i, contas[static_cast<int>(i)]});
    banco->ExecutarLote(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, DEBIT, CREDI, ISF) VALUES (?, 1, '10.04.2024', ?, 5, 1, 0, 'F')"_s,
                        lancamentos);
    ASSERT_TRUE(Calcular(4, u"1"_s));
    Guardar(4, 2, u"111110100000000"_s, u"F"_s, u"3"_s);   // another entity's row of the month
    // The journal changes after the month was stored: a complete rebuild would double every debit.
    banco->Executar(u"UPDATE CONDIA_TCE SET DEBIT = 2"_s);
    const QStringList antes = Todas(*banco);
    ASSERT_GT(antes.size(), 1500);
    balancete.reset();
    cadcli.reset();
    banco.reset();
    conexao.Close();

    {
        ProcessoFilho filho = Filho(Local(), 4, u"1"_s, true);
        ASSERT_TRUE(filho.Esperar("PAUSA")) << filho.Relato().toStdString();
        filho.Matar();
        EXPECT_EQ(filho.Saida(), QProcess::CrashExit);
    }
    {
        FbConexao depois = Conectar();
        EXPECT_EQ(Todas(depois), antes) << "the killed rebuild left nothing of its own";
    }

    ProcessoFilho outraVez = Filho(Local(), 4, u"1"_s, false);
    ASSERT_TRUE(outraVez.TerminouBem()) << outraVez.Relato().toStdString();
    FbConexao fim = Conectar();
    const QStringList depois = Todas(fim);
    EXPECT_EQ(depois.size(), antes.size());
    EXPECT_TRUE(depois.contains(u"4|1|121110100000001|F|0|0|2|2"_s));
    EXPECT_TRUE(depois.contains(u"4|1|100000000000000|-|0|0|3000|3000"_s));
    EXPECT_TRUE(depois.contains(u"4|2|111110100000000|F|3|0|3|6"_s));
}
