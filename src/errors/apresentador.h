#pragma once
// The port through which the core talks to the person: message boxes and questions, and the
// request to close the program. A front end installs its implementation once at start-up (the
// window: Qt dialogs; the headless command: the terminal; tests: a recorder).

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace tcero {

/// Kind of a message box; decides its icon.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

/// One button of a message box.
enum class TMsgDlgBtn : std::uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};

/// A set of buttons.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(TMsgDlgBtn b) : FBits(static_cast<std::uint32_t>(b)) {}
    constexpr TMsgDlgButtons operator|(TMsgDlgButtons o) const { return TMsgDlgButtons(FBits | o.FBits); }
    constexpr bool contains(TMsgDlgBtn b) const { return (FBits & static_cast<std::uint32_t>(b)) != 0; }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;
    constexpr std::uint32_t bits() const { return FBits; }

private:
    constexpr explicit TMsgDlgButtons(std::uint32_t bits) : FBits(bits) {}
    std::uint32_t FBits = 0;
};

constexpr TMsgDlgButtons operator|(TMsgDlgBtn a, TMsgDlgBtn b) { return TMsgDlgButtons(a) | b; }

/// The answer of a message box: the button pressed.
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrClose, mrHelp, mrAll, mrNoToAll, mrYesToAll };

/// One message box as the core asks for it. The text keeps its carriage returns (code 13); only
/// a display turns them into line breaks.
struct Mensagem {
    QString titulo;
    QString texto;
    TMsgDlgType tipo = TMsgDlgType::mtInformation;
    TMsgDlgButtons botoes = TMsgDlgBtn::mbOK;
    /// The button preselected (pressed by Enter); unset: the first of OK, Yes, Retry present.
    std::optional<TMsgDlgBtn> padrao = std::nullopt;
};

/// A wait window as a front end shows it (TFrmAguarde); it disappears when destroyed.
class IJanelaAguarde {
public:
    virtual ~IJanelaAguarde() = default;
    /// The label under the caption "Aguarde...".
    virtual void Rotulo(const QString& texto) = 0;
    /// The thin progress bar along the bottom edge: posicao of maximo.
    virtual void Progresso(int posicao, int maximo) = 0;
};

/// What a front end implements to show messages and end the program.
class IApresentador {
public:
    virtual ~IApresentador() = default;
    /// Shows the message and returns the button pressed (mrOk for a plain message).
    virtual TModalResult Apresentar(const Mensagem& mensagem) = 0;
    /// The program must close (for example: its database is missing). The caller returns normally;
    /// the front end ends the program when control reaches it.
    virtual void SolicitarEncerramento() = 0;
    /// A new wait window, shown at once; null when this front end shows none.
    virtual std::unique_ptr<IJanelaAguarde> CriarAguarde() { return nullptr; }
    /// Asks for one line of text (an input box with a title, a prompt and a preset text): the text
    /// confirmed, or nothing when the box was cancelled. Without a person to ask, nothing.
    virtual std::optional<QString> InputQuery(const QString& titulo, const QString& prompt, const QString& padrao)
    {
        (void)titulo;
        (void)prompt;
        (void)padrao;
        return std::nullopt;
    }
};

/// A message text as shown: every carriage return (and CR LF pair) becomes one line break.
QString TextoExibido(const QString& texto);

/// Installs the presenter used from now on (ownership passes here). Without one installed,
/// messages go to standard error and questions are answered mrNone (nothing chosen).
void InstalarApresentador(std::unique_ptr<IApresentador> apresentador);

/// The installed presenter (never null: falls back to the standard-error one).
IApresentador& Apresentador();

} // namespace tcero
