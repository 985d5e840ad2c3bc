/*
 * Writes a file through a temporary one in the same folder and swaps it in at the end. Abrir first
 * tries a nameless file and otherwise creates one with a random name; writeData fills it through
 * the descriptor and remembers the first error; Confirmar syncs, names the file if needed, closes
 * it and renames it over the destination. Failures that surface in Abrir or Confirmar go through
 * Falhar, which cleans up and throws. The helpers at the top hide the differences between Windows
 * and POSIX and leave the cause in errno, which must be read before another system call changes
 * it.
 */
#include "config/GravacaoAtomica.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// The few system calls the writer needs, one version per host.
#ifdef Q_OS_WIN

int AbrirExclusivo(const QString& caminho)
{
    int fd = -1;
    // _O_EXCL makes a taken name fail with EEXIST, which CriarNomeTemporario answers with another
    // name. _O_BINARY keeps line feeds from being expanded, and _O_NOINHERIT keeps child processes
    // from holding the file open.
    const int erro = _wsopen_s(&fd, reinterpret_cast<const wchar_t*>(caminho.utf16()),
                               _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (erro != 0)
        errno = erro;
    return erro == 0 ? fd : -1;
}

long long GravarBloco(int fd, const char* dados, long long tamanho)
{
    // _write takes a 32-bit count and returns an int, so one call is capped at 1 GiB; the loop in
    // writeData sends a 3 GiB buffer in at least three calls.
    const unsigned int bloco = static_cast<unsigned int>(std::min<long long>(tamanho, 1 << 30));
    return _write(fd, dados, bloco);
}

bool Sincronizar(int fd) { return _commit(fd) == 0; }
bool Fechar(int fd) { return _close(fd) == 0; }
void Remover(const QString& caminho) { _wunlink(reinterpret_cast<const wchar_t*>(caminho.utf16())); }
void CopiarPermissoes(int, const QString&) {}

bool Substituir(const QString& temporario, const QString& destino)
{
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(temporario.utf16()), reinterpret_cast<const wchar_t*>(destino.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Translates the Windows error to errno, the only form Falhar understands. Causes not listed,
    // such as a destination held open, are reported as permission denied.
    switch (GetLastError()) {
    case ERROR_DISK_FULL: errno = ENOSPC; break;
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    default: errno = EACCES; break;
    }
    return false;
}

// Nothing to do here: MOVEFILE_WRITE_THROUGH already makes the move wait for the disk.
void SincronizarPasta(const QString&) {}

int AbrirAnonimo(const QString&)
{
    // This code sends Abrir to the named temporary file, so FAnonimo stays false and Nomear is not
    // reached on Windows.
    errno = EOPNOTSUPP;
    return -1;
}
bool Nomear(int, const QString&) { return false; }

#else

int AbrirExclusivo(const QString& caminho)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

long long GravarBloco(int fd, const char* dados, long long tamanho)
{
    return ::write(fd, dados, static_cast<size_t>(tamanho));
}

bool Sincronizar(int fd) { return ::fsync(fd) == 0; }
bool Fechar(int fd) { return ::close(fd) == 0; }
void Remover(const QString& caminho) { ::unlink(QFile::encodeName(caminho).constData()); }

/// A file written again keeps the permissions it had (the temporary file starts with the
/// process's defaults).
void CopiarPermissoes(int fd, const QString& destino)
{
    // lstat does not follow a symbolic link, so a link at the destination lends no permissions;
    // neither does a missing file. In both cases the defaults stay.
    struct stat atual {};
    if (::lstat(QFile::encodeName(destino).constData(), &atual) == 0 && S_ISREG(atual.st_mode))
        ::fchmod(fd, atual.st_mode & 07777);
}

bool Substituir(const QString& temporario, const QString& destino)
{
    // rename() replaces a symbolic link itself, never its target.
    return ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) == 0;
}

/// A file without a name in the destination's folder: a process killed before the file is
/// complete leaves nothing behind. -1 with errno set when the folder's file system or the host
/// cannot do it (EOPNOTSUPP and the like), or the folder cannot be written.
int AbrirAnonimo(const QString& pasta)
{
#ifdef O_TMPFILE
    // Nomear links the file through /proc/self/fd. Without that folder the data could be written
    // but never given a name, so the anonymous way is refused up front.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd;
    do
        fd = ::open(QFile::encodeName(pasta).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
#else
    Q_UNUSED(pasta);
    errno = EOPNOTSUPP;
    return -1;
#endif
}

/// Gives the anonymous file a name (the rename then moves it into place).
bool Nomear(int fd, const QString& caminho)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    // The /proc entry is itself a symbolic link; AT_SYMLINK_FOLLOW links the open file behind it.
    // A taken name fails with EEXIST and is retried.
    return ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, QFile::encodeName(caminho).constData(), AT_SYMLINK_FOLLOW) == 0;
}

/// The rename itself reaches the disk with the folder's entry.
void SincronizarPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure is ignored because the destination has already been replaced and there is nothing
    // left to undo.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif

QString NomeTemporario(const QString& destino)
{
    const QFileInfo info(destino);
    // Staying in the destination's folder keeps the rename within one file system. The suffix is
    // up to six hexadecimal digits, so "a.xml" may become ".a.xml.tmp-3f09c2".
    return info.absolutePath() + u'/' + u'.' + info.fileName() + u".tmp-"_s
        + QString::number(QRandomGenerator::global()->generate() % 0x1000000u, 16);
}

} // namespace

QString DescreverErroSistema(int codigo)
{
    // The phrases carry no final period, since Falhar places them at the end of its sentence and
    // adds it.
    switch (codigo) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return u"o disco está cheio (não há espaço livre)"_s;
    case EFBIG: return u"o arquivo ultrapassa o tamanho máximo permitido"_s;
    case EACCES:
    case EPERM: return u"permissão negada"_s;
    case EROFS: return u"o disco só permite leitura"_s;
    case ENOENT: return u"a pasta ou o arquivo não existe"_s;
    case ENOTDIR: return u"parte do caminho não é uma pasta"_s;
    case EISDIR: return u"o caminho é uma pasta, não um arquivo"_s;
    case ENAMETOOLONG: return u"o nome do arquivo é longo demais"_s;
    case EIO: return u"erro de leitura ou gravação no disco"_s;
    case EMFILE:
    case ENFILE: return u"arquivos abertos demais no sistema"_s;
    case EBUSY: return u"o arquivo está em uso"_s;
    default: return u"erro do sistema %1 (%2)"_s.arg(codigo).arg(QString::fromLocal8Bit(std::strerror(codigo)));
    }
}

GravacaoAtomica::GravacaoAtomica(QString destino, QString descricao)
    : FDestino(std::move(destino)), FDescricao(std::move(descricao))
{
}

GravacaoAtomica::~GravacaoAtomica()
{
    Descartar();
}

void GravacaoAtomica::Falhar(int codigo)
{
    // The code arrives by value, so the system calls made while cleaning up may overwrite errno
    // without changing the reported cause.
    Descartar();
    throw FileSystemError(u"Não foi possível gravar "_s + FDescricao + u' ' + QDir::toNativeSeparators(FDestino) + u": "_s
                          + DescreverErroSistema(codigo) + u'.');
}

// Runs from both Falhar and the destructor. Each resource is marked as released, so a second call
// does nothing. The descriptor is closed first because Windows does not delete a file opened
// without sharing.
void GravacaoAtomica::Descartar() noexcept
{
    if (FDescritor >= 0)
        Fechar(FDescritor);
    FDescritor = -1;
    if (!FTemporario.isEmpty())
        Remover(FTemporario);
    FTemporario.clear();
    if (isOpen())
        QIODevice::close();
}

/// Creates (or links, for an anonymous file) a new temporary name beside the destination.
void GravacaoAtomica::CriarNomeTemporario()
{
    for (int tentativa = 0;; ++tentativa) {
        const QString nome = NomeTemporario(FDestino);
        const bool criado = FAnonimo ? Nomear(FDescritor, nome) : (FDescritor = AbrirExclusivo(nome)) >= 0;
        if (criado) {
            FTemporario = nome;
            return;
        }
        // Only a name clash is worth another try; the counter starts at 0, so the 17th clash in a
        // row gives up.
        if (errno != EEXIST || tentativa == 16)
            Falhar(errno);
    }
}

void GravacaoAtomica::Abrir()
{
    // Checked early, since the final rename would otherwise fail only after all the data had been
    // written.
    if (QFileInfo(FDestino).isDir())
        Falhar(EISDIR);
    FDescritor = AbrirAnonimo(QFileInfo(FDestino).absolutePath());
    FAnonimo = FDescritor >= 0;
    if (!FAnonimo) {
        // These codes mean that nameless files are unsupported; a kernel that does not know
        // O_TMPFILE can answer EISDIR. Other causes, such as a missing folder, would defeat a
        // named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Falhar(errno);
        CriarNomeTemporario();
    }
    CopiarPermissoes(FDescritor, FDestino);
    FErro = 0;
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 GravacaoAtomica::writeData(const char* dados, qint64 tamanho)
{
    // After a failure nothing more is accepted, so later bytes cannot follow a gap.
    if (FErro != 0 || FDescritor < 0)
        return -1;
    qint64 gravado = 0;
    while (gravado < tamanho) {
        // A call may take only part of the data; the loop resumes after the bytes accepted and
        // repeats a call interrupted by a signal.
        const long long n = GravarBloco(FDescritor, dados + gravado, tamanho - gravado);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FErro = n < 0 ? errno : ENOSPC;  // a write that makes no progress: nothing more fits
            return -1;
        }
        gravado += n;
    }
    return gravado;
}

void GravacaoAtomica::VerificarGravacao()
{
    if (FErro != 0)
        Falhar(FErro);
}

void GravacaoAtomica::Confirmar()
{
    // Reached when Abrir was not called, or when the file was already confirmed or discarded.
    if (FDescritor < 0)
        Falhar(EBADF);
    if (FErro != 0)
        Falhar(FErro);
    // Must precede the rename: otherwise a power loss could leave the destination's name on data
    // that never reached the disk.
    if (!Sincronizar(FDescritor))
        Falhar(errno);
    // Needs the descriptor still open, because an anonymous file is named through it and vanishes
    // once closed.
    if (FAnonimo)
        CriarNomeTemporario();
    const int fd = FDescritor;
    // Cleared before closing, so that Falhar does not close the same number again if Fechar fails;
    // by then it could belong to another file.
    FDescritor = -1;
    if (!Fechar(fd))
        Falhar(errno);
    if (!Substituir(FTemporario, FDestino))
        Falhar(errno);
    // The temporary name no longer exists; forgetting it leaves the destructor nothing to remove.
    FTemporario.clear();
    QIODevice::close();
    SincronizarPasta(QFileInfo(FDestino).absolutePath());
}

void GravarArquivoAtomico(const QString& destino, QByteArrayView bytes, const QString& descricao)
{
    GravacaoAtomica arquivo(destino, descricao);
    arquivo.Abrir();
    // The result can be ignored: writeData keeps the error in FErro and Confirmar throws it.
    arquivo.write(bytes.data(), bytes.size());
    arquivo.Confirmar();
}

} // namespace tcero
