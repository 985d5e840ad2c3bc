#pragma once
// The five backdrop forms and FormBackShowModal, which shows a dialog modally over the first free
// backdrop: a borderless grey veil (RGB 83,83,83, 200/255 opaque) over the work area, whose timer
// shows the dialog from inside the backdrop's own modal loop and ends that loop with the dialog's
// result. Up to five dialogs can be stacked this way.

#include <QDialog>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

namespace tcero {

/// What the five backdrops share; the classes differ only in their timer.
class TFrmFundoBase : public QDialog {
public:
    ~TFrmFundoBase() override;

    /// The window to show over the backdrop.
    QDialog* X = nullptr;
    /// Frees X and clears the caller's variable (set by FormBackShowModal).
    std::function<void()> LiberarX;
    int Tag = 0;
    QTimer Timer1;
    /// An error raised while X was shown; FormBackShowModal raises it again once the backdrop is freed.
    std::exception_ptr Erro;

    /// 1 to 5.
    int Numero() const { return FNumero; }

protected:
    TFrmFundoBase(int numero, int intervaloMs, bool iniciaNaAtivacao);
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Timer1Timer();
    void Dimensionar();
    int FNumero;
    bool FIniciaNaAtivacao;
    bool FIniciado = false;
};

class TFrmFundo final : public TFrmFundoBase {
public:
    TFrmFundo() : TFrmFundoBase(1, 100, false) {}
};
class TFrmFundo2 final : public TFrmFundoBase {
public:
    TFrmFundo2() : TFrmFundoBase(2, 100, false) {}
};
class TFrmFundo3 final : public TFrmFundoBase {
public:
    TFrmFundo3() : TFrmFundoBase(3, 100, false) {}
};
class TFrmFundo4 final : public TFrmFundoBase {
public:
    TFrmFundo4() : TFrmFundoBase(4, 50, true) {}
};
class TFrmFundo5 final : public TFrmFundoBase {
public:
    TFrmFundo5() : TFrmFundoBase(5, 50, true) {}
};

/// The backdrop instance n (1 to 5), null while that backdrop does not exist.
TFrmFundoBase* FrmFundo(int n);

/// Shows `x` modally over the first free backdrop and returns its modal result (1 OK, 2 Cancel,
/// ...). A dialog that closes without a result is freed through `liberar` and the backdrop ends
/// as cancelled (2). With the five backdrops in use, returns 0 and shows nothing. An error raised
/// while the dialog is shown propagates after the backdrop is freed.
int FormBackShowModal(QDialog* x, const std::function<void()>& liberar);

/// The same for a dialog held by `frm`, which is reset when the backdrop frees the dialog.
template <class T>
int FormBackShowModal(std::unique_ptr<T>& frm)
{
    return FormBackShowModal(frm.get(), [&frm] { frm.reset(); });
}

} // namespace tcero
