// Entry point: no arguments -> window; "gerar ..." -> headless run; "info" -> diagnostic.

#include "cli/ComandoGerar.h"
#include "cli/ComandoInfo.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

bool PedeRelatorio(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--relatorio-erros", 17) == 0)
            return true;
    return false;
}

int ExecutarGerar()
{
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    return tcero::ExecutarGerar(QCoreApplication::arguments(), saida, erro);
}

int Gerar(int argc, char* argv[])
{
    if (!PedeRelatorio(argc, argv)) {
        QCoreApplication app(argc, argv);
        return ExecutarGerar();
    }
    // Rendering the error report needs fonts, hence a GUI application, but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return ExecutarGerar();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "gerar") == 0)
        return Gerar(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "info") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        QTextStream erro(stderr);
        return tcero::ExecutarInfo(QCoreApplication::arguments(), saida, erro);
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorb-tcero"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TCERO_VERSION));
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--version"))) {
        out << "vorb-tcero " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    out << "Uso: vorb-tcero gerar --mes MM [opções]   (vorb-tcero gerar --help)\n"
           "     vorb-tcero info                       (diagnóstico: bases, cliente, plano de contas)\n"
           "     vorb-tcero --version" << Qt::endl;
    return args.size() > 1 ? 2 : 0;
}
