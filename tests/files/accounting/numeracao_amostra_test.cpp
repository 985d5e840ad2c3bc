// The court entry numbers the engine gives on the sample municipality at three times its size,
// against the reference: the same rows read in the numbering's order by the program and counted
// one by one (a new entry when type, date or event differ from the previous row's, a null equal
// only to a null). Every row gets the reference's number plus one base, for the whole month and
// for one entity, in two months.

#include "files/accounting/sequencia_sagres.h"

#include "db/FbConexao.h"
#include "db/codigo_tce.h"
#include "support/AmostraTeste.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// The reference numbering: SEQUENCIA -> entry (1, 2, ...).
std::map<qint64, qint64> NumerosDeReferencia(FbConexao& banco, const QString& ini, const QString& fim, const QString& filtro)
{
    constexpr int kSequencia = 0, kTipo = 3, kData = 4, kEvento = 5;
    std::map<qint64, qint64> numeros;
    std::optional<std::array<std::optional<QString>, 3>> anterior;
    qint64 lancamento = 0;
    FbTransacao t = banco.TransacaoDeLeitura();
    for (FbCursor cursor = t.Preparar(SqlLinhasDaNumeracao(ini, fim, filtro)).Abrir(); cursor.Proxima();) {
        const FbLinha& l = cursor.Linha();
        const auto valor = [&](int c) { return l.nulo(c) ? std::nullopt : std::optional<QString>(l[c]); };
        const std::array<std::optional<QString>, 3> chave{valor(kTipo), valor(kData), valor(kEvento)};
        if (!anterior || *anterior != chave)
            ++lancamento;
        anterior = chave;
        numeros[l[kSequencia].toLongLong()] = lancamento;
    }
    return numeros;
}

std::map<qint64, qint64> NumerosGravados(FbConexao& banco, const std::map<qint64, qint64>& linhas)
{
    std::map<qint64, qint64> gravados;
    for (const FbLinha& l : banco.Consultar(u"SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE WHERE SEQ_SAGRES IS NOT NULL"_s))
        if (linhas.count(l[0].toLongLong()))
            gravados[l[0].toLongLong()] = l[1].toLongLong();
    return gravados;
}

} // namespace

TEST(NumeracaoNaAmostra, CadaLinhaRecebeONumeroDaReferenciaMaisABase)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path(), 3));
    teste::GravadorInstalado gravador;
    FbConexao banco(teste::ParametrosDeTeste(dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s)));
    const QString umaEntidade = u" AND "_s + SqlCodigoTceNormalizado(u"TABEMPRESA.CODAUDESP"_s) + u" = '1412'"_s;
    const struct {
        const char* nome;
        QString ini, fim, filtro;
    } casos[] = {{"março, todas", u"01.03.2024"_s, u"31.03.2024"_s, {}},
                 {"março, uma entidade", u"01.03.2024"_s, u"31.03.2024"_s, umaEntidade},
                 {"janeiro, todas", u"01.01.2024"_s, u"31.01.2024"_s, {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::map<qint64, qint64> referencia = NumerosDeReferencia(banco, c.ini, c.fim, c.filtro);
        ASSERT_GT(referencia.size(), 1000u);
        const NumeracaoSagres feita = AcertaSequenciaSAGRES(banco, c.ini, c.fim, c.filtro);
        EXPECT_EQ(feita.linhas, static_cast<qint64>(referencia.size()));
        const qint64 base = feita.primeiro - 1;
        qint64 lancamentos = 0;
        for (const auto& [sequencia, lancamento] : referencia)
            lancamentos = std::max(lancamentos, lancamento);
        EXPECT_EQ(feita.ultimo - base, lancamentos);
        const std::map<qint64, qint64> gravados = NumerosGravados(banco, referencia);
        ASSERT_EQ(gravados.size(), referencia.size());
        int diferentes = 0;
        for (const auto& [sequencia, lancamento] : referencia)
            if (gravados.at(sequencia) != base + lancamento && ++diferentes <= 5)
                ADD_FAILURE() << "row " << sequencia << ": " << gravados.at(sequencia) << ", reference " << base + lancamento;
        EXPECT_EQ(diferentes, 0);
    }
}
