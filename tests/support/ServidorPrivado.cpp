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
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Endereco(0);
    socklen_t n = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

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
    return f.open(QIODevice::Append) && f.write(texto) == texto.size();
}

} // namespace

ServidorPrivado::ServidorPrivado()
{
    if (::geteuid() != 0)
        FMotivo = QStringLiteral("o servidor próprio do teste exige root");
    else if (!QFile::exists(QString::fromLatin1(kServidor)) || !QFile::exists(QString::fromLatin1(kRaizInstalada)))
        FMotivo = QStringLiteral("servidor Firebird não instalado");
    else if (!FDir.isValid())
        FFalha = QStringLiteral("sem pasta temporária");
    else
        Preparar();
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
    const auto falha = [this](const QString& passo) {
        FFalha = QStringLiteral("servidor próprio do teste: ") + passo;
        return false;
    };
    namespace fs = std::filesystem;
    std::error_code erro;
    const fs::path raiz(FDir.path().toStdString());
    for (const fs::directory_entry& e : fs::directory_iterator(kRaizInstalada, erro)) {
        if (e.path().filename() == "include")
            continue;  // headers only, and a link to the whole system include folder
        fs::copy(e.path(), raiz / e.path().filename(), fs::copy_options::recursive, erro);
        if (erro)
            return falha(QStringLiteral("cópia de %1: %2").arg(QString::fromStdString(e.path().string()), QString::fromStdString(erro.message())));
    }
    fs::create_directory(raiz / "lock", erro);
    fs::copy_file(kSegurancaInstalada, raiz / "security3.fdb", fs::copy_options::overwrite_existing, erro);
    if (erro)
        return falha(QStringLiteral("cópia da base de segurança: ") + QString::fromStdString(erro.message()));
    FPorta = PortaLivre();
    const QString pasta = FDir.path() + QLatin1Char('/');
    if (FPorta == 0
        || !Anexar(pasta + QStringLiteral("firebird.conf"), "\nRemoteServicePort = " + QByteArray::number(FPorta)
                       + "\nSecurityDatabase = " + QFile::encodeName(pasta) + "security3.fdb\n"))
        return falha(QStringLiteral("configuração"));
    // Only now does this folder's engine use the copy as its security database.
    if (const QString saida = CriarUsuario(); !saida.isNull())
        return falha(QStringLiteral("criação do usuário: ") + saida);
    return true;
}

QProcessEnvironment ServidorPrivado::Ambiente() const
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FIREBIRD"), FDir.path());
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), FDir.path() + QStringLiteral("/lock"));
    return ambiente;
}

QString ServidorPrivado::CriarUsuario()
{
    // The copy of the security database is written once more with the engine of this folder, as
    // the shared server's is prepared: the test user exists and the copy is consistent.
    QProcess isql;
    isql.setProcessEnvironment(Ambiente());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           FDir.path() + QStringLiteral("/security3.fdb")});
    if (!isql.waitForStarted(10000))
        return QStringLiteral("isql-fb não iniciou");
    const QByteArray usuario = qEnvironmentVariableIsEmpty("TCERO_DB_USER") ? QByteArray("NVXVORB8") : qgetenv("TCERO_DB_USER");
    QByteArray senha = qEnvironmentVariableIsEmpty("TCERO_DB_PASSWORD") ? QByteArray("tiwd") : qgetenv("TCERO_DB_PASSWORD");
    senha.replace('\'', "''");
    isql.write("SET BAIL ON;\nCREATE OR ALTER USER " + usuario + " PASSWORD '" + senha + "';\nGRANT CREATE DATABASE TO USER " + usuario
               + ";\nCOMMIT;\n");
    isql.closeWriteChannel();
    if (!isql.waitForFinished(180000))
        return QStringLiteral("isql-fb não terminou");
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        return QString::fromLocal8Bit(isql.readAll());
    return {};
}

bool ServidorPrivado::Iniciar()
{
    if (!disponivel() || !FFalha.isEmpty())
        return false;
    FProcesso.setProcessEnvironment(Ambiente());
    FProcesso.setProcessChannelMode(QProcess::MergedChannels);
    FProcesso.start(QString::fromLatin1(kServidor), {});
    if (!FProcesso.waitForStarted(10000))
        return false;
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
    FProcesso.kill();
    FProcesso.waitForFinished(10000);
}

} // namespace tcero::teste
