#pragma once
// The generator window "Gerador de Arquivos XML": reference month, output folder (automatic or
// chosen), accounting entity, the files to generate (with search), the run with its two progress
// bars, status grid, Cancel and completion messages, the SQL log, "Imprimir Erros",
// "Verificar Remessa" (the check of the run's folder, its findings in the print preview) and
// "Comparar" (the run's files against the submission it replaced, in the print preview). It owns
// one TdmGerador for its whole life and remembers its choices in section "TCEROXML".

#include "generator/TdmGerador.h"
#include "verification/comparacao.h"
#include "verification/verificacao.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrintPreviewDialog;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class QGroupBox;

namespace tcero {

class TPainelBotao;
class TModeloStatus;

class TFrmGerador : public QWidget {
public:
    /// Creates the window and its TdmGerador over dmFD's connection. Throws TceroError when the
    /// data modules do not exist.
    explicit TFrmGerador(QWidget* parent = nullptr);
    ~TFrmGerador() override;

    // Window fields.
    int UltimoDia = 0;
    QString Mexer;
    QString Mes;
    QString DtIni;
    QString DtFim;
    std::unique_ptr<TdmGerador> dmGerador;

    /// Told when a run starts (true) and ends (false), so the main window can hold still meanwhile.
    std::function<void(bool)> OnExecucao;
    bool EmExecucao() const { return FExecutando; }

    // Handlers.
    void FormShow();
    /// The close handler: saves the choices.
    void FormClose();
    void PreencheDatas();
    void GetPasta();
    void LoadParams();
    void SaveParams();
    void PnGerarClick();
    void PnSelecionarClick();
    void PnSqlClick();
    /// The run's folder, ready before anything runs: the automatic one is created now; one typed by
    /// hand that does not exist is offered to be created. False: do not run.
    bool PastaDeSaidaPronta();
    /// Whether the run may write into its folder: yes when the folder holds no submission of
    /// another month or of other entities, otherwise what the person answers to the question that
    /// names what is there (No by default).
    bool PodeSubstituirOutraRemessa();
    /// The saved entity's name, read again when the window opens (the file keeps its code only).
    void MostrarNomeDaEntidade();
    /// Selects the tab `passo` places after (or before) the current one, wrapping around.
    void AlternarAba(int passo);
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void CkTodosClick();
    void MarcarGeral(bool marcar);
    void MarcarParcial(int tag, bool marcar);
    void EdPesquisaChange();
    void ArquivosSelecionados();
    void PreencherVariaveisDM();
    void BtnGerarClick();
    void BtnCancelarClick();
    void btnLogClick();
    void btnVerificarClick();
    /// Checks the folder of the last run (its month and court code) against its layout, each
    /// other and the database. Throws DatabaseError; TceroError before any run.
    std::vector<Achado> VerificarRemessaGerada();
    void btnCompararClick();
    /// Compares the files of the last run with the submission in `pastaAnterior`, the window kept
    /// responsive meanwhile. Throws FileSystemError naming what cannot be read; TceroError before
    /// any run.
    std::vector<ComparacaoArquivo> CompararRemessaGerada(const QString& pastaAnterior);
    void ProgressBar1(bool pAddTotal, bool pInc, int pTotal);
    void ProgressBar2(bool pAddTotal, bool pInc, int pTotal);

    /// The print preview of the error report (the same rendering as the PDF), not yet shown.
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacaoErros(const DadosRelatorioErros& dados);

    /// The thirteen file check boxes, in the order of the selection page.
    const std::vector<QCheckBox*>& CaixasArquivo() const { return FCaixasArquivo; }
    /// Every check box of the selection page but "Marcar/Desmarcar Todos" (tag 2).
    std::vector<QCheckBox*> CaixasSelecao() const;

    // Controls.
    TPainelBotao* PnGerar;
    TPainelBotao* PnSelecionar;
    TPainelBotao* PnSql;
    QWidget* PnSql2;
    QStackedWidget* PageControl;
    QWidget* tsGerar;
    QWidget* tsSelecionarArquivos;
    QWidget* tsSQL;
    QComboBox* CbMes;
    QLineEdit* edCaminho;
    QToolButton* btnAbrir;
    QCheckBox* ckPastas;
    QLineEdit* edEmpresa;
    QToolButton* btnEntidade;
    QLabel* lblNome;
    QLineEdit* EdCodAudesp;
    QLineEdit* edDoc;
    QLabel* lblDoc;
    QGroupBox* gbOpcoes;
    QCheckBox* CkGrupoContabil;
    QCheckBox* CkGrupoOrcamento;
    QCheckBox* CkGrupoContratos;
    QCheckBox* CkGrupoObras;
    QLabel* lblStatus;
    QTableView* GridArquivos;
    QProgressBar* GParte;
    QProgressBar* GTodos;
    QPushButton* btnLog;
    QPushButton* btnVerificar;
    QPushButton* btnComparar;
    QPushButton* BtnGerar;
    QPushButton* BtnCancelar;
    QLabel* lblSequencia_Condia_TCE;
    QLineEdit* EdPesquisa;
    QLabel* lblContador;
    QCheckBox* CkTodos;
    QCheckBox* ckTodosContabil;
    QCheckBox* ckTodosOrc;
    QCheckBox* ckTodosContratos;
    QCheckBox* ckTodosObras;
    QPlainTextEdit* MemoSql;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* CriarAbas();
    QWidget* CriarPaginaGerar();
    QWidget* CriarPaginaSelecao();
    QWidget* CriarPaginaSql();
    QWidget* CriarLegenda();
    QCheckBox* CaixaArquivo(const QString& nome, const QString& caption, int tag);
    void DestacarAba(TPainelBotao* escolhida);
    void AtualizarGrade();
    void Executando(bool executando);
    static void Progresso(QProgressBar* barra, bool pAddTotal, bool pInc, int pTotal);
    void ProcessarEventos();
    /// The sentence the completion message gets when the check of the run's folder finds problems
    /// in the files the run wrote.
    QString AvisoDaVerificacao();
    /// The sentence of the completion message on the submission this run replaced: how many
    /// records changed since that run of the month.
    QString AvisoDaComparacao();
    /// The submission to compare the last run with: the newest kept in its folder (when the person
    /// takes it) or a folder the person picks; "" when the person gives up.
    QString EscolherRemessaParaComparar();

    TModeloStatus* FModelo;
    std::vector<QCheckBox*> FCaixasArquivo;
    std::vector<QWidget*> FEntradas;   // disabled while a run is in progress
    bool FMostrado = false;
    bool FExecutando = false;
    std::optional<ParametrosVerificacao> FUltimaRemessa;  // folder and month of the last run
    QString FCodigoTceUltimaRemessa;
    QStringList FTiposUltimaRemessa;   // the kinds of file the last run wrote
};

} // namespace tcero
