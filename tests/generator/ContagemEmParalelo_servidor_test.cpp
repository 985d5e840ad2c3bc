// The progress count whose server stops answering for real (its connection goes through a relay
// that is stopped with SIGSTOP while the count runs): the file gives it up within its short wait,
// having called back meanwhile, the next files do not wait for it, and the end of the counting
// returns although the count's call never gets an answer (RespostaMaxima is far away here, so
// the watchdog does not come to the rescue).

#include "generator/ContagemEmParalelo.h"

#include "support/BaseDeTeste.h"
#include "support/ProxyTcp.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(ContagemEmParaleloNoServidor, ServidorQueParaDeResponderNaoPrendeOArquivoNemOFim)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    if (servidor.isEmpty())
        GTEST_SKIP() << "TCERO_FB_SERVIDOR não definido (scripts/test inicia o servidor)";
    teste::ProxyTcp proxy(servidor);
    ASSERT_TRUE(proxy.ativo()) << proxy.falha().toStdString();
    teste::BaseDeTeste base;
    ParametrosConexao p = base.ParametrosAno();
    p.local = proxy.endereco() + u':' + teste::CaminhoNoServidor(base.arquivoAno());
    p.respostaMaxima = 3600;

    // A few seconds of the server's work each: still running when the relay stops.
    const QString demorado = u"SELECT A.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B, (SELECT FIRST 100 1 AS X FROM RDB$FIELDS) C"_s;
    auto contagem = std::make_unique<ContagemEmParalelo>(p, std::vector<QString>{demorado, demorado});
    proxy.Suspender();

    int chamadas = 0;
    EXPECT_EQ(contagem->Quantidade(0, [&] { ++chamadas; }, 1500ms), std::nullopt);
    EXPECT_GE(chamadas, 5) << "called back while it waited";
    // The given-up count does not stop (its cancel goes nowhere): the next file stops waiting for
    // the thread instead of waiting for its whole bound.
    int depois = 0;
    EXPECT_EQ(contagem->Quantidade(1, [&] {
        if (++depois > 600)
            throw std::runtime_error("o arquivo seguinte esperou a contagem presa");
    }, 24h),
              std::nullopt);

    QElapsedTimer fim;
    fim.start();
    contagem.reset();
    EXPECT_LT(fim.elapsed(), 30000) << "the end of the counting waited for a server that does not answer";
}
