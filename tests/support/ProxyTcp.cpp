#include "support/ProxyTcp.h"

#include <QFile>
#include <QStringList>
#include <QThread>

#include <csignal>

namespace tcero::teste {

namespace {

/// Whether the process is stopped by a signal (state "T" in /proc/PID/stat).
bool Parado(qint64 pid)
{
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = estado.readAll();
    const qsizetype fim = linha.lastIndexOf(')');  // the name in parentheses may hold spaces
    return fim >= 0 && linha.mid(fim + 1).trimmed().startsWith('T');
}

} // namespace

ProxyTcp::ProxyTcp(const QString& destino)
{
    const QString host = destino.section(u'/', 0, 0);
    const QString porta = destino.contains(u'/') ? destino.section(u'/', 1, 1) : QStringLiteral("3050");
    FProcesso.start(QStringLiteral(TCERO_PROXY_TCP), {host, porta});
    if (!FProcesso.waitForStarted()) {
        FFalha = QStringLiteral("o relé não iniciou: ") + FProcesso.errorString();
        return;
    }
    while (!FProcesso.canReadLine() && FProcesso.waitForReadyRead(10000)) {
    }
    const QByteArray linha = FProcesso.readLine().trimmed();
    if (!linha.startsWith("PORTA ")) {
        FFalha = QStringLiteral("o relé não escutou: ") + QString::fromLocal8Bit(linha + FProcesso.readAllStandardError());
        return;
    }
    FPorta = static_cast<quint16>(linha.mid(6).toUShort());
}

ProxyTcp::~ProxyTcp()
{
    if (FProcesso.state() == QProcess::NotRunning)
        return;
    Retomar();
    FProcesso.kill();
    FProcesso.waitForFinished(30000);
}

QString ProxyTcp::endereco() const
{
    return QStringLiteral("127.0.0.1/%1").arg(FPorta);
}

void ProxyTcp::Suspender()
{
    const qint64 pid = FProcesso.processId();
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    FSuspenso = true;
    // The signal is delivered a moment later: the relay is stopped once its state says so.
    for (int i = 0; i < 500 && !Parado(pid); ++i)
        QThread::msleep(10);
}

void ProxyTcp::Retomar()
{
    if (FSuspenso)
        ::kill(static_cast<pid_t>(FProcesso.processId()), SIGCONT);
    FSuspenso = false;
}

} // namespace tcero::teste
