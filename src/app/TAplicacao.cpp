/*
 * Brings the window program up and down. ExecutarJanela looks for a display before constructing
 * the application, then installs the presenter and the exception hook, creates the data modules,
 * the image module and the main window, and runs the message loop. All of these are tied to its
 * local scope, so leaving it takes them down in reverse order. From the moment the hook's callback
 * sets a flag, notify hands errors thrown by event handlers to TratarExcecaoAtual.
 */
#include "app/TAplicacao.h"

#include "app/TFrmPrincipal.h"
#include "composicao/ModulosDados.h"
#include "config/interrupcao.h"
#include "config/traducoes.h"
#include "ui/entities/TFrmEntidades.h"
#include "traducao/AppException.h"
#include "errors/verificaAppException.h"
#include "ui/common/ApresentadorQt.h"
#include "ui/common/TDMImg.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

bool& tratadorInstalado()
{
    static bool instalado = false;
    return instalado;
}

const char kSemMonitor[] = "vorb-tcero: nenhum monitor disponível para abrir a janela; "
                           "use \"vorb-tcero gerar\" para gerar os arquivos sem janela.\n";

// Judges by environment variables alone. On Unix other than macOS, "offscreen" passes at once,
// while an unset, "xcb" or "wayland" platform needs DISPLAY or WAYLAND_DISPLAY to be non-empty.
bool MonitorProvavel()
{
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (!plataforma.isEmpty() && !plataforma.startsWith("xcb") && !plataforma.startsWith("wayland"))
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QtMessageHandler& manipuladorAnterior()
{
    static QtMessageHandler anterior = nullptr;
    return anterior;
}

/// Qt ends the process when it cannot reach the display: say so in one line instead.
void ManipularMensagensQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtFatalMsg && (texto.contains(u"display"_s, Qt::CaseInsensitive) || texto.contains(u"platform plugin"_s))) {
        // _Exit runs no destructors or exit handlers, hence the explicit flush; code 2 matches
        // ExecutarJanela's own no-display result.
        std::fputs(kSemMonitor, stderr);
        std::fflush(stderr);
        std::_Exit(2);
    }
    if (manipuladorAnterior())
        manipuladorAnterior()(tipo, contexto, texto);
}

} // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacao::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        // Before the flag is set there is no handler to show the error, so the process ends rather
        // than going on silently.
        if (tratadorInstalado())
            TratarExcecaoAtual();
        else
            std::terminate();
        return false;
    }
}

QIcon IconeDoPrograma()
{
    QIcon icone;
    for (const int lado : {16, 24, 32, 48, 64, 128, 256})
        icone.addFile(u":/icones/vorb-tcero-%1.png"_s.arg(lado), QSize(lado, lado));
    return icone;
}

int ExecutarJanela(int& argc, char** argv)
{
    if (!MonitorProvavel()) {
        std::fputs(kSemMonitor, stderr);
        return 2;
    }
    // The filter covers only the QApplication constructor, where a missing display is fatal; the
    // previous handler returns right after.
    manipuladorAnterior() = qInstallMessageHandler(ManipularMensagensQt);
    TAplicacao app(argc, argv);
    qInstallMessageHandler(manipuladorAnterior());
    QCoreApplication::setApplicationName(u"vorb-tcero"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TCERO_VERSION));
    QApplication::setWindowIcon(IconeDoPrograma());
    if (CarregarTraducoesQt().isEmpty())
        std::fprintf(stderr, "vorb-tcero: aviso: %s\n", qPrintable(AvisoSemTraducoesQt()));

    auto apresentador = std::make_unique<ApresentadorQt>();
    ApresentadorQt& qt = *apresentador;
    InstalarApresentador(std::move(apresentador));
    DefinirInstaladorAppException([] { tratadorInstalado() = true; });
    // Declared before the modules and windows so that its destructor runs after theirs, while the
    // application object still exists.
    struct Desinstalar {
        ~Desinstalar()
        {
            DefinirJanelaEntidades({});
            DefinirInstaladorAppException({});
            InstalarApresentador(nullptr);
        }
    } desinstalar;

    // dmPCASP, DM, dmFD (in that order), then the image module and the main window.
    std::unique_ptr<ModulosDados> modulos;
    // No event is being dispatched here, so notify cannot catch a start-up failure.
    try {
        modulos = std::make_unique<ModulosDados>();
    } catch (...) {
        if (!qt.encerramentoSolicitado())
            TratarExcecaoAtual();
        return 1;
    }
    if (qt.encerramentoSolicitado())
        return 1;
    TDMImg DMImg;
    RegistrarJanelaEntidades();
    TFrmPrincipal FrmPrincipal;
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        FrmPrincipal.setGeometry(tela->availableGeometry());
    FrmPrincipal.showMaximized();
    // Ctrl+C or a service stop: the program closes the way "Sair" does, after a run in progress.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &FrmPrincipal, [&] {
        if (InterrupcaoPedida()) {
            // Stopped first, so that Encerrar is called once and not on every 250 ms tick.
            vigia.stop();
            FrmPrincipal.Encerrar();
        }
    });
    vigia.start(250);
    const int resultado = QApplication::exec();
    // A requested shutdown turns a result of 0 into 1; other results pass unchanged.
    return qt.encerramentoSolicitado() && resultado == 0 ? 1 : resultado;
}

} // namespace tcero
