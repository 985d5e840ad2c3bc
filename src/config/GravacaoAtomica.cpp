#include "config/GravacaoAtomica.h"

#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// The few system calls the writer needs, one version per host.
#ifdef Q_OS_WIN

const wchar_t* Largo(const QString& texto) { return reinterpret_cast<const wchar_t*>(texto.utf16()); }

/// The errno that says what a Windows error code says (the messages are made from errno).
int ErroPosix(DWORD codigo)
{
    switch (codigo) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EACCES;
    }
}

/// The temporary file is opened without any sharing, FILE_SHARE_DELETE included, and stays open
/// until it has its final name: meanwhile no other process (nor another handle of this one) can
/// open, move or delete it; DeleteFile fails with a sharing violation. That is how the cleanup of
/// abandoned temporary files tells a live one. DELETE access lets the writer move the file into
/// place through this handle (FecharESubstituir).
int AbrirExclusivo(const QString& caminho)
{
    const HANDLE h = CreateFileW(Largo(caminho), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ErroPosix(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileW(Largo(caminho));
        errno = EMFILE;
    }
    return fd;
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
void Remover(const QString& caminho) { DeleteFileW(Largo(caminho)); }
void CopiarPermissoes(int, const QString&) {}

/// Nothing to lock: the open handle, which shares nothing, protects the file.
int Travar(int)
{
    errno = ENOLCK;
    return -1;
}
bool AindaNaPasta(int) { return true; }

/// Moves the open file into place through its own handle, then closes it: the file is never
/// closed under its temporary name, where another process could take it for abandoned.
bool FecharESubstituir(int fd, const QString&, const QString& destino)
{
    const std::wstring nome = QDir::toNativeSeparators(QFileInfo(destino).absoluteFilePath()).toStdWString();
    std::vector<char> bloco(sizeof(FILE_RENAME_INFO) + nome.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bloco.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nome.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, nome.data(), info->FileNameLength);
    const bool movido = SetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), FileRenameInfo, info,
                                                   static_cast<DWORD>(bloco.size()));
    const int erro = movido ? 0 : ErroPosix(GetLastError());
    const bool fechado = Fechar(fd);
    if (!movido)
        errno = erro;
    return movido && fechado;
}

/// A live temporary file is open without sharing (AbrirExclusivo), so deleting it fails.
bool RemoverSeAbandonado(const QString& caminho) { return DeleteFileW(Largo(caminho)) != 0; }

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

/// Locks the temporary file for its writer with flock, whose lock belongs to the open file: any
/// other open of it, in this process or another, cannot take the lock while the writer holds it.
/// Returns a second descriptor that keeps the lock after the writing descriptor is closed; -1 with
/// errno EWOULDBLOCK when another open holds the lock, -1 with another errno when the file system
/// has no such locks (the cleanup can then take none either, and leaves every file alone).
int Travar(int fd)
{
    int resultado;
    do
        resultado = ::flock(fd, LOCK_EX | LOCK_NB);
    while (resultado != 0 && errno == EINTR);
    return resultado == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
}

/// Whether the file still has a name (a cleanup did not remove it).
bool AindaNaPasta(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

/// Closes the writing descriptor (its errors count: some file systems report them there) and
/// renames the file into place; the lock, held by the second descriptor, lasts until then.
bool FecharESubstituir(int fd, const QString& temporario, const QString& destino)
{
    // rename() replaces a symbolic link itself, never its target.
    return Fechar(fd) && ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) == 0;
}

/// A descriptor closed when it goes out of scope.
struct Descritor {
    int fd;
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Removes the file only when this process can take its lock at once: a writer at work holds it.
/// The name must still lead to the file locked (a writer that finished moved that file away).
bool RemoverSeAbandonado(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    const Descritor arquivo{::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
    struct stat aberto {};
    struct stat naPasta {};
    if (arquivo.fd < 0 || ::fstat(arquivo.fd, &aberto) != 0 || !S_ISREG(aberto.st_mode))
        return false;
    if (::flock(arquivo.fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    if (::lstat(nome.constData(), &naPasta) != 0 || naPasta.st_dev != aberto.st_dev || naPasta.st_ino != aberto.st_ino)
        return false;
    return ::unlink(nome.constData()) == 0;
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

/// Whether `nome` is one NomeTemporario gives: a dot, a file name, ".tmp-" and 1 to 6 hex digits.
bool NomeDeTemporario(const QString& nome)
{
    static const QRegularExpression padrao(u"^\\..+\\.tmp-[0-9a-f]{1,6}$"_s, QRegularExpression::DotMatchesEverythingOption);
    return padrao.match(nome).hasMatch();
}

std::atomic<bool>& TemporarioAnonimoPermitido()
{
    static std::atomic<bool> permitido{true};
    return permitido;
}

int AbrirAnonimoSePermitido(const QString& pasta)
{
    if (TemporarioAnonimoPermitido())
        return AbrirAnonimo(pasta);
    errno = EOPNOTSUPP;
    return -1;
}

} // namespace

int RemoverTemporariosAbandonados(const QString& pasta)
{
    const QDir dir(pasta);
    int removidos = 0;
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (NomeDeTemporario(nome) && RemoverSeAbandonado(dir.filePath(nome)))
            ++removidos;
    return removidos;
}

void DefinirTemporarioAnonimo(bool permitido)
{
    TemporarioAnonimoPermitido() = permitido;
}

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

void GravacaoAtomica::Descartar() noexcept
{
    if (FDescritor >= 0)
        Fechar(FDescritor);
    FDescritor = -1;
    if (!FTemporario.isEmpty())
        Remover(FTemporario);
    FTemporario.clear();
    LiberarTrava();  // after the removal, so no cleanup takes the file for abandoned before it
    if (isOpen())
        QIODevice::close();
}

void GravacaoAtomica::LiberarTrava() noexcept
{
    if (FTrava >= 0)
        Fechar(FTrava);
    FTrava = -1;
}

bool GravacaoAtomica::CriarTravado(const QString& nome)
{
    FDescritor = AbrirExclusivo(nome);
    if (FDescritor < 0)
        return false;
    FTrava = Travar(FDescritor);
    // Between the creation and the lock a cleanup may have taken the new file for abandoned: it
    // holds the lock then, or has already removed the name. The writer moves on to another name.
    if ((FTrava < 0 && errno == EWOULDBLOCK) || !AindaNaPasta(FDescritor)) {
        LiberarTrava();
        Fechar(std::exchange(FDescritor, -1));
        errno = EEXIST;
        return false;
    }
    return true;
}

/// Creates (or links, for an anonymous file) a new temporary name beside the destination.
void GravacaoAtomica::CriarNomeTemporario()
{
    for (int tentativa = 0;; ++tentativa) {
        const QString nome = NomeTemporario(FDestino);
        const bool criado = FAnonimo ? Nomear(FDescritor, nome) : CriarTravado(nome);
        if (criado) {
            FTemporario = nome;
            return;
        }
        if (errno != EEXIST || tentativa == 16)
            Falhar(errno);
    }
}

void GravacaoAtomica::Abrir()
{
    if (QFileInfo(FDestino).isDir())
        Falhar(EISDIR);
    FDescritor = AbrirAnonimoSePermitido(QFileInfo(FDestino).absolutePath());
    FAnonimo = FDescritor >= 0;
    if (FAnonimo) {
        // Locked from the start: the name it gets just before the rename is never taken for an
        // abandoned file's.
        FTrava = Travar(FDescritor);
    } else {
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
    if (FDescritor < 0)
        Falhar(EBADF);
    if (FErro != 0)
        Falhar(FErro);
    if (!Sincronizar(FDescritor))
        Falhar(errno);
    if (FAnonimo)
        CriarNomeTemporario();
    if (!FecharESubstituir(std::exchange(FDescritor, -1), FTemporario, FDestino))
        Falhar(errno);
    FTemporario.clear();
    LiberarTrava();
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
