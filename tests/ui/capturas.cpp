// Screenshots for the documentation, taken by the program's own widgets (QWidget::grab) on the
// sample municipality: the main window, the generator window during the last file of a run on
// March for the chamber (all four status icons in the grid), the entity search dialog, the error
// report's print preview, the submission check's and the comparison's previews, and the entities
// window. Usage: tcero-capturas PASTA_DA_AMOSTRA PASTA_DAS_IMAGENS
// (scripts/screenshots runs it under Xvfb).

#include "app/TFrmPrincipal.h"
#include "composicao/ModulosDados.h"
#include "db/TDM.h"
#include "config/ambiente.h"
#include "config/traducoes.h"
#include "ui/entities/TFrmEntidades.h"
#include "ui/entities/TFrmPesquisaEmpresa.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"
#include "ui/common/ApresentadorQt.h"
#include "ui/common/TDMImg.h"
#include "ui/common/TFrmFundo.h"
#include "ui/common/componentes.h"
#include "ui/generator/TFrmGerador.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// Messages are written to the terminal and answered OK (Yes to a question), so the run needs
/// nobody to click.
class ApresentadorCaptura final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& m) override
    {
        QTextStream(stderr) << m.titulo << ": " << TextoExibido(m.texto) << Qt::endl;
        return m.botoes.contains(TMsgDlgBtn::mbYes) ? TModalResult::mrYes : TModalResult::mrOk;
    }
    void SolicitarEncerramento() override { QTextStream(stderr) << "encerramento solicitado" << Qt::endl; }
};

void Esperar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool Salvar(QWidget* w, const QString& arquivo)
{
    const bool ok = w->grab().save(arquivo);
    QTextStream(stdout) << (ok ? "gravada " : "FALHOU ") << arquivo << Qt::endl;
    return ok;
}

/// Runs `acao` on the first visible top-level widget of type T once it is shown and painted.
template <class T>
void QuandoAparecer(std::function<void(T*)> acao)
{
    auto* timer = new QTimer();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* alvo = dynamic_cast<T*>(w); alvo && alvo->isVisible()) {
                timer->stop();
                timer->deleteLater();
                Esperar(600);
                acao(alvo);
                return;
            }
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("uso: tcero-capturas PASTA_DA_AMOSTRA PASTA_DAS_IMAGENS\n", stderr);
        return 2;
    }
    const QString amostra = QString::fromLocal8Bit(argv[1]);
    const QString imagens = QString::fromLocal8Bit(argv[2]) + u'/';
    DefinirPastaPrograma(amostra);
    CarregarTraducoesQt();
    InstalarApresentador(std::make_unique<ApresentadorCaptura>());

    ModulosDados modulos;
    TDMImg DMImg;
    RegistrarJanelaEntidades();
    TFrmPrincipal principal;
    principal.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    principal.show();
    Esperar(800);
    const QPoint gerar = principal.PnGerar->mapTo(&principal, principal.PnGerar->rect().center());
    QTextStream(stdout) << "PnGerar em " << gerar.x() << "," << gerar.y() << Qt::endl;
    bool ok = Salvar(&principal, imagens + u"janela-principal.png"_s);

    principal.PnGerarClick();
    TFrmGerador* gerador = principal.Gerador();
    Esperar(500);
    gerador->CbMes->setCurrentIndex(2);
    gerador->edEmpresa->setText(u"1"_s);
    gerador->edEmpresaExit();

    // The grid while the last file is being filled: rows 0, 1 and 3 above, 2 on the last.
    const QString ultimo = ArquivosDaRemessa().back().titulo;
    bool capturado = false;
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (capturado || gerador->lblStatus->text() != ultimo)
            return;
        const QAbstractItemModel* grade = gerador->GridArquivos->model();
        if (grade->rowCount() == 0 || grade->index(grade->rowCount() - 1, 0).data(Qt::UserRole).toInt() != 2)
            return;
        capturado = true;
        ok = Salvar(&principal, imagens + u"gerador.png"_s) && ok;
    });
    vigia.start();
    gerador->BtnGerarClick();
    vigia.stop();
    ok = ok && capturado;

    QuandoAparecer<TFrmPesquisaEmpresa>([&ok, &imagens](TFrmPesquisaEmpresa* d) {
        d->gridpesquisa->selectRow(1);
        Esperar(200);
        ok = Salvar(d, imagens + u"pesquisa-empresa.png"_s) && ok;
        d->done(2);
    });
    gerador->btnEntidadeClick();

    QuandoAparecer<QPrintPreviewDialog>([&ok, &imagens](QPrintPreviewDialog* d) {
        d->resize(1000, 760);
        Esperar(800);
        ok = Salvar(d, imagens + u"relatorio-erros.png"_s) && ok;
        d->reject();
    });
    gerador->btnLogClick();

    // "Verificar Remessa" over the run's folder after two typical accidents: a file lost in the
    // copy and a liquidation dated in the next month.
    const QString pasta = gerador->edCaminho->text();
    QFile::remove(pasta + u"ConcBancaria.xml"_s);
    if (QFile liquidacoes(pasta + u"Liquidacao.xml"_s); liquidacoes.open(QIODevice::ReadWrite)) {
        QByteArray bytes = liquidacoes.readAll();
        const qsizetype data = bytes.indexOf("<data>2024-03-");
        if (data >= 0)
            bytes.replace(data, 16, "<data>2024-04-02");
        liquidacoes.resize(0);
        liquidacoes.write(bytes);
    }
    QuandoAparecer<QPrintPreviewDialog>([&ok, &imagens](QPrintPreviewDialog* d) {
        d->resize(1000, 760);
        Esperar(800);
        ok = Salvar(d, imagens + u"verificacao-remessa.png"_s) && ok;
        d->reject();
    });
    gerador->btnVerificarClick();

    // "Comparar" after a correction: March generated again (the damaged set is kept), then one
    // commitment's value and one journal row's date corrected and March generated once more.
    gerador->BtnGerarClick();
    DM()->Conexao.Banco().Executar(
        u"UPDATE DESPES SET VADEM = VADEM + 150 WHERE PKEMP = (SELECT MIN(A.PKEMP) FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA "
        u"WHERE B.EMPRESA = 1 AND A.DATAE BETWEEN '01.03.2024' AND '31.03.2024')"_s);
    DM()->Conexao.Banco().Executar(
        u"UPDATE CONDIA_TCE SET DATAE = '20.03.2024' WHERE SEQUENCIA = (SELECT MIN(SEQUENCIA) FROM CONDIA_TCE "
        u"WHERE UG = 1 AND DATAE = '05.03.2024')"_s);
    gerador->BtnGerarClick();
    QuandoAparecer<QPrintPreviewDialog>([&ok, &imagens](QPrintPreviewDialog* d) {
        d->resize(1000, 760);
        Esperar(800);
        ok = Salvar(d, imagens + u"comparacao-remessas.png"_s) && ok;
        d->reject();
    });
    gerador->btnCompararClick();

    // The entities window from the main window's "Entidades", on the third entity's type.
    QuandoAparecer<TFrmEntidades>([&ok, &imagens](TFrmEntidades* d) {
        d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(2, TFrmEntidades::colEspecificacao));
        Esperar(200);
        ok = Salvar(d, imagens + u"entidades.png"_s) && ok;
        d->btncancelar->click();
    });
    principal.PnEntidadesClick();

    DefinirJanelaEntidades({});
    InstalarApresentador(nullptr);
    return ok ? 0 : 1;
}
