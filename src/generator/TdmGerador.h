#pragma once
// The generation run: the selection of files, the status grid, the error log, the progress and
// SQL-log callbacks, the stop flag, and the contract every submission file follows (written once
// here; each file supplies only its kind, caption, record element, query, record writer and
// validation, and, when it needs them, a preparation step and a record source of its own).

#include "generator/RelatorioErros.h"
#include "generator/TFiltroTela.h"
#include "generator/TabelaErros.h"
#include "generator/layout_registro.h"
#include "xml/IZavXmlSaxBuilder.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tcero {

class ConexaoGerenciada;
class ContagemEmParalelo;
class FbConexao;
class FbLinha;
class FbTransacao;
class IPCASP;
class TdmGerador;

/// Progress report: (pAddTotal, pInc, pTotal). (false, false, n): a file starts with n records;
/// (false, true, 0): one record (bar 1) or one file (bar 2) done.
using TProgresso = std::function<void(bool pAddTotal, bool pInc, int pTotal)>;
using TEventLabel = std::function<void(const QString& Value)>;
using TEventMemo = std::function<void(const QString& Value)>;

/// One row of the selection table: a file kind and whether to generate it ("S"/"N").
struct SelecaoArquivo {
    QString Arquivo;
    QString Gerar;
};

/// One row of the status grid.
struct LinhaStatus {
    int STATUS = 2;     // 2 being generated, 1 written, 3 no records, 0 problems or error
    QString ELEMENTO;   // file kind
    QString REGISTRO;   // record count, " VAZIO " or " ERRO "
    QString ARQUIVO;    // file name, " - " or " ERRO "
    bool operator==(const LinhaStatus&) const = default;
};

/// The records of one file in one run, for a file that is not read as one query with one record
/// element per row (the accounting entries: one record per entry group, its rows read per
/// conta-corrente kind). A record is one or more rows; each row is written as one record element;
/// the status grid and the per-file bar count records.
class FonteRegistros {
public:
    virtual ~FonteRegistros() = default;
    /// Number of records (the per-file bar's total).
    virtual int Quantidade() const = 0;
    /// Points `linhas` at the rows of the next record, valid until the next call; false after the
    /// last record.
    virtual bool Proximo(std::span<const FbLinha>& linhas) = 0;
    /// Writes the children of the record element of one row.
    virtual void Escrever(IZavXmlSaxBuilder& xml, const FbLinha& linha) = 0;
    /// Whether the source logged problems of its own (rows it could not take): the file then has
    /// the status of a file with problems.
    virtual bool ComProblemas() const { return false; }
};

/// What differs between the submission files.
struct DefinicaoArquivo {
    QString tipo;       // file kind, also the file name without ".xml" ("Empenhos")
    QString titulo;     // status caption ("EMPENHOS")
    QString elemento;   // record element
    /// The query text, with the entity filter (FiltroEmpresa) and the month's dates inserted.
    std::function<QString(const TdmGerador&)> sql;
    /// Writes the children of one record element.
    std::function<void(IZavXmlSaxBuilder&, const FbLinha&)> escrever;
    /// Checks one record and logs its problems with EscreveErro; true when any was logged.
    std::function<bool(TdmGerador&, const FbLinha&)> validar;
    /// Optional work before the file is written, after the entity filter is set (renumbering the
    /// journal, rebuilding working tables, recomputing balances); true when it logged problems.
    /// The run prepares every file before it reads any; a preparation may register with
    /// ConfirmarNaLeitura what the run's reading must find of it.
    std::function<bool(TdmGerador&)> preparar{};
    /// Optional source of the records; without it the records are the rows of `sql`, one record
    /// element each, written by `escrever`. Called after `preparar` and after the writer exists.
    std::function<std::unique_ptr<FonteRegistros>(TdmGerador&)> fonte{};
    /// The children of the record element as the court reads them (what the submission check
    /// verifies the written file against).
    LayoutRegistro layout{};
};

class TdmGerador {
public:
    /// `qryAux` is the connection of the file queries (dmFD's FDCnx in the program); `arquivos`
    /// the files GeraArquivos() runs, in run order (the submission's, ArquivosDaRemessa(), in the
    /// program; none when the caller names the files of each run).
    explicit TdmGerador(ConexaoGerenciada& qryAux, std::vector<DefinicaoArquivo> arquivos = {});

    TFiltroTela FiltroTela;
    /// SQL condition on the entity's court code, rebuilt by each file.
    QString FiltroEmpresa;
    /// SQL condition on the entry types of the accounting entries file (set from the month).
    QString MovFiltro;
    std::vector<SelecaoArquivo> mtbGerarArquivos;

    TProgresso OnProgresso1;
    TProgresso OnProgresso2;
    TEventLabel EventLabel;
    TEventMemo EventMemo;
    /// Called while a preparation waits for another workstation (the window processes its events
    /// there, so Cancel works; the command looks for a stop signal).
    std::function<void()> OnAguardando;
    /// Called after each preparation of a file has committed (again when it is done again), with
    /// the file's type: what the run did is in the database from then on.
    std::function<void(const QString& tipo)> OnPreparado;

    bool Parar() const { return FParar; }
    void setParar(bool parar) { FParar = parar; }

    const std::vector<LinhaStatus>& mtbGerando() const { return FGerando; }
    const TabelaErros& cdsXMLErros() const { return FErros; }

    /// Path of the installation's error log: the program folder + "LOG_ERROS.XML", a copy of the
    /// log of the last run that ended there.
    static QString CaminhoLogErros();
    /// Path of this run's own error log: "LOG_ERROS.XML" beside its files (FiltroTela.EdCaminho;
    /// the program folder when the run has none). Runs of several workstations or processes of one
    /// installation never write over each other's log this way.
    QString CaminhoLogDaExecucao() const;

    /// Keeps the submission the run's folder holds (its files of this driver's kinds and its log
    /// move into "anteriores/<date and time>/", as many sets kept as VORB.INI says), then starts a
    /// new, empty error log for the run and writes it to the run's own log. Throws
    /// FileSystemError (nothing moved when a file cannot be), ConversionError for a bad setting.
    void CriaCDSErros();
    /// Where CriaCDSErros put the folder's earlier submission ("" when there was none).
    const QString& RemessaAnterior() const { return FRemessaAnterior; }
    /// Writes the run's log to its own log and copies it to the installation's (at the end of
    /// every run, with or without problems). Throws FileSystemError when the run's own log cannot
    /// be written; a copy that cannot be written is a warning through the presenter ("Aviso").
    void SalvaCDSErros() const;

    /// Runs every file method that exists, in the documented order, while Parar is false: first
    /// the preparations of the selected files (in that order), then every file is read in one
    /// read-only snapshot started after them (so the files agree with each other, and with this
    /// run's preparations: a preparation another workstation or user changed in between is done
    /// again first). All the run's waits share one deadline (PrazoDeEspera: the connection's
    /// esperaMaxima from the first wait, preparing again included): past it, EsperaEsgotada and no
    /// file is read. Errors of a file method end the run (after its grid row got its final
    /// status); a stop ends it with AbortoSilencioso. Before anything, the temporary files that
    /// writers killed in earlier runs left in the run's folder (FiltroTela.EdCaminho) are removed.
    void GeraArquivos();
    /// The same over the given files, in the given order.
    void GeraArquivos(const std::vector<DefinicaoArquivo>& arquivos);

    /// What a preparation calls while it waits for another workstation: OnAguardando, then
    /// AbortoSilencioso when a stop was asked meanwhile.
    void Aguardando();
    /// Registers, for the file being prepared, what the run's reading must find of its
    /// preparation: false means another workstation changed it since, and the file is prepared
    /// again before the run reads. Nothing outside a run's preparation.
    void ConfirmarNaLeitura(std::function<bool(FbTransacao& leitura)> confirmar);
    /// The run's reading: the read-only snapshot every file of the run reads in, started after
    /// the preparations (valid during GeraArquivos). Throws TceroError outside a run.
    FbTransacao& Leitura();
    /// The progress total of a file read by its query, as counted while the run wrote the files
    /// before it (waiting for it when it is not ready); nothing when it was not counted that way.
    std::optional<qint64> QuantidadeContada(const QString& tipo);

    /// The files this driver was handed, in run order.
    const std::vector<DefinicaoArquivo>& Arquivos() const { return FArquivos; }

    /// Selection check and grid update; false when the file is not selected or a stop was asked.
    bool EscreveStatusXML(const QString& AElemento, const QString& AArquivo, const QString& ACondicao, int ARegistros);
    /// Logs one data problem and marks the run as having problems.
    void EscreveErro(int SEQ, const QString& TIPO, const QString& ID, const QString& Erro, const QString& Solucao);
    /// Shows a query in the SQL log.
    void SetSqlMemo(const QString& Arquivo, const QString& SQL);

    /// What the printed error report shows: the client's name, address and CNPJ (CADCLI), the
    /// exercise, and this run's log (as saved, whatever other runs wrote since) ordered by TIPO
    /// then ID. Throws DatabaseError.
    DadosRelatorioErros ImprimirErros() const;

    /// The connection of the file queries (opened when closed). Throws DatabaseError.
    FbConexao& Banco();

    /// The chart-of-accounts rules: the object given with DefinirPCASP, otherwise the data
    /// module's (DM()). Throws TceroError when there is neither.
    std::shared_ptr<IPCASP> getPCASP_OBJ() const;
    void DefinirPCASP(std::shared_ptr<IPCASP> pcasp) { FPCASP = std::move(pcasp); }

    /// " AND <coluna> >= 'DtIni' AND <coluna> <= 'DtFim' ": the month on a date column.
    QString FiltroData(const QString& coluna) const;

private:
    /// A file's preparation in this run: its outcome, the problems it logged (they enter the log
    /// when the file is written, in file order) and what the reading must find of it.
    struct Preparacao {
        const DefinicaoArquivo* arquivo = nullptr;
        bool problemas = false;
        TabelaErros erros;
        std::function<bool(FbTransacao&)> confirmar;
    };

    void Progresso1(bool adicionar, bool incrementar, int total) const;
    void Progresso2() const;
    LinhaStatus* LinhaDoElemento(const QString& elemento);
    bool Selecionado(const QString& arquivo) const;
    void DefinirFiltroEmpresa();
    /// The preparation of a kind in this run; nullptr when it had none.
    Preparacao* PreparacaoDe(const QString& tipo);
    /// Logs what a preparation found, once its file is written (or failed).
    void RegistrarErrosDaPreparacao(const Preparacao& p);
    /// Runs one file's preparation (when it has one and is selected).
    void PrepararArquivo(const DefinicaoArquivo& arquivo);
    /// Starts the run's reading and checks every preparation against it, preparing again the
    /// files another workstation changed in between.
    void AbrirLeitura();
    /// Runs one file through the contract, reading in the run's snapshot.
    void GerarArquivo(const DefinicaoArquivo& arquivo);
    /// Starts counting, on an attachment and a thread of their own, the rows of the selected files
    /// read by their query (the progress totals), while the run writes the files before them.
    void ContarEmParalelo(const std::vector<DefinicaoArquivo>& arquivos);

    ConexaoGerenciada& FQryAux;
    std::vector<DefinicaoArquivo> FArquivos;
    bool FParar = false;
    std::vector<LinhaStatus> FGerando;
    TabelaErros FErros;
    QString FRemessaAnterior;
    std::vector<Preparacao> FPreparacoes;
    Preparacao* FEmPreparacao = nullptr;
    std::shared_ptr<FbTransacao> FLeitura;
    std::shared_ptr<ContagemEmParalelo> FContagem;
    std::vector<QString> FContados;  // the kinds FContagem counts, in its order
    std::shared_ptr<IZavXmlSaxBuilder> XmlDocNovo;
    std::shared_ptr<IPCASP> FPCASP;
};

/// The header of a printed report: the client's name, address and CNPJ (CADCLI) and the exercise.
/// Throws DatabaseError.
DadosRelatorioErros CabecalhoDoRelatorio(FbConexao& banco, const QString& exercicio);

/// The automatic output folder of a run: root + entity (3 digits, "999" when blank) + separator +
/// exercise (4) + month (2) + separator. Only computed: nothing is created while choosing.
QString PastaAutomatica(const QString& VarLocalServidor, const QString& empresa, const QString& Mexer, const QString& Mes);

/// The automatic folder of a run that is starting, created one level at a time (root, entity,
/// month; failures ignored: the caller checks the folder exists). Returns its path.
QString CriarPastaAutomatica(const QString& VarLocalServidor, const QString& empresa, const QString& Mexer, const QString& Mes);

} // namespace tcero
