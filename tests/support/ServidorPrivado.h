#pragma once
// A Firebird server of the test's own, on a free port of 127.0.0.1, that the test can stop (as a
// crash or a network loss does: the process is killed) and start again, without disturbing the
// server other tests share. It runs from a copy of the installed server's folder with its own
// configuration, lock folder and security database (the test user is created there). A database
// the test prepared without a server must be closed before this server opens it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tcero::teste {

class ServidorPrivado {
public:
    ServidorPrivado();
    ~ServidorPrivado();
    ServidorPrivado(const ServidorPrivado&) = delete;
    ServidorPrivado& operator=(const ServidorPrivado&) = delete;

    /// Whether this machine can run one (root, the server installed); otherwise why not.
    bool disponivel() const { return FMotivo.isEmpty(); }
    const QString& motivo() const { return FMotivo; }
    /// Why preparing or starting it failed on a machine that can run one ("" when it did not).
    const QString& falha() const { return FFalha; }

    /// "127.0.0.1/PORT", for the "Servidor" key.
    QString endereco() const;

    /// Starts the server and waits until it accepts connections. False when it did not.
    bool Iniciar();
    /// Kills the server at once; its open attachments are lost.
    void Parar();

private:
    bool Preparar();
    /// Null when the user was written; otherwise what went wrong.
    QString CriarUsuario();
    QProcessEnvironment Ambiente() const;
    QTemporaryDir FDir;
    quint16 FPorta = 0;
    QProcess FProcesso;
    QString FMotivo;
    QString FFalha;
};

} // namespace tcero::teste
