/*
 * Produces real write failures by two separate means: a small tmpfs mounted over a temporary
 * folder, and a process-wide limit on file size. The disk needs root; without it the folder stays
 * ordinary and montado() tells the test so. Both classes undo their change in the destructor. On
 * Windows the disk is a plain folder and the size limit does not exist.
 */
#include "support/DiscoPequeno.h"

#include <QFile>

#include <stdexcept>

#ifdef Q_OS_WIN

// Windows has no small disk to mount for a test: the folder is an ordinary one.
namespace tcero::teste {

DiscoPequeno::DiscoPequeno(qint64 /*kib*/)
{
    if (!FDir.isValid())
        throw std::runtime_error("sem pasta temporária");
}

DiscoPequeno::~DiscoPequeno() = default;

void DiscoPequeno::Encher(qint64 /*livres*/) const
{
    throw std::runtime_error("sem disco pequeno no Windows");
}

bool DiscoPequeno::SomenteLeitura() const
{
    return false;
}

} // namespace tcero::teste

#else

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tcero::teste {

DiscoPequeno::DiscoPequeno(qint64 kib)
{
    if (!FDir.isValid())
        throw std::runtime_error("sem pasta temporária");
    if (::geteuid() != 0)
        return;
    const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k,mode=0755";
    FMontado = ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0, opcoes.constData()) == 0;
}

DiscoPequeno::~DiscoPequeno()
{
    // The lazy unmount succeeds even with files still open there, and it comes before FDir deletes
    // the underlying folder.
    if (FMontado)
        ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

// Requires montado(): writing goes on until the file system accepts no more. If 262144 bytes fit
// and livres is 4096, the file is cut back to 258048; a livres above the total leaves it empty.
void DiscoPequeno::Encher(qint64 livres) const
{
    const QByteArray nome = QFile::encodeName(pasta() + QStringLiteral("enchimento"));
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("não foi possível criar o enchimento");
    const QByteArray bloco(4096, 'x');
    qint64 total = 0;
    for (ssize_t n; (n = ::write(fd, bloco.constData(), static_cast<size_t>(bloco.size()))) > 0;)
        total += n;
    // Give back what must stay free (a tmpfs frees whole pages when a file shrinks).
    const int resultado = ::ftruncate(fd, std::max<qint64>(0, total - livres));
    ::close(fd);
    if (resultado != 0)
        throw std::runtime_error("não foi possível ajustar o enchimento");
}

bool DiscoPequeno::SomenteLeitura() const
{
    return FMontado
        && ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

LimiteTamanhoArquivo::LimiteTamanhoArquivo(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &FAnterior);
    FSinalAnterior = std::signal(SIGXFSZ, SIG_IGN);  // the write reports EFBIG instead
    // Copying the old limit keeps its hard maximum, so the destructor can raise the soft limit
    // again.
    rlimit limite = FAnterior;
    limite.rlim_cur = bytes;
    FAtivo = setrlimit(RLIMIT_FSIZE, &limite) == 0;
}

LimiteTamanhoArquivo::~LimiteTamanhoArquivo()
{
    // The limit is lifted before the signal handler returns; in the other order, a write in
    // between could end the process. Nested limits must be destroyed in reverse order of creation.
    setrlimit(RLIMIT_FSIZE, &FAnterior);
    std::signal(SIGXFSZ, FSinalAnterior);
}

} // namespace tcero::teste

#endif
