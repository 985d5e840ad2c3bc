/*
 * Turns a message description into a Qt message box, runs it and translates the clicked button
 * into the caller's answer type. CriarCaixaMensagem stores the answer as a dynamic property on the
 * button and RespostaDaCaixa reads it back, so the result code of exec() is not used. Apresentar
 * chains the two, and the other methods post a quit, create the wait window and wrap the text
 * input dialog.
 */
#include "ui/common/ApresentadorQt.h"

#include "ui/common/TFrmAguarde.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

QMessageBox::Icon iconeDe(TMsgDlgType tipo)
{
    switch (tipo) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

/// Buttons in the order the platform's message dialog lays them out, with their answers. "All"
/// has no standard button of Qt's and is added as a button of its own.
struct Botao {
    TMsgDlgBtn nosso;
    QMessageBox::StandardButton qt;
    TModalResult resposta;
};
// The array size must match the number of entries, since a larger one would leave zeroed entries
// that the loop over the table also reads.
constexpr std::array<Botao, 11> kBotoes{{
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, TModalResult::mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, TModalResult::mrNo},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, TModalResult::mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, TModalResult::mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, TModalResult::mrAbort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry, TModalResult::mrRetry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, TModalResult::mrIgnore},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll, TModalResult::mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll, TModalResult::mrYesToAll},
    {TMsgDlgBtn::mbHelp, QMessageBox::Help, TModalResult::mrHelp},
    {TMsgDlgBtn::mbClose, QMessageBox::Close, TModalResult::mrClose},
}};

// Property name shared by the code that tags the buttons and the code that reads the answer.
const char* const kResposta = "tcero_resposta";

} // namespace

std::unique_ptr<QMessageBox> CriarCaixaMensagem(const Mensagem& mensagem, QWidget* pai)
{
    auto caixa = std::make_unique<QMessageBox>(iconeDe(mensagem.tipo), mensagem.titulo, TextoExibido(mensagem.texto),
                                               QMessageBox::NoButton, pai);
    QAbstractButton* padrao = nullptr;
    // Tags a button with its answer. The requested default takes effect only when its button is
    // really added, because it is matched here.
    const auto marcar = [&](QAbstractButton* b, TMsgDlgBtn nosso, TModalResult resposta) {
        b->setProperty(kResposta, static_cast<int>(resposta));
        if (mensagem.padrao && *mensagem.padrao == nosso)
            padrao = b;
    };
    for (const Botao& b : kBotoes)
        if (mensagem.botoes.contains(b.nosso))
            marcar(caixa->addButton(b.qt), b.nosso, b.resposta);
    if (mensagem.botoes.contains(TMsgDlgBtn::mbAll))
        marcar(caixa->addButton(u"&Todos"_s, QMessageBox::YesRole), TMsgDlgBtn::mbAll, TModalResult::mrAll);
    // A message that yields no button still gets a tagged OK, so closing it by that button gives a
    // normal answer.
    if (caixa->buttons().isEmpty())
        marcar(caixa->addButton(QMessageBox::Ok), TMsgDlgBtn::mbOK, TModalResult::mrOk);
    // Without a chosen default, the platform's rule: OK, else Yes, else Retry.
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry})
        if (!padrao && caixa->button(b))
            padrao = caixa->button(b);
    // With just No and Cancel and no requested default, padrao is still null; the cast then gives
    // null and the choice is left to Qt.
    if (auto* botao = qobject_cast<QPushButton*>(padrao))
        caixa->setDefaultButton(botao);
    return caixa;
}

TModalResult RespostaDaCaixa(const QMessageBox& caixa)
{
    const QAbstractButton* clicado = caixa.clickedButton();
    // No button was clicked, for instance because the box was never executed.
    if (!clicado)
        return TModalResult::mrNone;
    return static_cast<TModalResult>(clicado->property(kResposta).toInt());
}

TModalResult ApresentadorQt::Apresentar(const Mensagem& mensagem)
{
    auto caixa = CriarCaixaMensagem(mensagem, QApplication::activeWindow());
    caixa->exec();
    return RespostaDaCaixa(*caixa);
}

void ApresentadorQt::SolicitarEncerramento()
{
    FEncerrar = true;
    // quit() has no effect while no event loop is running, so it is queued for the loop to call.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

std::unique_ptr<IJanelaAguarde> ApresentadorQt::CriarAguarde()
{
    return std::make_unique<TFrmAguarde>();
}

std::optional<QString> ApresentadorQt::InputQuery(const QString& titulo, const QString& prompt, const QString& padrao)
{
    bool ok = false;
    const QString texto = QInputDialog::getText(QApplication::activeWindow(), titulo, prompt, QLineEdit::Normal, padrao, &ok);
    // Cancelling gives nullopt, while accepting an empty field gives an empty string; callers can
    // tell them apart.
    if (!ok)
        return std::nullopt;
    return texto;
}

} // namespace tcero
