#pragma once
// Real write failures for tests: a small disk that fills up, and a cap on the size of the files
// this process may write.

#include <QString>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace tcero::teste {

/// A tmpfs of a few KiB mounted on a temporary folder (only where the tests run as root; elsewhere,
/// and always on Windows, montado() is false and the folder is an ordinary one). Unmounted by the
/// destructor.
class DiscoPequeno {
public:
    explicit DiscoPequeno(qint64 kib = 256);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool montado() const { return FMontado; }
    /// The disk's folder, ending with "/".
    QString pasta() const { return FDir.path() + QLatin1Char('/'); }
    /// Fills the disk with the file "enchimento", leaving about `livres` bytes free.
    void Encher(qint64 livres = 4096) const;
    /// Mounts the disk again read-only (root itself can then write nothing there).
    bool SomenteLeitura() const;

private:
    QTemporaryDir FDir;
    bool FMontado = false;
};

#ifndef Q_OS_WIN
/// Caps the size of files this process may write (root included) while it lives: a write past
/// the cap fails with EFBIG, part-way, as on a full disk.
class LimiteTamanhoArquivo {
public:
    explicit LimiteTamanhoArquivo(rlim_t bytes);
    ~LimiteTamanhoArquivo();
    LimiteTamanhoArquivo(const LimiteTamanhoArquivo&) = delete;
    LimiteTamanhoArquivo& operator=(const LimiteTamanhoArquivo&) = delete;
    bool ativo() const { return FAtivo; }

private:
    rlimit FAnterior{};
    void (*FSinalAnterior)(int) = SIG_DFL;
    bool FAtivo = false;
};
#endif

} // namespace tcero::teste
