#pragma once
// The one way the program writes a file it owns (submission XML, error log, error report,
// configuration file): the bytes go to a temporary file in the destination's folder, every write
// is checked, the data is synced to the disk, and only then does the temporary file replace the
// destination. On any failure the temporary file is removed and the earlier file is kept, so a
// reader never finds a truncated file, and the error says the real cause (disk full, permission
// denied, missing folder) in Portuguese. Where the host allows it (Linux, on file systems with
// O_TMPFILE) the temporary file has no name until it is complete, so a process killed while
// writing leaves nothing in the folder. Elsewhere (Windows, other file systems) it is named
// ".<file name>.tmp-<hex>" from the start, and a process killed while writing leaves it behind:
// RemoverTemporariosAbandonados removes such files once no writer holds them (the generation run
// calls it on its folder). A writer holds its temporary file until it has its final name: open
// without sharing on Windows, under an advisory lock (flock) elsewhere. A symbolic link at the
// destination is replaced by the new file, not followed into its target.

#include <QIODevice>
#include <QString>

namespace tcero {

class GravacaoAtomica final : public QIODevice {
public:
    /// `descricao` names the file in messages, e.g. "o arquivo" or "o registro de erros".
    GravacaoAtomica(QString destino, QString descricao);
    /// Removes the temporary file when Confirmar was not reached or failed.
    ~GravacaoAtomica() override;
    GravacaoAtomica(const GravacaoAtomica&) = delete;
    GravacaoAtomica& operator=(const GravacaoAtomica&) = delete;

    /// Creates the temporary file. Throws FileSystemError naming the file and the cause.
    void Abrir();
    /// Throws FileSystemError with the cause when a write has failed (the temporary file is then
    /// gone); a writer that streams calls it as soon as a write is refused.
    void VerificarGravacao();
    /// Syncs the data to the disk and moves the file into place. Throws FileSystemError when any
    /// earlier write failed or this step fails; the temporary file is then gone.
    void Confirmar();

    const QString& Destino() const { return FDestino; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    /// Writes everything or fails: the first failure is kept and every later write refused.
    qint64 writeData(const char* dados, qint64 tamanho) override;

private:
    [[noreturn]] void Falhar(int codigo);
    void Descartar() noexcept;
    void CriarNomeTemporario();
    /// Creates the named temporary file and takes its lock; false with errno EEXIST when the name
    /// is taken or a cleanup is removing the new file (another name is tried).
    bool CriarTravado(const QString& nome);
    void LiberarTrava() noexcept;

    QString FDestino;
    QString FDescricao;
    QString FTemporario;
    int FDescritor = -1;
    int FTrava = -1;  // POSIX: a second descriptor of the temporary file, holding its lock
    int FErro = 0;  // the first system error of a write
    bool FAnonimo = false;  // the temporary file has no name yet
};

/// Writes `bytes` to `destino` through GravacaoAtomica.
void GravarArquivoAtomico(const QString& destino, QByteArrayView bytes, const QString& descricao);

/// Removes from `pasta` the temporary files GravacaoAtomica names (".<name>.tmp-<hex>", nothing
/// else) that no writer holds any more: those a process killed while writing left behind. The
/// temporary file of a writer still at work, in this process or another (another workstation
/// writing into a shared folder), is never removed, nor one that cannot be removed. Returns how
/// many were removed; never throws.
int RemoverTemporariosAbandonados(const QString& pasta);

/// Tests: false makes every writer of this process name its temporary file, as on hosts without
/// anonymous files; true (the default) restores.
void DefinirTemporarioAnonimo(bool permitido);

/// The operating system's error number in Portuguese words ("o disco está cheio", ...).
QString DescreverErroSistema(int codigo);

} // namespace tcero
