/*
 * Drives a helper process through its standard streams. Esperar consumes output up to a given
 * mark, after which the test can call Continuar, Matar or TerminouBem; what was read accumulates
 * in FSaida for Relato. The free functions work out how a second process reaches the year
 * database.
 */
#include "support/ProcessoFilho.h"

#include "support/BaseDeTeste.h"

namespace tcero::teste {

ProcessoFilho::ProcessoFilho(const QString& programa, const QStringList& argumentos)
{
    FProcesso.start(programa, argumentos);
}

ProcessoFilho::~ProcessoFilho()
{
    if (FProcesso.state() != QProcess::NotRunning) {
        FProcesso.kill();
        FProcesso.waitForFinished(30000);
    }
}

// Lines before the mark are consumed too, so marks must be awaited in the order they are printed.
// The 1200 rounds of up to 100 ms give the 120 s limit.
bool ProcessoFilho::Esperar(const QByteArray& linha)
{
    for (int i = 0; i < 1200; ++i) {
        while (FProcesso.canReadLine()) {
            const QByteArray lida = FProcesso.readLine().trimmed();
            FSaida += lida + '\n';
            if (lida == linha)
                return true;
        }
        // The second canReadLine() catches lines that arrived together with the end of the
        // process.
        if (FProcesso.state() == QProcess::NotRunning && !FProcesso.canReadLine())
            return false;
        FProcesso.waitForReadyRead(100);
    }
    return false;
}

void ProcessoFilho::Continuar()
{
    // The newline completes the line that a paused helper is reading.
    FProcesso.write("\n");
}

void ProcessoFilho::Matar()
{
    FProcesso.kill();  // SIGKILL
    FProcesso.waitForFinished(30000);
}

bool ProcessoFilho::TerminouBem()
{
    FProcesso.waitForFinished(120000);
    FSaida += FProcesso.readAllStandardOutput();
    return FProcesso.exitStatus() == QProcess::NormalExit && FProcesso.exitCode() == 0;
}

QString ProcessoFilho::Relato()
{
    // Reading standard error empties it, so a later call repeats the standard output but not these
    // errors.
    return QString::fromUtf8(FSaida + FProcesso.readAllStandardError());
}

QStringList ComPausa(QStringList argumentos, bool pausar)
{
    if (pausar)
        argumentos << QStringLiteral("pausar");
    return argumentos;
}

QString LocalParaOutroProcesso(const BaseDeTeste& base)
{
    const QString servidor = qEnvironmentVariable("TCERO_FB_SERVIDOR");
    // With a server set, the result has the form server:path; otherwise it is the bare path.
    return servidor.isEmpty() ? base.arquivoAno() : servidor + QLatin1Char(':') + base.arquivoAno();
}

FbConexao ConectarComoOutroProcesso(const BaseDeTeste& base)
{
    ParametrosConexao p = base.ParametrosAno();
    p.local = LocalParaOutroProcesso(base);
    return FbConexao(p);
}

} // namespace tcero::teste
