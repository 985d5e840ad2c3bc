// Entry point: no arguments -> window; "gerar ..." -> headless run; "verificar ..." -> check of a
// submission folder; "comparar ..." -> two submission folders side by side; "info" -> diagnostic.

#include "app/TAplicacao.h"
#include "cli/ComandoGerar.h"
#include "cli/ComandoInfo.h"
#include "cli/ComandoComparar.h"
#include "cli/ComandoVerificar.h"
#include "config/traducoes.h"

#include <QGuiApplication>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

/// Whether an argument starts with `opcao` (a PDF report is asked for).
bool PedeRelatorio(int argc, char* argv[], const char* opcao)
{
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], opcao, qstrlen(opcao)) == 0)
            return true;
    return false;
}

int ExecutarGerar()
{
    tcero::CarregarTraducoesQt();
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    return tcero::ExecutarGerar(QCoreApplication::arguments(), saida, erro);
}

#ifdef Q_OS_WIN
/// The console shows the program's text (UTF-8, accents) while it runs; the console's own code
/// page is put back when the program ends, so the commands typed after it are not affected.
class ConsoleEmUtf8 {
public:
    ConsoleEmUtf8() : FAnterior(GetConsoleOutputCP())
    {
        if (FAnterior != 0)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~ConsoleEmUtf8()
    {
        if (FAnterior != 0)
            SetConsoleOutputCP(FAnterior);
    }
    ConsoleEmUtf8(const ConsoleEmUtf8&) = delete;
    ConsoleEmUtf8& operator=(const ConsoleEmUtf8&) = delete;

private:
    UINT FAnterior;
};
#endif

/// Drops Qt's notice that it made its own runtime folder: the headless command prints only its
/// own lines.
QtMessageHandler gTratadorAnterior = nullptr;

void FiltrarAvisosDoQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (texto.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (gTratadorAnterior)
        gTratadorAnterior(tipo, contexto, texto);
}

/// Runs a headless command in an application object: a plain one, or, when a PDF report is
/// asked for, a GUI one without a display (rendering needs fonts).
template <typename Comando>
int ComAplicacao(int argc, char* argv[], bool comRelatorio, Comando comando)
{
    if (!comRelatorio) {
        QCoreApplication app(argc, argv);
        return comando();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gTratadorAnterior = qInstallMessageHandler(FiltrarAvisosDoQt);
    QGuiApplication app(argc, argv);
    return comando();
}

/// Checks a command's arguments in a short-lived plain application object, only so that the
/// parser's own messages ("Opção desconhecida ...") come in Portuguese; it touches no file.
template <typename Verificacao>
std::optional<int> PreVerificar(int argc, char* argv[], Verificacao verificar)
{
    QCoreApplication app(argc, argv);
    tcero::CarregarTraducoesQt();
    QTextStream erro(stderr);
    // The arguments as the system gave them (on Windows the command line in UTF-16, so no
    // character outside the ANSI code page is lost).
    return verificar(QCoreApplication::arguments(), erro);
}

int Gerar(int argc, char* argv[])
{
    // Bad arguments end here, before the command's application object, any folder or connection exists.
    if (const auto fim = PreVerificar(argc, argv, tcero::VerificarArgumentosGerar))
        return *fim;
    return ComAplicacao(argc, argv, PedeRelatorio(argc, argv, "--relatorio-erros"), ExecutarGerar);
}

int Verificar(int argc, char* argv[])
{
    if (const auto fim = PreVerificar(argc, argv, tcero::VerificarArgumentosVerificar))
        return *fim;
    return ComAplicacao(argc, argv, PedeRelatorio(argc, argv, "--relatorio"), [] {
        tcero::CarregarTraducoesQt();
        QTextStream saida(stdout);
        QTextStream erro(stderr);
        return tcero::ExecutarVerificar(QCoreApplication::arguments(), saida, erro);
    });
}

/// Reads only the two folders' files: no window or database.
int Comparar(int argc, char* argv[])
{
    if (const auto fim = PreVerificar(argc, argv, tcero::VerificarArgumentosComparar))
        return *fim;
    return ComAplicacao(argc, argv, PedeRelatorio(argc, argv, "--relatorio"), [] {
        tcero::CarregarTraducoesQt();
        QTextStream saida(stdout);
        QTextStream erro(stderr);
        return tcero::ExecutarComparar(QCoreApplication::arguments(), saida, erro);
    });
}

int Uso(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorb-tcero"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TCERO_VERSION));
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--version"))) {
        out << "vorb-tcero " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    out << "Uso: vorb-tcero                             (abre a janela)\n"
           "     vorb-tcero gerar --mes MM [opções]   (vorb-tcero gerar --help)\n"
           "     vorb-tcero verificar --pasta DIR [opções]   (vorb-tcero verificar --help)\n"
           "     vorb-tcero comparar --antes DIR --depois DIR [--relatorio ARQ.pdf]   (vorb-tcero comparar --help)\n"
           "     vorb-tcero info                       (diagnóstico: bases, cliente, plano de contas)\n"
           "     vorb-tcero --version" << Qt::endl;
    const bool ajuda = args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
    return ajuda ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    const ConsoleEmUtf8 console;
#endif
    if (argc == 1)
        return tcero::ExecutarJanela(argc, argv);
    if (qstrcmp(argv[1], "gerar") == 0)
        return Gerar(argc, argv);
    if (qstrcmp(argv[1], "verificar") == 0)
        return Verificar(argc, argv);
    if (qstrcmp(argv[1], "comparar") == 0)
        return Comparar(argc, argv);
    if (qstrcmp(argv[1], "info") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        QTextStream erro(stderr);
        return tcero::ExecutarInfo(QCoreApplication::arguments(), saida, erro);
    }
    return Uso(argc, argv);
}
