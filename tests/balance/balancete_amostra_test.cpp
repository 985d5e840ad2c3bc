// The trial balance of every month of the sample year, written by the headless command and read
// back from the files: every record holds saldoini + debito - credito = saldofim, and per CNPJ the
// closing balances of the analytic accounts (and of the level-1 accounts) sum to zero.

#include "cli/ComandoGerar.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "support/AmostraTeste.h"
#include "support/BaseDeTeste.h"
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tcero;
using namespace tcero::teste;
using namespace Qt::Literals::StringLiterals;

namespace {

/// "-1234.50" as cents; a failure for any other form.
qint64 Centavos(const QString& valor)
{
    static const QRegularExpression forma(u"^-?\\d+\\.\\d\\d$"_s);
    EXPECT_TRUE(forma.match(valor).hasMatch()) << valor.toStdString();
    QString digitos = valor;
    digitos.remove(u'.');
    return digitos.toLongLong();
}

} // namespace

TEST(BalanceteNaAmostra, TodoMesFechaNosArquivosGravados)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
    DefinirPastaPrograma(dir.path());

    // Codes (cut to nine characters) of the chart's analytic accounts.
    std::set<QString> analiticas;
    {
        ParametrosConexao p;
        p.local = teste::LocalDoBanco(dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s));
        p.usuario = u"NVXVORB8"_s;
        p.senha = u"tiwd"_s;
        FbConexao banco(p);
        for (const FbLinha& l : banco.Consultar(u"SELECT BALCO FROM CONPLA_TCE WHERE TIPO = 'A'"_s))
            analiticas.insert(l[0].left(9));
    }
    ASSERT_GT(analiticas.size(), 30u);

    for (int mes = 1; mes <= 12; ++mes) {
        const QString mm = u"%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(mm.toStdString());
        const QString pasta = dir.filePath(u"mes"_s + mm) + u'/';
        QDir().mkpath(pasta);
        QString textoSaida, textoErro;
        QTextStream s(&textoSaida), e(&textoErro);
        const int codigo = ExecutarGerar({u"vorb-tcero"_s, u"gerar"_s, u"--mes="_s + mm, u"--arquivos=BalanceteVerificacao"_s, u"--pasta="_s + pasta}, s, e);
        ASSERT_EQ(codigo, 0) << textoErro.toStdString() << textoSaida.toStdString();

        const ConteudoArquivo arquivo = LerArquivo(pasta + u"BalanceteVerificacao.xml"_s, u"BalanceteVerificacao"_s);
        ASSERT_GT(arquivo.registros.size(), 100u);
        std::map<QString, qint64> analiticoPorCnpj, raizPorCnpj;
        // Records with one (CNPJ, code): in the sample only the branch 222110101 (levels 7 to 10)
        // shares its code, with one analytic account under it, so its records are alike and count once.
        std::map<std::pair<QString, QString>, QString> porCodigo;
        for (const Registro& r : arquivo.registros) {
            const QString cnpj = Valor(r, "cnpj"), cod = Valor(r, "cod");
            const qint64 ini = Centavos(Valor(r, "saldoini")), credito = Centavos(Valor(r, "credito")),
                         debito = Centavos(Valor(r, "debito")), fim = Centavos(Valor(r, "saldofim"));
            EXPECT_EQ(ini + debito - credito, fim) << cnpj.toStdString() << ' ' << cod.toStdString();
            const QString valores = Valor(r, "saldoini") + u'|' + Valor(r, "credito") + u'|' + Valor(r, "debito") + u'|' + Valor(r, "saldofim");
            const auto [it, novo] = porCodigo.emplace(std::make_pair(cnpj, cod), valores);
            if (!novo) {
                EXPECT_EQ(it->second, valores) << "records of one code differ: " << cod.toStdString();
                continue;
            }
            if (analiticas.count(cod))
                analiticoPorCnpj[cnpj] += fim;
            if (cod.mid(1) == u"00000000"_s)
                raizPorCnpj[cnpj] += fim;
        }
        EXPECT_EQ(analiticoPorCnpj.size(), 5u) << "five CNPJs: entities 1 and 6 share one";
        for (const auto& [cnpj, soma] : analiticoPorCnpj)
            EXPECT_EQ(soma, 0) << "analytic accounts of " << cnpj.toStdString();
        for (const auto& [cnpj, soma] : raizPorCnpj)
            EXPECT_EQ(soma, 0) << "level-1 accounts of " << cnpj.toStdString();
    }
    DefinirPastaPrograma(QString());
}
