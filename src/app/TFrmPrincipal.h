#pragma once
// The main window: a banner with the exit button on its black strip, the navigation groups
// "Gerador XML" ("Gerar Arquivos") and "Configurações" ("Entidades"), the MDI area where the
// generator window opens maximised, the centre panel PCenter shown while no working window is
// open, and the status bar (marquee, clock, empty panes, layout version).

#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QToolButton;

namespace tcero {

class TFrmGerador;
class TGrupoNavegacao;
class TLetreiro;
class TPainelBotao;

/// Creates the entities window (start-up registers it through RegistrarJanelaEntidades; until then
/// "Entidades" shows nothing).
using FabricaJanelaEntidades = std::function<std::unique_ptr<QDialog>(QWidget* owner)>;
void DefinirJanelaEntidades(FabricaJanelaEntidades fabrica);
/// Makes "Entidades" open the entities window (start-up calls it).
void RegistrarJanelaEntidades();

class TFrmPrincipal : public QMainWindow {
public:
    explicit TFrmPrincipal(QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    /// The window title: "VORB 8.0 - MÓDULO TCE-RO - Atualizado dia " + the modification time of
    /// "talvora" (with the host's executable suffix) in the program folder + "   Versão : " +
    /// GetBuildInfo; empty when that file does not exist.
    static QString TituloJanela(const QString& pastaPrograma);
    /// The program's four-part version ("8.0.0.1").
    static QString GetBuildInfo();

    void PnGerarClick();
    void PnEntidadesClick();
    void SbSairClick();
    void ArredondarBordasBotoes();
    void EntrouDoBotao(TPainelBotao* painel);
    void SaiuDoBotao(TPainelBotao* painel);

    /// The generator window while one is open (null otherwise).
    TFrmGerador* Gerador() const;

    /// Closes the program without asking (a stop requested by a signal): a run in progress is
    /// cancelled as the Cancel button does, and the window closes once it has ended.
    void Encerrar();
    QMdiSubWindow* JanelaGerador() const { return FJanelaGerador; }

    TPainelBotao* PnGerar;
    TPainelBotao* PnEntidades;
    QToolButton* SbSair;
    QWidget* PCenter;
    QMdiArea* MdiArea;
    TGrupoNavegacao* GrupoGerador;
    TGrupoNavegacao* GrupoConfiguracoes;
    TLetreiro* Letreiro;
    QLabel* Relogio;
    QLabel* Exerc;
    QLabel* vrs;
    QLabel* CLI;
    QLabel* Layout;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    QWidget* CriarBanner();
    QWidget* CriarNavegacao();
    QWidget* CriarCentro();
    void CriarBarraDeStatus();
    void FecharGerador();
    void EmExecucao(bool executando);

    QPointer<QMdiSubWindow> FJanelaGerador;
    QTimer FRelogio;
    bool FExecutando = false;
    bool FEncerrarAoTerminar = false;
};

} // namespace tcero
