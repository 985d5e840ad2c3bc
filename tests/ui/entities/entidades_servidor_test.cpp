// The entities window's save against real failures, on a Firebird server of the test's own:
// - the program is killed (SIGKILL) while its save waits inside its transaction, after the lock
//   dates were lifted there: meanwhile every other user still sees the entity locked, afterwards
//   the dates and the row are as before, and the program started again saves normally;
// - the server goes away with the window open: "Não Foi Possivel Salvar o Relacionamento:", the
//   dates kept, and the save works once the server is back.
// The save is held in the middle by a trigger added for the test: when TIPO_TCE changes it updates
// a row that the test keeps locked in a transaction of its own.

#include "composicao/ModulosDados.h"
#include "ui/entities/TFrmEntidades.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"
#include "support/ServidorPrivado.h"

#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kOutras = u"99 - Outras Unidades que não se enquadrem em nenhuma das mencionadas anteriormente"_s;
const QString kTravada = u"31/01/2024|31/03/2024|1412|2"_s;

class SalvamentoNoServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!servidor.disponivel())
            GTEST_SKIP() << servidor.motivo().toStdString();
        {
            FbConexao b = base.Ano();
            b.Executar(u"INSERT INTO CADCLI (EMPRESA, EST, MEXER, CGC, CLNT1) VALUES (1, 'RO', 2024, '04.092.706/0001-81', 'PREFEITURA')"_s);
            b.Executar(u"INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO_TCE, TRAVA, TRAVADIARIO) "
                       "VALUES (1, 'PREFEITURA', '1412', 2, '2024-01-31', '2024-03-31')"_s);
            b.Executar(u"CREATE TABLE TESTE_PORTAO (ID INTEGER NOT NULL PRIMARY KEY)"_s);
            b.Executar(u"INSERT INTO TESTE_PORTAO (ID) VALUES (1)"_s);
            b.Executar(u"CREATE TRIGGER TESTE_PORTAO_TIPO FOR TABEMPRESA ACTIVE AFTER UPDATE POSITION 10 AS "
                       "BEGIN IF (NEW.TIPO_TCE IS DISTINCT FROM OLD.TIPO_TCE) THEN UPDATE TESTE_PORTAO SET ID = ID WHERE ID = 1; END"_s);
        }
        base.DefinirChave(u"Servidor"_s, servidor.endereco());
        base.DefinirChave(u"Diretorio_Servidor"_s, base.pasta() + u"VORB_8/"_s);
        ASSERT_TRUE(servidor.Iniciar());
    }

    ParametrosConexao PeloServidor() const
    {
        ParametrosConexao p = base.ParametrosAno();
        p.local = servidor.endereco() + u':' + base.arquivoAno();
        return p;
    }

    /// "TRAVA|TRAVADIARIO|CODAUDESP|TIPO_TCE" of entity 1 as another user sees it.
    static QString Estado(FbConexao& c)
    {
        const auto l = c.Consultar(u"SELECT TRAVA, TRAVADIARIO, CODAUDESP, TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s);
        QStringList partes;
        for (int i = 0; i < 4; ++i)
            partes << (l.at(0).nulo(i) ? u"-"_s : l.at(0)[i]);
        return partes.join(u'|');
    }

    /// Whether another attachment is running the row's update of the save (held by the gate).
    static bool SalvamentoNoPortao(FbConexao& c)
    {
        return c.Consultar(u"SELECT COUNT(*) FROM MON$STATEMENTS S WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                           "AND S.MON$STATE = 1 AND S.MON$SQL_TEXT CONTAINING 'SET TIPO_TCE'"_s)
                   .at(0)[0]
                   .toInt()
            > 0;
    }

    /// Picks the type on entity 1 in the window, as the person does.
    static void Escolher(TFrmEntidades& janela, const QString& texto)
    {
        const QModelIndex celula = janela.DBGrid1->model()->index(0, TFrmEntidades::colEspecificacao);
        janela.DBGrid1->setCurrentIndex(celula);
        janela.DBGrid1->model()->setData(celula, texto);
    }

    teste::ServidorPrivado servidor;
    teste::BaseDeTeste base;
};

} // namespace

TEST_F(SalvamentoNoServidor, ProgramaMortoNoMeioDoSalvamentoNaoPerdeAsTravas)
{
    QByteArray saida;
    QString erros;
    {
        FbConexao outroUsuario(PeloServidor());
        FbTransacao portao = outroUsuario.Transacao();
        portao.Executar(u"UPDATE TESTE_PORTAO SET ID = ID WHERE ID = 1"_s);

        QProcess programa;
        programa.start(QStringLiteral(TCERO_FILHO_ENTIDADES), {base.pasta(), u"1"_s, kOutras});
        ASSERT_TRUE(programa.waitForStarted());
        bool noPortao = false;
        for (int i = 0; i < 1200 && !noPortao && programa.state() == QProcess::Running; ++i) {
            programa.waitForReadyRead(50);
            noPortao = SalvamentoNoPortao(outroUsuario);
        }
        saida = programa.readAllStandardOutput();
        erros = QString::fromUtf8(programa.readAllStandardError());
        ASSERT_TRUE(noPortao) << "the save never reached the row's update: " << saida.toStdString() << erros.toStdString();
        EXPECT_EQ(saida, "salvando\n");
        EXPECT_EQ(Estado(outroUsuario), kTravada) << "while the save is under way the entity is locked for everybody else";

        ::kill(static_cast<pid_t>(programa.processId()), SIGKILL);
        ASSERT_TRUE(programa.waitForFinished(30000));
        EXPECT_EQ(programa.exitStatus(), QProcess::CrashExit);
        saida += programa.readAllStandardOutput();
        EXPECT_FALSE(saida.contains("salvo"));
        portao.Rollback();
        EXPECT_EQ(Estado(outroUsuario), kTravada) << "killed in the middle: nothing changed";
    }

    // The program started again: the window shows the row as it was and saves normally.
    {
        teste::GravadorInstalado gravador;
        ModulosDados modulos;
        TFrmEntidades janela;
        janela.show();
        ASSERT_EQ(janela.cdsEntidade().size(), 1u);
        EXPECT_EQ(janela.cdsEntidade()[0][u"TIPO_TCENOME"_s], u"02 - Câmara Municipal"_s);
        Escolher(janela, kOutras);
        EXPECT_EQ(janela.cdsEntidade()[0][u"TIPO_TCENOME"_s], kOutras);
        FbConexao outroUsuario(PeloServidor());
        EXPECT_EQ(Estado(outroUsuario), u"31/01/2024|31/03/2024|1412|99"_s);
        EXPECT_TRUE(gravador->mensagens.empty()) << gravador->mensagens.front().texto.toStdString();
    }

    // On disk, read without the server.
    servidor.Parar();
    FbConexao arquivo = base.Ano();
    EXPECT_EQ(Estado(arquivo), u"31/01/2024|31/03/2024|1412|99"_s);
}

TEST_F(SalvamentoNoServidor, ConexaoPerdidaNaoFoiPossivelSalvarEAsTravasFicam)
{
    teste::GravadorInstalado gravador;
    ModulosDados modulos;
    TFrmEntidades janela;
    janela.show();
    ASSERT_EQ(janela.cdsEntidade().size(), 1u);

    servidor.Parar();
    Escolher(janela, kOutras);
    ASSERT_FALSE(gravador->mensagens.empty());
    const Mensagem& falha = gravador->mensagens[0];
    EXPECT_EQ(falha.titulo, u"Erro"_s);
    EXPECT_TRUE(falha.texto.startsWith(u"Não Foi Possivel Salvar o Relacionamento:\r\n"_s)) << falha.texto.toStdString();
    EXPECT_GT(falha.texto.size(), u"Não Foi Possivel Salvar o Relacionamento:\r\n"_s.size()) << "with the reason";

    ASSERT_TRUE(servidor.Iniciar());
    {
        FbConexao outroUsuario(PeloServidor());
        EXPECT_EQ(Estado(outroUsuario), kTravada);
    }
    const std::size_t antes = gravador->mensagens.size();
    janela.btnOK->click();
    Escolher(janela, kOutras);
    EXPECT_EQ(gravador->mensagens.size(), antes) << gravador->mensagens.back().texto.toStdString();
    EXPECT_EQ(janela.cdsEntidade()[0][u"TIPO_TCENOME"_s], kOutras);
    FbConexao outroUsuario(PeloServidor());
    EXPECT_EQ(Estado(outroUsuario), u"31/01/2024|31/03/2024|1412|99"_s);
}
