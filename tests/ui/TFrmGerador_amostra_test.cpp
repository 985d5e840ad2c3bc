// The generator window over the sample municipality's March (April for the findings of the
// submission check): the same bytes as the headless
// command, Cancel during the third file (and what it then says the folder holds), "Imprimir Erros" with its print preview after a run
// with problems and disabled again after a clean one, and "Verificar Remessa" over the run's folder.

#include "cli/ComandoGerar.h"
#include "composicao/ModulosDados.h"
#include "config/ambiente.h"
#include "db/TDM.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"
#include "generator/remessas_anteriores.h"
#include "cli/ComandoComparar.h"
#include "db/FbConexao.h"
#include "ui/entities/TfrmOpenDiretorio.h"
#include "report/RenderizadorRelatorioErros.h"
#include "support/BaseDeTeste.h"
#include "verification/comparacao.h"
#include "support/AmostraTeste.h"
#include "support/ApresentadorGravador.h"
#include "support/ArquivoXmlTeste.h"
#include "ui/JanelaDeTeste.h"
#include "ui/generator/TFrmGerador.h"
#include "verification/relatorio_verificacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

class Amostra : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));
        DefinirPastaPrograma(dir.path());
    }
    void TearDown() override
    {
        janela.reset();
        modulos.reset();
        DefinirPastaPrograma(QString());
    }

    /// Starts the window's program side: the recorder, the data modules and the window, in March.
    void AbrirJanela()
    {
        gravador = std::make_unique<teste::GravadorInstalado>();
        modulos = std::make_unique<ModulosDados>();
        janela = std::make_unique<TFrmGerador>();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        janela->CbMes->setCurrentIndex(2);
    }

    void UsarPasta(const QString& pasta)
    {
        QDir().mkpath(pasta);
        if (janela->ckPastas->isChecked())
            janela->ckPastas->click();
        janela->edCaminho->setText(pasta);
    }

    QTemporaryDir dir;
    std::unique_ptr<teste::GravadorInstalado> gravador;
    std::unique_ptr<ModulosDados> modulos;
    std::unique_ptr<TFrmGerador> janela;
};

/// The title and page count of the print preview a click on the button opens (closed at once).
struct VisualizacaoVista {
    QString titulo;
    int paginas = 0;
};

VisualizacaoVista VisualizacaoAoClicar(QPushButton* botao)
{
    VisualizacaoVista vista;
    teste::QuandoAparecer<QPrintPreviewDialog>([&vista](QPrintPreviewDialog* d) {
        vista.titulo = d->windowTitle();
        if (auto* w = d->findChild<QPrintPreviewWidget*>())
            vista.paginas = w->pageCount();
        d->reject();
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    return vista;
}

} // namespace

TEST_F(Amostra, JanelaGravaOsMesmosBytesQueOComando)
{
    const QString pastaComando = dir.path() + u"/comando/"_s;
    QDir().mkpath(pastaComando);
    QString saida, erro;
    QTextStream s(&saida), e(&erro);
    const int codigo = ExecutarGerar({u"vorb-tcero"_s, u"gerar"_s, u"--mes=03"_s, u"--pasta="_s + pastaComando}, s, e);
    ASSERT_TRUE(codigo == kSaidaOk || codigo == kSaidaComProblemas) << erro.toStdString();

    AbrirJanela();
    const QString pastaJanela = dir.path() + u"/janela/"_s;
    UsarPasta(pastaJanela);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);

    const auto esperado = teste::ConteudoDaPasta(pastaComando);
    const auto obtido = teste::ConteudoDaPasta(pastaJanela);
    ASSERT_EQ(esperado.size(), static_cast<qsizetype>(ArquivosDaRemessa().size()) + 1) << "the files and the run's log";
    EXPECT_TRUE(esperado.contains(u"LOG_ERROS.XML"_s));
    EXPECT_EQ(obtido.keys(), esperado.keys());
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_TRUE(obtido.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_EQ(janela->GridArquivos->model()->rowCount(), static_cast<int>(ArquivosDaRemessa().size()));
    EXPECT_EQ(janela->btnLog->isEnabled(), codigo == kSaidaComProblemas);
}

TEST_F(Amostra, CancelarNoTerceiroArquivoTerminaDepoisDeleEDizOQueAPastaTem)
{
    AbrirJanela();
    const QString pasta = dir.path() + u"/saida/"_s;
    UsarPasta(pasta);
    const auto& arquivos = ArquivosDaRemessa();
    ASSERT_GE(arquivos.size(), 4u);
    const QString terceiro = arquivos[2].titulo;

    // Generates, pressing "Cancelar" while the third file is written.
    const auto gerarCancelandoNoTerceiro = [&] {
        bool cancelado = false;
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!cancelado && janela->lblStatus->text() == terceiro) {
                cancelado = true;
                QTest::mouseClick(janela->BtnCancelar, Qt::LeftButton);
            }
        });
        vigia.start();
        QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
        vigia.stop();
        return cancelado;
    };
    const auto nomes = [&](std::size_t de, std::size_t ate) {
        QStringList lista;
        for (std::size_t i = de; i < ate; ++i)
            lista << arquivos[i].tipo + u".xml"_s;
        return lista;
    };

    ASSERT_TRUE(gerarCancelandoNoTerceiro()) << "the third file reports progress";
    QAbstractItemModel* grade = janela->GridArquivos->model();
    ASSERT_EQ(grade->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grade->index(i, 1).data().toString(), arquivos[static_cast<std::size_t>(i)].tipo);
        EXPECT_NE(grade->index(i, 0).data(Qt::UserRole).toInt(), 2) << "a final status";
        EXPECT_TRUE(QFile::exists(pasta + arquivos[static_cast<std::size_t>(i)].tipo + u".xml"_s));
    }
    for (std::size_t i = 3; i < arquivos.size(); ++i)
        EXPECT_FALSE(QFile::exists(pasta + arquivos[i].tipo + u".xml"_s)) << arquivos[i].tipo.toStdString();
    EXPECT_TRUE(janela->BtnGerar->isEnabled());
    EXPECT_TRUE(janela->edEmpresa->isEnabled());
    // Not a completion message: what this run wrote, and that the submission is incomplete.
    ASSERT_EQ((*gravador)->mensagens.size(), 1u);
    const Mensagem& aviso = (*gravador)->mensagens[0];
    EXPECT_EQ(aviso.titulo, u"Geração Interrompida"_s);
    EXPECT_EQ(aviso.tipo, TMsgDlgType::mtWarning);
    EXPECT_TRUE(aviso.texto.contains(u"Gravados nesta geração (3): "_s)) << aviso.texto.toStdString();
    for (const QString& nome : nomes(0, 3))
        EXPECT_TRUE(aviso.texto.contains(nome)) << nome.toStdString();
    EXPECT_FALSE(aviso.texto.contains(u"anterior"_s));

    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    EXPECT_EQ(grade->rowCount(), static_cast<int>(arquivos.size())) << "the next run starts normally";
    ASSERT_EQ((*gravador)->mensagens.size(), 2u);
    EXPECT_NE((*gravador)->mensagens[1].titulo, u"Geração Interrompida"_s);

    // Cancelled over a complete earlier run: that run's set was kept, whole, under "anteriores/"
    // first, and the message says where; the folder holds only what this run wrote.
    ASSERT_TRUE(gerarCancelandoNoTerceiro());
    ASSERT_EQ((*gravador)->mensagens.size(), 3u);
    const QString texto = (*gravador)->mensagens[2].texto;
    EXPECT_TRUE(texto.contains(u"Gravados nesta geração (3): "_s)) << texto.toStdString();
    const QDir anteriores(pasta + u"anteriores"_s);
    const QStringList conjuntos = anteriores.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(conjuntos.size(), 2) << "the cancelled run's three files, then the complete run";
    const QString completo = anteriores.filePath(conjuntos.back());
    EXPECT_TRUE(texto.contains(u"A remessa anterior desta pasta foi guardada em "_s + QDir::toNativeSeparators(completo)))
        << texto.toStdString();
    EXPECT_EQ(QDir(completo).entryList(QDir::Files).size(), static_cast<qsizetype>(arquivos.size()) + 1) << "thirteen files and the log";
    QStringList naPasta = QDir(pasta).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    QStringList esperados = nomes(0, 3) << u"LOG_ERROS.XML"_s;
    esperados.sort();
    EXPECT_EQ(naPasta, esperados);
}

TEST_F(Amostra, ImprimirErrosDepoisDeProblemasEDesabilitadoDepoisDeExecucaoLimpa)
{
    AbrirJanela();
    UsarPasta(dir.path() + u"/saida/"_s);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 1u);
    EXPECT_TRUE((*gravador)->mensagens[0].texto.startsWith(u"Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!"_s))
        << (*gravador)->mensagens[0].texto.toStdString();
    EXPECT_EQ((*gravador)->mensagens[0].tipo, TMsgDlgType::mtWarning);
    ASSERT_TRUE(janela->btnLog->isEnabled());
    EXPECT_TRUE(QFile::exists(TdmGerador::CaminhoLogErros()));

    const VisualizacaoVista vista = VisualizacaoAoClicar(janela->btnLog);
    EXPECT_EQ(vista.titulo, u"RELATORIO DE ERROS TCE-RO"_s);
    EXPECT_GE(vista.paginas, 1);

    // A clean run: the sample's commitment reversals of March have no problem.
    for (QCheckBox* c : janela->CaixasArquivo())
        c->setChecked(c->objectName() == u"ckEstornoEmpenho"_s);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 2u);
    EXPECT_EQ((*gravador)->mensagens[1].titulo, u"Concluído."_s);
    EXPECT_FALSE(janela->btnLog->isEnabled());
    EXPECT_EQ(janela->GridArquivos->model()->index(0, 0).data(Qt::UserRole).toInt(), 1);
}

/// The files of the findings, in order, without repetitions.
QStringList ArquivosDosAchados(const std::vector<Achado>& achados)
{
    QStringList r;
    for (const Achado& a : achados)
        if (!r.contains(a.arquivo))
            r << a.arquivo;
    return r;
}

TEST_F(Amostra, VerificarRemessaDepoisDeUmaGeracaoMostraOsAchadosNaVisualizacao)
{
    AbrirJanela();
    EXPECT_FALSE(janela->btnVerificar->isEnabled()) << "nothing to check before a run";
    const QString pasta = dir.path() + u"/saida/"_s;
    UsarPasta(pasta);

    // April, the sample's month with data problems that break the court's rules (contracts without
    // publication, end of term or amendment type; a commitment reversal whose commitment was
    // deleted): they are findings, and the completion message counts them.
    janela->CbMes->setCurrentIndex(3);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_TRUE(janela->btnVerificar->isEnabled());
    const auto achados = janela->VerificarRemessaGerada();
    EXPECT_EQ(ArquivosDosAchados(achados), (QStringList{u"EstornoEmpenho.xml"_s, u"RolContratos.xml"_s, u"AcompanhamentoContratos.xml"_s}))
        << TabelaDeAchados(achados).toStdString();
    ASSERT_EQ((*gravador)->mensagens.size(), 1u);
    EXPECT_EQ((*gravador)->mensagens[0].texto,
              u"Arquivos Gerados Com Erro, Clique em Imprimir Erros para Conferir!\r\rA verificação da remessa encontrou %1 problema(s): "
              "clique em Verificar Remessa para conferir antes de enviar."_s.arg(achados.size()));
    const VisualizacaoVista achadosVistos = VisualizacaoAoClicar(janela->btnVerificar);
    EXPECT_EQ(achadosVistos.titulo, u"RELATÓRIO DE VERIFICAÇÃO DA REMESSA"_s);
    EXPECT_GE(achadosVistos.paginas, 1);

    // March passes every check. The pension institute (court code 1414) also has none of the
    // problems the run logs, so its completion message has nothing to add.
    // April's files are in the folder: the window asks before March replaces them.
    janela->CbMes->setCurrentIndex(2);
    janela->EdCodAudesp->setText(u"1414"_s);
    (*gravador)->respostas = {TModalResult::mrYes};
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 3u);
    EXPECT_TRUE((*gravador)->mensagens[1].texto.contains(u"30/04/2024"_s)) << (*gravador)->mensagens[1].texto.toStdString();
    (*gravador)->mensagens.erase((*gravador)->mensagens.begin() + 1);
    // April's set went to "anteriores": another month's, so the message only says where.
    const QString abril = RemessaMaisRecente(pasta);
    ASSERT_FALSE(abril.isEmpty());
    EXPECT_EQ((*gravador)->mensagens[1].texto, u"Arquivos Gerados Com Sucesso!\r\rA remessa de outro mês que estava na pasta foi guardada em "_s
                                                   + QDir::toNativeSeparators(abril) + u"."_s);
    const auto limpa = janela->VerificarRemessaGerada();
    EXPECT_TRUE(limpa.empty()) << TabelaDeAchados(limpa).toStdString();
    QTest::mouseClick(janela->btnVerificar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 3u);
    EXPECT_EQ((*gravador)->mensagens[2].titulo, u"Verificar Remessa"_s);
    EXPECT_TRUE((*gravador)->mensagens[2].texto.startsWith(u"Nenhum problema encontrado na remessa de "_s))
        << (*gravador)->mensagens[2].texto.toStdString();

    // A file lost after the run: "Verificar Remessa" lists it in the preview.
    ASSERT_TRUE(QFile::remove(pasta + u"RolObras.xml"_s));
    const VisualizacaoVista arquivoPerdido = VisualizacaoAoClicar(janela->btnVerificar);
    EXPECT_EQ(arquivoPerdido.titulo, u"RELATÓRIO DE VERIFICAÇÃO DA REMESSA"_s);
    EXPECT_EQ(arquivoPerdido.paginas, 1);
    const auto perdido = janela->VerificarRemessaGerada();
    ASSERT_EQ(perdido.size(), 1u) << TabelaDeAchados(perdido).toStdString();
    EXPECT_EQ(perdido.front().arquivo, u"RolObras.xml"_s);

    // The next run writes it again: its completion message has no finding to mention, and nothing
    // changed since the run before (the lost file had nothing to be compared with).
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 4u);
    EXPECT_EQ((*gravador)->mensagens[3].texto, u"Arquivos Gerados Com Sucesso!\r\rNenhum registro mudou desde a geração anterior deste "
                                               "mês (guardada em "_s
                                                   + QDir::toNativeSeparators(RemessaMaisRecente(pasta)) + u")."_s);
}

// A folder typed without its final separator gets the files inside it; January asked into the
// folder that holds March's submission is not written without a question naming what is there:
// "No" leaves March's files as they were, "Yes" replaces them.
TEST_F(Amostra, PastaSemSeparadorEOutroMesNaPastaSoComPergunta)
{
    AbrirJanela();
    const QString pasta = dir.path() + u"/remessas/marco"_s;
    UsarPasta(pasta);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(pasta + u"/Empenhos.xml"_s));
    EXPECT_FALSE(QFile::exists(pasta + u"Empenhos.xml"_s));
    const auto mesDe = [&] { return teste::LerArquivo(pasta + u"/Empenhos.xml"_s, u"Empenhos"_s).mesAno; };
    EXPECT_EQ(mesDe(), u"2024-03-31"_s);

    janela->CbMes->setCurrentIndex(0);
    UsarPasta(pasta);
    (*gravador)->mensagens.clear();
    (*gravador)->respostas = {TModalResult::mrNo};
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_FALSE((*gravador)->mensagens.empty());
    const QString pergunta = (*gravador)->mensagens.front().texto;
    EXPECT_TRUE(pergunta.contains(u"31/03/2024"_s)) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(u"Empenhos.xml"_s)) << pergunta.toStdString();
    EXPECT_EQ((*gravador)->mensagens.size(), 1u) << "nothing ran after No";
    EXPECT_EQ(mesDe(), u"2024-03-31"_s);

    (*gravador)->respostas = {TModalResult::mrYes};
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    EXPECT_EQ(mesDe(), u"2024-01-31"_s);

    // The same month again: nothing is asked.
    (*gravador)->mensagens.clear();
    (*gravador)->respostas = {TModalResult::mrNo};
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    for (const Mensagem& m : (*gravador)->mensagens)
        EXPECT_FALSE(m.texto.contains(u"outra remessa"_s)) << m.texto.toStdString();
}

// The accountant's correction: March sent, then one commitment's value and one journal row's date
// corrected in the database, March generated again. The sent set is kept under "anteriores", the
// completion message counts what changed, "comparar" names exactly those changes, "Comparar" shows
// the same in the preview; a regeneration without corrections changes nothing.
TEST_F(Amostra, MarcoCorrigidoEGeradoDeNovoComparaSoAsCorrecoes)
{
    AbrirJanela();
    const QString pasta = dir.path() + u"/marco/"_s;
    UsarPasta(pasta);
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    EXPECT_TRUE(RemessaMaisRecente(pasta).isEmpty()) << "nothing to keep on the first run";
    {
        FbConexao banco(teste::ParametrosDeTeste(dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s)));
        banco.Executar(u"UPDATE DESPES SET VADEM = 4150.00 WHERE PKEMP = 20"_s);              // commitment 40, 4000.00
        banco.Executar(u"UPDATE CONDIA_TCE SET DATAE = '20.03.2024' WHERE SEQUENCIA = 101"_s); // was 05.03.2024
    }
    (*gravador)->mensagens.clear();
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);

    const QString enviada = RemessaMaisRecente(pasta);
    ASSERT_FALSE(enviada.isEmpty());
    EXPECT_EQ(teste::ConteudoDaPasta(enviada + u"/"_s).size(), static_cast<qsizetype>(ArquivosDaRemessa().size()) + 1)
        << "the thirteen files and their log";
    const std::vector<ComparacaoArquivo> arquivos = CompararRemessas(enviada, pasta);
    ASSERT_EQ(arquivos.size(), ArquivosDaRemessa().size());
    QStringList diferentes;
    for (const ComparacaoArquivo& c : arquivos)
        if (!c.igual())
            diferentes << c.nome;
    EXPECT_EQ(diferentes, (QStringList{u"LancContabil.xml"_s, u"Empenhos.xml"_s}));
    for (const ComparacaoArquivo& c : arquivos) {
        SCOPED_TRACE(c.nome.toStdString());
        if (c.nome == u"Empenhos.xml") {
            EXPECT_TRUE(c.soAntes.empty() && c.soDepois.empty());
            ASSERT_EQ(c.alterados.size(), 1u);
            EXPECT_TRUE(c.alterados[0].identificacao.contains(u"2024000000000040"_s)) << c.alterados[0].identificacao.toStdString();
            ASSERT_EQ(c.alterados[0].campos.size(), 1u);
            EXPECT_EQ(c.alterados[0].campos[0].nome, u"val"_s);
            EXPECT_EQ(c.alterados[0].campos[0].antes, u"4000.00"_s);
            EXPECT_EQ(c.alterados[0].campos[0].depois, u"4150.00"_s);
        } else if (c.nome == u"LancContabil.xml") {
            // Row 101 left its entry of 5 March (which keeps its other line) for an entry of its own
            // on the 20th.
            EXPECT_TRUE(c.soAntes.empty());
            ASSERT_EQ(c.alterados.size(), 1u);
            EXPECT_TRUE(c.alterados[0].identificacao.contains(u"2024-03-05, 1 linha(s)"_s)) << c.alterados[0].identificacao.toStdString();
            ASSERT_EQ(c.alterados[0].campos.size(), 1u);
            EXPECT_TRUE(c.alterados[0].campos[0].nome.startsWith(u"linha (cod "_s));
            EXPECT_TRUE(c.alterados[0].campos[0].antes.contains(u"val 1500.00"_s)) << c.alterados[0].campos[0].antes.toStdString();
            EXPECT_EQ(c.alterados[0].campos[0].depois, u"(ausente)"_s);
            ASSERT_EQ(c.soDepois.size(), 1u);
            EXPECT_TRUE(c.soDepois[0].identificacao.contains(u"2024-03-20, 1 linha(s)"_s)) << c.soDepois[0].identificacao.toStdString();
        }
    }
    const int mudaram = RegistrosDiferentes(arquivos);
    EXPECT_EQ(mudaram, 3);  // the commitment, the entry of the 5th, the entry of the 20th
    ASSERT_EQ((*gravador)->mensagens.size(), 1u);
    EXPECT_TRUE((*gravador)->mensagens[0].texto.contains(
        u"%1 registros mudaram desde a geração anterior deste mês (guardada em %2)"_s.arg(mudaram).arg(QDir::toNativeSeparators(enviada))))
        << (*gravador)->mensagens[0].texto.toStdString();

    // The command says the same, and exits 1.
    QString saida, erro;
    QTextStream s(&saida), e(&erro);
    EXPECT_EQ(ExecutarComparar({u"vorb-tcero"_s, u"comparar"_s, u"--antes"_s, enviada, u"--depois"_s, pasta}, s, e), kComparacaoComDiferencas);
    s.flush();
    EXPECT_TRUE(saida.contains(u"val: \"4000.00\" → \"4150.00\""_s)) << saida.toStdString();
    EXPECT_TRUE(saida.contains(u"2 arquivo(s) com diferenças."_s)) << saida.toStdString();

    // "Comparar" with the kept set: the comparison's preview, as many pages as its PDF.
    QPdfWriter pdf(dir.filePath(u"comparacao.pdf"_s));
    const int paginas = RenderizarRelatorioErros(RelatorioDaComparacao(arquivos, enviada, pasta), pdf);
    (*gravador)->respostas = {TModalResult::mrYes};
    const VisualizacaoVista vista = VisualizacaoAoClicar(janela->btnComparar);
    EXPECT_EQ(vista.titulo, u"RELATÓRIO DE COMPARAÇÃO DE REMESSAS"_s);
    EXPECT_EQ(vista.paginas, paginas);
    EXPECT_GE(paginas, 2) << "the summary page, then the details";
    ASSERT_GE((*gravador)->mensagens.size(), 2u);
    EXPECT_TRUE((*gravador)->mensagens[1].texto.contains(QDir::toNativeSeparators(enviada))) << "the question names the kept set";

    // "Não": the folder is picked in the folder dialog; the same comparison.
    (*gravador)->respostas = {TModalResult::mrNo};
    teste::QuandoAparecer<TfrmOpenDiretorio>([&](TfrmOpenDiretorio* d) {
        d->SelecionarPasta(enviada);
        d->BitOk->click();
    });
    const VisualizacaoVista escolhida = VisualizacaoAoClicar(janela->btnComparar);
    EXPECT_EQ(escolhida.titulo, u"RELATÓRIO DE COMPARAÇÃO DE REMESSAS"_s);
    EXPECT_EQ(escolhida.paginas, paginas);

    // Generated again without corrections: nothing changed.
    (*gravador)->mensagens.clear();
    QTest::mouseClick(janela->BtnGerar, Qt::LeftButton);
    ASSERT_EQ((*gravador)->mensagens.size(), 1u);
    EXPECT_TRUE((*gravador)->mensagens[0].texto.contains(u"Nenhum registro mudou desde a geração anterior deste mês"_s))
        << (*gravador)->mensagens[0].texto.toStdString();
}
