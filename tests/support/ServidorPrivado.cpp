/*
 * Runs a private Firebird server from a copy of the installed folder, so that a test can kill and
 * restart it. The constructor checks the requirements and lets Preparar copy the files, choose a
 * port and write the configuration; a failure there leaves a reason in FMotivo, and Iniciar then
 * refuses to run. Iniciar and Parar can alternate, since the folder and port are fixed once and
 * endereco() stays the same across restarts.
 */
#include "support/ServidorPrivado.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace tcero::teste {

namespace {

const char* const kRaizInstalada = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const kSegurancaInstalada = "/var/lib/firebird/3.0/system/security3.fdb";
const char* const kServidor = "/usr/sbin/firebird";

// Port and address are stored in network byte order; the loopback address keeps the traffic on
// this machine.
sockaddr_in Endereco(quint16 porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

/// A port of 127.0.0.1 that nobody listens on now (the system picks it).
quint16 PortaLivre()
{
    // Binding to port 0 makes the system choose a port, and getsockname() reads it back. A result
    // of 0 means failure, which Preparar checks.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Endereco(0);
    socklen_t n = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

// A successful connection is the sign that the server is listening; it is closed at once, with no
// data sent.
bool Escuta(quint16 porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Endereco(porta);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool Anexar(const QString& arquivo, const QByteArray& texto)
{
    QFile f(arquivo);
    // Append mode creates a missing file and otherwise keeps its content, so the copied
    // firebird.conf retains its settings.
    return f.open(QIODevice::Append) && f.write(texto) == texto.size();
}

} // namespace

ServidorPrivado::ServidorPrivado()
{
    // The first unmet requirement gives the reason. Preparar comes last, so nothing is copied
    // without root or an installed server.
    if (::geteuid() != 0)
        FMotivo = QStringLiteral("o servidor próprio do teste exige root");
    else if (!QFile::exists(QString::fromLatin1(kServidor)) || !QFile::exists(QString::fromLatin1(kRaizInstalada)))
        FMotivo = QStringLiteral("servidor Firebird não instalado");
    else if (!FDir.isValid() || !Preparar())
        FMotivo = QStringLiteral("não foi possível preparar a pasta do servidor próprio");
}

ServidorPrivado::~ServidorPrivado()
{
    Parar();
}

QString ServidorPrivado::endereco() const
{
    return QStringLiteral("127.0.0.1/%1").arg(FPorta);
}

bool ServidorPrivado::Preparar()
{
    namespace fs = std::filesystem;
    std::error_code erro;
    const fs::path raiz(FDir.path().toStdString());
    for (const fs::directory_entry& e : fs::directory_iterator(kRaizInstalada, erro)) {
        if (e.path().filename() == "include")
            continue;  // headers only, and a link to the whole system include folder
        // With no symlink option set, the copy follows links, so the configuration files become
        // real files and appending to them leaves the installed ones untouched.
        fs::copy(e.path(), raiz / e.path().filename(), fs::copy_options::recursive, erro);
        if (erro)
            return false;
    }
    fs::copy_file(kSegurancaInstalada, raiz / "security3.fdb", fs::copy_options::overwrite_existing, erro);
    if (erro)
        return false;
    FPorta = PortaLivre();
    const QString pasta = FDir.path() + QLatin1Char('/');
    // Drops the copied database list, so that the append below starts a new file holding just the
    // security database entry.
    fs::remove(raiz / "databases.conf", erro);
    // Its own copy of the security database: the installed one is held by the shared server, and
    // a second server opening it is refused ("Database already opened with engine instance").
    return FPorta != 0
        && Anexar(pasta + QStringLiteral("firebird.conf"), "\nRemoteServicePort = " + QByteArray::number(FPorta) + "\nSecurityDatabase = "
                      + QFile::encodeName(pasta) + "security3.fdb\n")
        && Anexar(pasta + QStringLiteral("databases.conf"),
                  "security.db = " + QFile::encodeName(pasta) + "security3.fdb\n{\n    RemoteAccess = false\n}\n");
}

bool ServidorPrivado::Iniciar()
{
    if (!disponivel())
        return false;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Firebird takes its root folder from this variable, which makes the installed program use the
    // copied configuration.
    ambiente.insert(QStringLiteral("FIREBIRD"), FDir.path());
    FProcesso.setProcessEnvironment(ambiente);
    FProcesso.setProcessChannelMode(QProcess::MergedChannels);
    FProcesso.start(QString::fromLatin1(kServidor), {});
    if (!FProcesso.waitForStarted(10000))
        return false;
    // A started process does not accept connections yet, so the port is tried 100 times, 100 ms
    // apart, for about 10 s of waiting.
    for (int i = 0; i < 100; ++i) {
        if (Escuta(FPorta))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void ServidorPrivado::Parar()
{
    if (FProcesso.state() == QProcess::NotRunning)
        return;
    // kill() gives the server no chance to shut down in order, as in a crash. Waiting for its end
    // lets a following Iniciar reuse the same process object and port.
    FProcesso.kill();
    FProcesso.waitForFinished(10000);
}

} // namespace tcero::teste
