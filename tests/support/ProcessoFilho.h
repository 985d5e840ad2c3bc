#pragma once
// The driving side of the kill tests' helper processes: starts one, waits for the lines it prints,
// lets it go on after a pause, kills it (SIGKILL) or waits for its end; and the year database as a
// second process reaches it.

#include "db/FbConexao.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tcero::teste {

class BaseDeTeste;

class ProcessoFilho {
public:
    ProcessoFilho(const QString& programa, const QStringList& argumentos);
    /// A helper still running is killed.
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    /// Waits until the helper printed `linha`; false after 120 s or when it ended first.
    bool Esperar(const QByteArray& linha);
    /// Answers a "PAUSA": the helper goes on.
    void Continuar();
    /// SIGKILL, then waits for the end.
    void Matar();
    /// Waits for the end (120 s at most); true when the helper exited normally with code 0.
    bool TerminouBem();
    QProcess::ExitStatus Saida() const { return FProcesso.exitStatus(); }
    /// Everything the helper printed, standard output then standard error (for failure messages).
    QString Relato();

private:
    QProcess FProcesso;
    QByteArray FSaida;
};

/// A helper's arguments, with "pausar" last when `pausar` (the helper then stops after its first step).
QStringList ComPausa(QStringList argumentos, bool pausar);

/// The year database as another process reaches it: through the server when one runs
/// (TCERO_FB_SERVIDOR, which scripts/test sets), otherwise the file itself, which the embedded
/// engine lets one process open at a time.
QString LocalParaOutroProcesso(const BaseDeTeste& base);

/// A connection of this process to the year database, the way LocalParaOutroProcesso names it.
FbConexao ConectarComoOutroProcesso(const BaseDeTeste& base);

} // namespace tcero::teste
