/*
 * Shows a dialog modally over a grey window, with up to five such pairs stacked. FormBackShowModal
 * takes the first empty slot of a static table, registers a backdrop there and runs its exec; the
 * backdrop's timer then runs the dialog's own exec inside that loop and closes the backdrop with
 * the result. An error travels back through Erro, and the backdrop's destructor empties the slot
 * for the next call.
 */
#include "ui/common/TFrmFundo.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

constexpr int kMaxFundos = 5;

std::array<TFrmFundoBase*, kMaxFundos>& fundos()
{
    static std::array<TFrmFundoBase*, kMaxFundos> instancias{};
    return instancias;
}

std::unique_ptr<TFrmFundoBase> CriarFundo(int n)
{
    switch (n) {
    case 1: return std::make_unique<TFrmFundo>();
    case 2: return std::make_unique<TFrmFundo2>();
    case 3: return std::make_unique<TFrmFundo3>();
    case 4: return std::make_unique<TFrmFundo4>();
    default: return std::make_unique<TFrmFundo5>();
    }
}

constexpr int kCancelado = 2;

} // namespace

TFrmFundoBase* FrmFundo(int n)
{
    return n >= 1 && n <= kMaxFundos ? fundos()[static_cast<std::size_t>(n - 1)] : nullptr;
}

TFrmFundoBase::TFrmFundoBase(int numero, int intervaloMs, bool iniciaNaAtivacao)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), FNumero(numero), FIniciaNaAtivacao(iniciaNaAtivacao)
{
    setObjectName(numero == 1 ? u"FrmFundo"_s : u"FrmFundo%1"_s.arg(numero));
    setAutoFillBackground(true);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, QColor(83, 83, 83));
    setPalette(cores);
    setWindowOpacity(200.0 / 255.0);
    Timer1.setInterval(intervaloMs);
    Timer1.setSingleShot(true);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Dimensionar();
}

TFrmFundoBase::~TFrmFundoBase()
{
    auto& slot = fundos()[static_cast<std::size_t>(FNumero - 1)];
    // A backdrop that was created but not registered in the table must not clear a slot held by
    // another.
    if (slot == this)
        slot = nullptr;
}

void TFrmFundoBase::Dimensionar()
{
    try {
        const QScreen* tela = QGuiApplication::primaryScreen();
        if (!tela)
            throw std::runtime_error("no screen");
        const QRect area = tela->availableGeometry();
        setGeometry(area.isValid() ? area : QRect(QPoint(0, 0), tela->size()));
    } catch (...) {
        close();
    }
}

void TFrmFundoBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!FIniciaNaAtivacao) {
        Timer1.start();
        return;
    }
    // Backdrops 4 and 5 start at activation; a display without a window manager may never
    // activate them, so they also start a little after being shown.
    QTimer::singleShot(4 * Timer1.interval(), this, [this] {
        // The dialog's exec runs events too, so this check can come while the dialog is open;
        // FIniciado, set before that exec, keeps the timer from starting it twice.
        if (!FIniciado)
            Timer1.start();
    });
}

bool TFrmFundoBase::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && FIniciaNaAtivacao && !FIniciado && !Timer1.isActive())
        Timer1.start();
    return QDialog::event(e);
}

void TFrmFundoBase::Timer1Timer()
{
    FIniciado = true;
    Timer1.stop();
    try {
        if (!X)
            throw std::logic_error("backdrop without a window");
        const int resultado = X->exec();
        Tag = X->property("Tag").toInt();
        // QDialog gives 0 for a rejected dialog. That case frees X through LiberarX and reports 2,
        // so a caller that holds the dialog in a unique_ptr finds it null.
        if (resultado != 0) {
            done(resultado);
            return;
        }
        X = nullptr;
        if (LiberarX)
            LiberarX();
        done(kCancelado);
    } catch (...) {
        // Kept here instead of thrown on, since an exception must not pass through Qt's event
        // loop.
        Erro = std::current_exception();
        done(kCancelado);
    }
}

int FormBackShowModal(QDialog* x, const std::function<void()>& liberar)
{
    int livre = 0;
    for (int n = 1; n <= kMaxFundos && !livre; ++n)
        if (!FrmFundo(n))
            livre = n;
    if (!livre)
        return 0;

    std::unique_ptr<TFrmFundoBase> fundo = CriarFundo(livre);
    fundos()[static_cast<std::size_t>(livre - 1)] = fundo.get();
    fundo->X = x;
    fundo->LiberarX = liberar;
    const int resultado = fundo->exec();
    // Copied out first, because the reset destroys the object holding it.
    const std::exception_ptr erro = fundo->Erro;
    fundo.reset();
    if (erro)
        std::rethrow_exception(erro);
    return resultado;
}

} // namespace tcero
