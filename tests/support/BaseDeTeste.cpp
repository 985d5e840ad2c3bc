/*
 * Creates the year and catalogue databases in a folder and hands out the paths, parameters and
 * connections that reach them. BaseDeTeste owns a temporary folder, has CriarBancosDeTeste fill it
 * and then makes it the program folder until its destructor sets an empty one. Paths are built
 * from that folder and FAno; LocalDoBanco turns them into connection locations, and the
 * connections opened here take their parameters from ParametrosDeTeste.
 */
#include "support/BaseDeTeste.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "support/ScriptSql.h"

#include <QDir>
#include <QProcess>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace tcero::teste {

namespace {


} // namespace

QString CaminhoNoServidor(const QString& caminho)
{
#ifdef Q_OS_WIN
    // Wine's kernel32 tells the Unix name of a Windows path; a real Windows has no such function.
    using UnixDoWine = char* (__cdecl*)(const wchar_t*);
    // Looked up once per process; when the function is absent the pointer is null and the path is
    // returned unchanged.
    static const auto unixDoWine = reinterpret_cast<UnixDoWine>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixDoWine) {
        const QString nativo = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()));
        if (char* unix = unixDoWine(reinterpret_cast<const wchar_t*>(nativo.utf16()))) {
            QString resultado = QString::fromUtf8(unix);
            // Wine allocates the returned name on the process heap and leaves it to the caller to
            // free, which is done once the text is copied into resultado.
            HeapFree(GetProcessHeap(), 0, unix);
            // cleanPath drops a trailing separator, so it is put back for callers that pass a
            // folder, such as the VORB_8/ entry written to VORB.INI.
            if (caminho.endsWith(u'/') || caminho.endsWith(u'\\'))
                resultado += u'/';
            return resultado;
        }
    }
#endif
    return caminho;
}

QString ServidorDosTestes()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("TCERO_FB_SERVIDOR");
#else
    return {};
#endif
}

QString LocalDoBanco(const QString& arquivo)
{
    const QString servidor = ServidorDosTestes();
    // With server "localhost/3050" and file "/tmp/a.fdb" the result is
    // "localhost/3050:/tmp/a.fdb".
    return servidor.isEmpty() ? arquivo : servidor + u':' + CaminhoNoServidor(arquivo);
}

ParametrosConexao ParametrosDeTeste(const QString& arquivo, bool aparaChar)
{
    ParametrosConexao p;
    p.local = LocalDoBanco(arquivo);
    p.usuario = QStringLiteral("NVXVORB8");
    p.senha = QStringLiteral("tiwd");
    p.aparaChar = aparaChar;
    return p;
}

#ifndef Q_OS_WIN
void CriarBancosDeTeste(const QString& pasta, int ano)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(TCERO_SOURCE_DIR "/scripts/create-databases"), pasta, QString::number(ano)});
    // The order matters: exit status and code mean something only after waitForFinished succeeds,
    // which it does not on a timeout or when bash fails to start. The merged output goes into the
    // exception text.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("create-databases falhou: " + script.readAll().toStdString());
}
#else
void CriarBancosDeTeste(const QString& pasta, int ano)
{
    if (ServidorDosTestes().isEmpty())
        throw std::runtime_error("TCERO_FB_SERVIDOR não definido: os testes do Windows usam o servidor de teste");
    const QString raiz = QDir(pasta).absolutePath() + u'/';
    // Makes the parent folder, creates one database without a role and runs its scripts in list
    // order over the connection that created it. A DatabaseError becomes a std::runtime_error
    // naming the location, as the header promises callers.
    const auto criar = [](const QString& arquivo, const QStringList& scripts) {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        ParametrosConexao p = ParametrosDeTeste(arquivo);
        p.papel.clear();
        try {
            FbConexao banco = FbConexao::CriarBanco(p);
            for (const QString& s : scripts)
                ExecutarScript(banco, LerScriptSql(s));
        } catch (const DatabaseError& e) {
            throw std::runtime_error((u"não foi possível criar "_s + p.local + u": "_s + e.mensagem()).toStdString());
        }
    };
    criar(raiz + QStringLiteral("VORB_8/ARQ%1/VORB%1.FDB").arg(ano), {QStringLiteral("vorb_ano.sql")});
    criar(raiz + QStringLiteral("VORB_8/TABDEF/TCE_PCASP.FDB"), {QStringLiteral("tce_pcasp.sql"), QStringLiteral("tce_pcasp_estados.sql")});
    // The workstation reaches the databases through the server, by the server's path; its own
    // folders (output, copies of the log) stay on this machine.
    QFile ini(raiz + QStringLiteral("VORB.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("não foi possível gravar o VORB.INI do teste");
    // The multi-argument arg() fills all the places in one pass, so a "%1" inside a path is not
    // substituted again. Caminho_Base_Dados carries the server's name for the folder,
    // Diretorio_Servidor this machine's name for the same one.
    ini.write(QStringLiteral("[VORB]\r\nAno=%1\r\nServidor=%2\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%3\r\n"
                             "Diretorio_Servidor=%4\r\n")
                  .arg(QString::number(ano), ServidorDosTestes(), CaminhoNoServidor(raiz + QStringLiteral("VORB_8/")),
                       QDir::toNativeSeparators(raiz + QStringLiteral("VORB_8/")))
                  .toLocal8Bit());
}
#endif

// The program folder changes last, so a failed creation leaves it as it was. The destructor does
// not run after a throw here, but FDir is already built and still removes its folder.
BaseDeTeste::BaseDeTeste(int ano)
    : FAno(ano)
{
    if (!FDir.isValid())
        throw std::runtime_error("sem pasta temporária");
    CriarBancosDeTeste(FDir.path(), ano);
    DefinirPastaPrograma(pasta());
}

QString BaseDeTeste::localAno() const
{
    return LocalDoBanco(arquivoAno());
}

QString BaseDeTeste::localCatalogo() const
{
    return LocalDoBanco(arquivoCatalogo());
}

// This body runs before FDir is destroyed, so the program folder stops pointing at the temporary
// folder before that is deleted.
BaseDeTeste::~BaseDeTeste()
{
    DefinirPastaPrograma(QString());
}

QString BaseDeTeste::pasta() const
{
    return FDir.path() + QLatin1Char('/');
}

QString BaseDeTeste::arquivoAno() const
{
    // Both places take the year: 2024 gives VORB_8/ARQ2024/VORB2024.FDB, which must match the path
    // CriarBancosDeTeste creates.
    return pasta() + QStringLiteral("VORB_8/ARQ%1/VORB%1.FDB").arg(FAno);
}

QString BaseDeTeste::arquivoCatalogo() const
{
    return pasta() + QStringLiteral("VORB_8/TABDEF/TCE_PCASP.FDB");
}

ParametrosConexao BaseDeTeste::ParametrosAno(bool aparaChar) const
{
    return ParametrosDeTeste(arquivoAno(), aparaChar);
}

// Each call makes a new connection object, which belongs to the caller.
FbConexao BaseDeTeste::Ano(bool aparaChar) const
{
    return FbConexao(ParametrosAno(aparaChar));
}

FbConexao BaseDeTeste::Catalogo() const
{
    return FbConexao(ParametrosDeTeste(arquivoCatalogo(), false));
}

void BaseDeTeste::DefinirChave(const QString& chave, const QString& valor) const
{
    TIniFile(arquivoIni()).WriteString(QStringLiteral("VORB"), chave, valor);
}

} // namespace tcero::teste
