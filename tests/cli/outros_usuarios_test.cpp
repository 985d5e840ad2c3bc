// The sample's March while other users of the suite keep working in the same
// database: at the moment a run's preparation has committed (after the
// balances, after the renumbering, between the last preparation and the
// reading) another connection posts a journal row of the month, edits a row's
// date or debit, or respells a court code. The run's files then equal those of
// a run made alone on the final data (entry numbers relative to the first),
// with the same error log; a writer that never stops ends the run within
// EsperaMaxima with the message and no file.

#include "balance/TDmBalanceteAUDESP.h"
#include "composicao/ModulosDados.h"
#include "config/ambiente.h"
#include "db/FbConexao.h"
#include "db/TDM.h"
#include "db/ConexaoGerenciada.h"
#include "db/concorrencia.h"
#include "files/accounting/conc_bancaria.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"
#include "support/AmostraTeste.h"
#include "support/ApresentadorGravador.h"
#include "support/ArquivoXmlTeste.h"
#include "support/BaseDeTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// What the other user does, on a connection of their own, committing at once.
using Acao = std::function<void(FbConexao& outro)>;

class OutrosUsuarios : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.emplace();
        ASSERT_TRUE(dir->isValid());
        ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir->path()));
        DefinirPastaPrograma(dir->path());
    }

    void TearDown() override { DefinirPastaPrograma(QString()); }

    FbConexao Outro() const { return FbConexao(teste::ParametrosDeTeste(dir->filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s))); }

    /// March of court code `codigo` ("" for every entity), files `arquivos`, into
    /// folder `nome`; `acao` runs once, right after the preparation of file
    /// `depoisDe` committed (every time, with `sempre`). Returns the folder's
    /// files and log; EsperaEsgotada and other errors propagate.
    QMap<QString, QByteArray> Gerar(const QString& nome, const QString& codigo, const QStringList& arquivos, const QString& depoisDe = {},
                                    const Acao& acao = {}, bool sempre = false)
    {
        const QString pasta = dir->filePath(nome) + u"/"_s;
        QDir().mkpath(pasta);
        ModulosDados modulos;
        TdmGerador g(modulos.fd().FDCnx, ArquivosDaRemessa());
        g.FiltroTela.Mes = u"03"_s;
        g.FiltroTela.Mexer = u"2024"_s;
        g.FiltroTela.DtIni = u"01.03.2024"_s;
        g.FiltroTela.DtFim = u"31.03.2024"_s;
        g.FiltroTela.EdCodAudesp = codigo;
        g.FiltroTela.EdCaminho = pasta;
        for (const DefinicaoArquivo& a : ArquivosDaRemessa())
            g.mtbGerarArquivos.push_back({a.tipo, arquivos.contains(a.tipo) ? u"S"_s : u"N"_s});
        bool feito = false;
        std::optional<FbConexao> outro;
        g.OnPreparado = [&](const QString& tipo) {
            if (tipo != depoisDe || !acao || (feito && !sempre))
                return;
            if (!outro)
                outro.emplace(Outro());
            acao(*outro);
            feito = true;
        };
        g.CriaCDSErros();
        g.GeraArquivos();
        g.SalvaCDSErros();
        EXPECT_TRUE(!acao || feito) << "the other user never acted";
        return teste::ConteudoDaPasta(pasta);
    }

    /// A run with the other user, then the same run alone on the data the other
    /// user left: the same files and log.
    void CompararComGeracaoSozinha(const QString& codigo, const QStringList& arquivos, const QString& depoisDe, const Acao& acao,
                                   bool compararRegistro = true)
    {
        const QMap<QString, QByteArray> com = Gerar(u"com"_s, codigo, arquivos, depoisDe, acao);
        const QMap<QString, QByteArray> sozinha = Gerar(u"sozinha"_s, codigo, arquivos);
        ASSERT_EQ(com.keys(), sozinha.keys());
        EXPECT_EQ(com.size(), arquivos.size() + 1) << "the files and the log";
        for (auto it = sozinha.cbegin(); it != sozinha.cend(); ++it)
            if (compararRegistro || it.key() != u"LOG_ERROS.XML") {
                EXPECT_TRUE(com.value(it.key()) == it.value()) << it.key().toStdString() << " differs from the run alone:\n"
                                                               << com.value(it.key()).left(3000).toStdString();
            }
    }

    std::optional<QTemporaryDir> dir;  // a fresh sample for each case
    teste::GravadorInstalado gravador;
};

const QStringList kDiarioEBalancete{u"BalanceteVerificacao"_s, u"LancContabil"_s};

/// A new journal row of the city hall on 12 March, a copy of row 101 (bank
/// account, event 201).
const Acao kLancarLinha = [](FbConexao& outro) {
    outro.Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, "
                   u"EVENTO, ESTORNO, DEBIT, CREDI, DISCRI, ISF) "
                   u"SELECT 39999001, UG, '12.03.2024', BALCO, IE, EVENTO, "
                   u"ESTORNO, 250, 0, 'LANÇADO DURANTE A GERAÇÃO', ISF "
                   u"FROM CONDIA_TCE WHERE SEQUENCIA = 101"_s);
};
const Acao kMudarData = [](FbConexao& outro) { outro.Executar(u"UPDATE CONDIA_TCE SET DATAE = '20.03.2024' WHERE SEQUENCIA = 101"_s); };
const Acao kAumentarDebito = [](FbConexao& outro) {
    outro.Executar(u"UPDATE CONDIA_TCE SET DEBIT = DEBIT + 1000 WHERE SEQUENCIA = 101"_s);
};

/// Another user raises a debit, another workstation computes the city hall's March balances from
/// that journal, and the user undoes the change: the journal is as this run read it, the stored
/// balances are not.
const Acao kRecalcularComOutroDebito = [](FbConexao& outro) {
    kAumentarDebito(outro);
    DmBalanceteAUDESP()->CALCULA_BALANCETE(3, 0, u"1"_s);
    outro.Executar(u"UPDATE CONDIA_TCE SET DEBIT = DEBIT - 1000 WHERE SEQUENCIA = 101"_s);
};

} // namespace

TEST_F(OutrosUsuarios, DiarioMudadoDepoisDeCadaPreparacaoDaOsArquivosDeUmaGeracaoSozinha)
{
    struct Caso {
        const char* nome;
        const char* depoisDe;
        Acao acao;
    };
    const Caso casos[] = {
        {"linha lançada depois da numeração", "LancContabil", kLancarLinha},
        {"data mudada depois da numeração", "LancContabil", kMudarData},
        {"débito aumentado depois da numeração", "LancContabil", kAumentarDebito},
        {"linha lançada depois dos saldos", "BalanceteVerificacao", kLancarLinha},
        {"débito aumentado depois dos saldos", "BalanceteVerificacao", kAumentarDebito},
        {"outra estação recalcula os saldos do mês com um débito que depois volta", "BalanceteVerificacao", kRecalcularComOutroDebito},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        CompararComGeracaoSozinha(u"1412"_s, kDiarioEBalancete, QString::fromLatin1(caso.depoisDe), caso.acao);
    }
}

TEST_F(OutrosUsuarios, CodigoTceComZeroNaFrenteEhOMesmoCodigoNaConciliacao)
{
    const QStringList arquivos{u"ConcBancaria"_s, u"LancContabil"_s};
    // The other user respells the assistance fund's court code (shared with the
    // city hall) between the reconciliation's rebuild and the reading: nothing to
    // redo, the same items (the log of the run alone also tells the two
    // spellings, which the first run did not see).
    const Acao respelar = [](FbConexao& outro) { outro.Executar(u"UPDATE TABEMPRESA SET CODAUDESP = '01412' WHERE EMPRESA = 6"_s); };
    CompararComGeracaoSozinha(u"1412"_s, arquivos, u"ConcBancaria"_s, respelar, false);

    // Every entity with "1412" and "01412" in TABEMPRESA: one code, its items all
    // in the file, the spelling told in the log.
    const QMap<QString, QByteArray> grafias = Gerar(u"todas-grafias"_s, {}, arquivos);
    Outro().Executar(u"UPDATE TABEMPRESA SET CODAUDESP = '1412' WHERE EMPRESA = 6"_s);
    const QMap<QString, QByteArray> uma = Gerar(u"todas-uma"_s, {}, arquivos);
    EXPECT_TRUE(grafias.value(u"ConcBancaria.xml"_s) == uma.value(u"ConcBancaria.xml"_s));
    EXPECT_TRUE(grafias.value(u"LancContabil.xml"_s) == uma.value(u"LancContabil.xml"_s));
    const QString log = QString::fromUtf8(grafias.value(u"LOG_ERROS.XML"_s));
    EXPECT_TRUE(log.contains(u"CÓDIGO TCE RO ESCRITO DE FORMAS DIFERENTES NAS ENTIDADES"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"ENTIDADE 6: &quot;01412&quot;"_s) || log.contains(u"ENTIDADE 6: \"01412\""_s)) << log.toStdString();
    EXPECT_FALSE(QString::fromUtf8(uma.value(u"LOG_ERROS.XML"_s)).contains(u"FORMAS DIFERENTES"_s));
}

// Another user who never stops posting in the month, or another workstation that rebuilds April's
// reconciliation of the same court code every time this run rebuilt March's (the two used to redo
// each other): the run ends within EsperaMaxima plus one preparation, with the message and no file.
TEST_F(OutrosUsuarios, QuemNuncaParaDeMudarOMesTerminaAGeracaoDentroDaEsperaMaximaSemArquivos)
{
    qint64 proxima = 39999100;
    const Acao lancarSempre = [&](FbConexao& outro) {
        outro.Executar(u"INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, BALCO, IE, EVENTO, ESTORNO, DEBIT, CREDI, ISF) "
                       u"SELECT ?, UG, DATAE, BALCO, IE, EVENTO, ESTORNO, 1, 0, ISF FROM CONDIA_TCE WHERE SEQUENCIA = 101"_s,
                       {proxima++});
    };
    int abris = 0;
    const Acao reconstruirAbril = [&](FbConexao&) {
        ConexaoGerenciada conexao{u"outraEstacao"_s};
        conexao.Params() = teste::ParametrosDeTeste(dir->filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s));
        TdmGerador abril(conexao);
        abril.FiltroTela.Mes = u"04"_s;
        abril.FiltroTela.Mexer = u"2024"_s;
        abril.FiltroTela.DtIni = u"01.04.2024"_s;
        abril.FiltroTela.DtFim = u"30.04.2024"_s;
        abril.FiltroTela.EdCodAudesp = u"1412"_s;
        ArquivoConcBancaria().preparar(abril);
        ++abris;
    };
    struct Caso {
        const char* nome;
        QStringList arquivos;
        const char* depoisDe;
        Acao acao;
        const char* refeito;
    };
    const Caso casos[] = {
        {"lançamentos sem parar", kDiarioEBalancete, "LancContabil", lancarSempre, "LANÇAMENTOS CONTÁBEIS"},
        {"abril da mesma conciliação", {u"ConcBancaria"_s}, "ConcBancaria", reconstruirAbril, "CONCILIAÇÃO BANCÁRIA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        QFile ini(dir->filePath(u"VORB.INI"_s));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[TCERO_BD]\r\nEsperaMaxima=2\r\n");
        ini.close();
        proxima = 39999100;
        abris = 0;
        QElapsedTimer relogio;
        relogio.start();
        try {
            Gerar(u"sempre"_s, u"1412"_s, caso.arquivos, QString::fromLatin1(caso.depoisDe), caso.acao, true);
            ADD_FAILURE() << "the run ended as if nothing had changed";
        } catch (const EsperaEsgotada& e) {
            EXPECT_TRUE(e.mensagem().contains(u"continuou mudando, por mais de 2 segundo(s)"_s)) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(caso.refeito))) << e.mensagem().toStdString();
        }
        EXPECT_GT(std::max<qint64>(proxima - 39999100, abris), 1) << "the preparation was done again";
        EXPECT_LT(relogio.elapsed(), 15000) << "EsperaMaxima (2 s) and one preparation, far from 10 rounds of it";
        for (const QString& arquivo : caso.arquivos)
            EXPECT_FALSE(QFile::exists(dir->filePath(u"sempre/"_s + arquivo + u".xml"_s))) << arquivo.toStdString();
    }
}
