#pragma once
// A TCP relay of the test's own (tcero-proxy-tcp, a process) between the program and the test's
// Firebird server. Stopping it (SIGSTOP) makes the server stop answering the way a frozen server,
// proxy or network does: the connections stay open and nothing comes back. Needs the relay's path
// in TCERO_PROXY_TCP (a compile definition of the test).

#include <QProcess>
#include <QString>

namespace tcero::teste {

class ProxyTcp {
public:
    /// Starts the relay to `destino` ("host/port" or "host", the way TCERO_FB_SERVIDOR names the
    /// server) and waits until it listens.
    explicit ProxyTcp(const QString& destino);
    /// Lets it go on and ends it.
    ~ProxyTcp();
    ProxyTcp(const ProxyTcp&) = delete;
    ProxyTcp& operator=(const ProxyTcp&) = delete;

    /// Whether it listens; otherwise falha() says why.
    bool ativo() const { return FPorta != 0; }
    const QString& falha() const { return FFalha; }
    /// "127.0.0.1/PORT": the server as reached through the relay.
    QString endereco() const;

    /// SIGSTOP: from now on nothing passes, either way.
    void Suspender();
    /// SIGCONT.
    void Retomar();

private:
    QProcess FProcesso;
    quint16 FPorta = 0;
    QString FFalha;
    bool FSuspenso = false;
};

} // namespace tcero::teste
