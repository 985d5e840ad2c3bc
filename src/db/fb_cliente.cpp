/*
 * Finds and loads the Firebird client library at run time and turns its failed statuses into
 * DatabaseError. Carregar normalises the configured name, walks the candidate files in order, and
 * keeps the first one that exports the master interface in a process-wide table guarded by a
 * mutex. The interfaces and the optional SQLCODE and SQLSTATE functions taken from that library
 * are what Erro later uses to read a status vector.
 */
#include "db/fb_cliente.h"

#include "config/ambiente.h"
#include "format/win1252.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QSettings>

#include <cerrno>
#include <map>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tcero::fb {

namespace {

/// The configured name, or the platform's client when it names none or a Windows client.
QString NomeDaBiblioteca(const QString& configurado)
{
    const QString nome = configurado.trimmed();
#ifdef Q_OS_WIN
    return nome.isEmpty() ? QStringLiteral("fbclient.dll") : nome;
#else
    // A configuration written for Windows therefore works here unchanged; other names, with or
    // without a folder, pass through as given.
    if (nome.isEmpty() || nome.compare(QStringLiteral("fbclient.dll"), Qt::CaseInsensitive) == 0
        || nome.compare(QStringLiteral("gds32.dll"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libfbclient.so.2");
    return nome;
#endif
}

/// Root folder of the default Firebird instance, as the Firebird installer records it; "" when
/// none is recorded (or off Windows).
QString RaizDoFirebirdInstalado()
{
#ifdef Q_OS_WIN
    const QSettings instancias(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances"),
        QSettings::NativeFormat);
    return instancias.value(QStringLiteral("DefaultInstance")).toString().trimmed();
#else
    return {};
#endif
}

/// A client in a folder of its own (the Firebird installation) needs the libraries beside it (its
/// C runtime, ICU): on Windows it is loaded first with that folder searched for them.
void PreCarregarComSuasDependencias(const QString& caminho)
{
#ifdef Q_OS_WIN
    if (QFileInfo(caminho).isAbsolute())
        LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(caminho).utf16()), nullptr,
                       LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    Q_UNUSED(caminho);
#endif
}

QString TextoDoStatus(const QByteArray& bytes)
{
    // The message bytes carry no mark of their encoding. Accented WIN1252 text is rarely valid
    // UTF-8, so testing for UTF-8 first tells the two apart; plain ASCII reads the same either
    // way.
    return EhUtf8Valido(bytes) ? QString::fromUtf8(bytes) : DeWin1252(bytes);
}

} // namespace

QStringList CandidatosDoCliente(const QString& nomeConfigurado, const QString& raizFirebird,
                                const QString& pastaPrograma)
{
    const QString nome = NomeDaBiblioteca(nomeConfigurado);
#ifdef Q_OS_WIN
    constexpr bool kProcurarEmPastas = true;
#else
    constexpr bool kProcurarEmPastas = false;
#endif
    // A name that already has a folder is the sole candidate, which also decides which of the two
    // error messages Carregar gives.
    if (!kProcurarEmPastas || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return {nome};
    QStringList candidatos;
    // The installation's own folder comes before its "bin" and before the program's folder, so a
    // client that matches the installed server wins over a copy lying elsewhere.
    if (!raizFirebird.isEmpty())
        candidatos << ComBarraFinal(raizFirebird) + nome << ComBarraFinal(raizFirebird) + QStringLiteral("bin\\") + nome;
    if (!pastaPrograma.isEmpty())
        candidatos << ComBarraFinal(pastaPrograma) + nome;
    candidatos << nome;
    return candidatos;
}

int ErrnoDoCodigoWindows(int codigo)
{
    // Several Windows codes share one errno: 53, an unreachable network path, becomes ENOENT just
    // as a missing file (2) does.
    switch (codigo) {
    case 2:    // ERROR_FILE_NOT_FOUND
    case 3:    // ERROR_PATH_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
    case 53:   // ERROR_BAD_NETPATH
    case 67:   // ERROR_BAD_NET_NAME
        return ENOENT;
    case 5:    // ERROR_ACCESS_DENIED
        return EACCES;
    case 32:   // ERROR_SHARING_VIOLATION
    case 33:   // ERROR_LOCK_VIOLATION
        return EBUSY;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
        return ENOSPC;
    case 19:   // ERROR_WRITE_PROTECT
        return EROFS;
    default:
        return EIO;
    }
}

Cliente& Cliente::Carregar(const QString& nomeConfigurado)
{
    // Loaded libraries live for the whole process: the client cannot be unloaded safely while
    // any attachment made through it may exist.
    static QMutex trava;
    // The entries are held by pointer and never erased, so a Cliente& handed out earlier stays
    // valid as more names are added.
    static std::map<QString, std::unique_ptr<Cliente>> carregados;
    // The lock is held through the whole search and load, so two threads asking for the same name
    // cannot both load it.
    const QMutexLocker bloqueio(&trava);

    // The table is keyed by the normalised name: off Windows, an empty name and "fbclient.dll" end
    // up sharing one entry.
    const QString nome = NomeDaBiblioteca(nomeConfigurado);
    if (auto it = carregados.find(nome); it != carregados.end())
        return *it->second;

    using MasterFn = Firebird::IMaster* (*)();
    std::unique_ptr<QLibrary> biblioteca;
    MasterFn obterMaster = nullptr;
    QString ultimoErro;
    const QStringList candidatos = CandidatosDoCliente(nome, RaizDoFirebirdInstalado(), PastaPrograma());
    for (const QString& candidato : candidatos) {
        // Candidates with a folder are skipped when the file is absent. The configured name itself
        // is always tried, because the system loader may find it in places this check cannot see.
        if (candidato != nome && !QFileInfo::exists(candidato))
            continue;
        PreCarregarComSuasDependencias(candidato);
        biblioteca = std::make_unique<QLibrary>(candidato);
        // resolve() loads the library when needed, so a null result means either that loading
        // failed or that the file lacks this entry point; in both cases the next candidate is
        // tried.
        obterMaster = reinterpret_cast<MasterFn>(biblioteca->resolve("fb_get_master_interface"));
        if (obterMaster)
            break;
        ultimoErro = biblioteca->errorString();
    }
    if (!obterMaster && candidatos.size() == 1)
        throw ClientLibraryError(QStringLiteral("Biblioteca cliente do Firebird não encontrada: %1 (%2)").arg(nome, ultimoErro));
    if (!obterMaster) {
        QStringList onde;
        // The bare name is reported as PATH, since the system's search handled it, while the other
        // candidates appear as full paths.
        for (const QString& candidato : candidatos)
            onde << (candidato == nome && candidatos.size() > 1 ? QStringLiteral("PATH")
                                                                : QDir::toNativeSeparators(candidato));
        throw ClientLibraryError(QStringLiteral("Biblioteca cliente do Firebird não encontrada: %1 (procurada em: %2; %3)")
                                     .arg(nome, onde.join(QStringLiteral(", ")), ultimoErro));
    }

    // The constructor is private, so std::make_unique could not create the object.
    std::unique_ptr<Cliente> cliente(new Cliente);
    cliente->FMaster = obterMaster();
    cliente->FUtil = cliente->FMaster->getUtilInterface();
    cliente->FProvider = cliente->FMaster->getDispatcher();
    // Both functions are optional: when a client does not export them the pointers stay null, and
    // Erro falls back to SQLCODE 0 and an empty SQLSTATE.
    cliente->FSqlcode = reinterpret_cast<SqlcodeFn>(biblioteca->resolve("isc_sqlcode"));
    cliente->FSqlstate = reinterpret_cast<SqlstateFn>(biblioteca->resolve("fb_sqlstate"));
    biblioteca.release();  // stays loaded on purpose
    return *carregados.emplace(nome, std::move(cliente)).first->second;
}

DatabaseError Cliente::Erro(Firebird::IStatus* status) const
{
    const intptr_t* vetor = status->getErrors();
    std::vector<std::int64_t> codigos;
    int codigoSistema = 0;
    // The status vector is a run of tagged entries closed by isc_arg_end. Each tag is followed by
    // one value, except isc_arg_cstring, which is followed by a length and a pointer; skipping the
    // wrong number of slots would make a value be read as a tag.
    for (const intptr_t* p = vetor; p && *p != isc_arg_end;) {
        const intptr_t tipo = *p++;
        if (tipo == isc_arg_gds)
            codigos.push_back(static_cast<std::int64_t>(*p++));
        else if (tipo == isc_arg_unix || tipo == isc_arg_win32) {
            // The first system error is kept, and later ones are stepped over.
            if (codigoSistema == 0)
                codigoSistema = tipo == isc_arg_win32 ? ErrnoDoCodigoWindows(static_cast<int>(*p)) : static_cast<int>(*p);
            ++p;
        } else if (tipo == isc_arg_cstring)
            p += 2;
        else
            ++p;
    }

    char texto[4096] = {};
    FUtil->formatStatus(texto, sizeof texto - 1, status);
    // Five SQLSTATE characters and the terminating zero.
    char estado[6] = {};
    if (FSqlstate)
        FSqlstate(estado, vetor);
    const int sqlcode = FSqlcode ? static_cast<int>(FSqlcode(vetor)) : 0;
    return DatabaseError(TextoDoStatus(QByteArray(texto)).trimmed(), std::move(codigos), sqlcode,
                         QString::fromLatin1(estado, static_cast<qsizetype>(qstrnlen(estado, sizeof estado))), codigoSistema);
}

} // namespace tcero::fb
