#include "db/fb_cliente.h"

#include "format/win1252.h"

#include <QLibrary>
#include <QMutex>

#include <map>
#include <memory>

namespace tcero::fb {

namespace {

/// Library file to load for the configured name. The Windows client names map to this
/// platform's client; any other name is used as it stands.
QString NomeDaBiblioteca(const QString& configurado)
{
    const QString nome = configurado.trimmed();
#ifdef Q_OS_WIN
    return nome.isEmpty() ? QStringLiteral("fbclient.dll") : nome;
#else
    if (nome.isEmpty() || nome.compare(QStringLiteral("fbclient.dll"), Qt::CaseInsensitive) == 0
        || nome.compare(QStringLiteral("gds32.dll"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libfbclient.so.2");
    return nome;
#endif
}

QString TextoDoStatus(const QByteArray& bytes)
{
    return EhUtf8Valido(bytes) ? QString::fromUtf8(bytes) : DeWin1252(bytes);
}

} // namespace

Cliente& Cliente::Carregar(const QString& nomeConfigurado)
{
    // Loaded libraries live for the whole process: the client cannot be unloaded safely while
    // any attachment made through it may exist.
    static QMutex trava;
    static std::map<QString, std::unique_ptr<Cliente>> carregados;
    const QMutexLocker bloqueio(&trava);

    const QString nome = NomeDaBiblioteca(nomeConfigurado);
    if (auto it = carregados.find(nome); it != carregados.end())
        return *it->second;

    auto biblioteca = std::make_unique<QLibrary>(nome);
    using MasterFn = Firebird::IMaster* (*)();
    auto obterMaster = reinterpret_cast<MasterFn>(biblioteca->resolve("fb_get_master_interface"));
    if (!obterMaster)
        throw ClientLibraryError(QStringLiteral("Biblioteca cliente do Firebird não encontrada: %1 (%2)")
                                     .arg(nome, biblioteca->errorString()));

    std::unique_ptr<Cliente> cliente(new Cliente);
    cliente->FMaster = obterMaster();
    cliente->FUtil = cliente->FMaster->getUtilInterface();
    cliente->FProvider = cliente->FMaster->getDispatcher();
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
    for (const intptr_t* p = vetor; p && *p != isc_arg_end;) {
        const intptr_t tipo = *p++;
        if (tipo == isc_arg_gds)
            codigos.push_back(static_cast<std::int64_t>(*p++));
        else if (tipo == isc_arg_unix || tipo == isc_arg_win32) {
            if (codigoSistema == 0)
                codigoSistema = static_cast<int>(*p);
            ++p;
        } else if (tipo == isc_arg_cstring)
            p += 2;
        else
            ++p;
    }

    char texto[4096] = {};
    FUtil->formatStatus(texto, sizeof texto - 1, status);
    char estado[6] = {};
    if (FSqlstate)
        FSqlstate(estado, vetor);
    const int sqlcode = FSqlcode ? static_cast<int>(FSqlcode(vetor)) : 0;
    return DatabaseError(TextoDoStatus(QByteArray(texto)).trimmed(), std::move(codigos), sqlcode,
                         QString::fromLatin1(estado, static_cast<qsizetype>(qstrnlen(estado, sizeof estado))), codigoSistema);
}

} // namespace tcero::fb
