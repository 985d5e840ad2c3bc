// A stop asked while a file waits for its progress count: the run sees it there, as it does while
// it waits for another workstation, and ends at once with no file written, instead of waiting for
// a count that does not end.

#include "db/ConexaoGerenciada.h"
#include "errors/TceroError.h"
#include "generator/TdmGerador.h"
#include "support/BaseDeTeste.h"

#include <QDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

TEST(ContagemNaGeracao, CancelarEnquantoOArquivoEsperaSuaContagemEncerraAGeracao)
{
    teste::BaseDeTeste base;
    ConexaoGerenciada conexao(u"qryAux"_s);
    conexao.Params() = base.ParametrosAno();
    TdmGerador g(conexao);
    const QString saida = base.pasta() + u"saida/"_s;
    ASSERT_TRUE(QDir().mkpath(saida));
    g.FiltroTela.DtIni = u"01.03.2024"_s;
    g.FiltroTela.DtFim = u"31.03.2024"_s;
    g.FiltroTela.EdCaminho = saida;
    g.mtbGerarArquivos.push_back({u"Enorme"_s, u"S"_s});

    // Its count (and its reading) would not end in any test's time.
    DefinicaoArquivo arquivo;
    arquivo.tipo = u"Enorme"_s;
    arquivo.titulo = u"ENORME"_s;
    arquivo.elemento = u"Linha"_s;
    arquivo.sql = [](const TdmGerador&) {
        return u"SELECT A.RDB$FIELD_NAME FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"_s;
    };
    arquivo.escrever = [](IZavXmlSaxBuilder&, const FbLinha&) {};

    // The person presses Cancel as soon as the window gets its events.
    int aguardando = 0;
    g.OnAguardando = [&] {
        if (++aguardando > 600)
            throw std::runtime_error("Cancelar não foi atendido");
        g.setParar(true);
    };
    EXPECT_THROW(g.GeraArquivos({arquivo}), AbortoSilencioso);
    EXPECT_EQ(aguardando, 1) << "the first look at the events ends the wait";
    EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{}) << "nothing written, no temporary file";
}
