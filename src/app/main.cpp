// Entry point: no arguments -> window; "gerar ..." -> headless run. For now it only answers
// --version and --help.

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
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
    out << "Uso: vorb-tcero [--version]" << Qt::endl;
    return args.size() > 1 ? 2 : 0;
}
