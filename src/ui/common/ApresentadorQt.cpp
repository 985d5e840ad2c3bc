#include "ui/common/ApresentadorQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <array>
#include <utility>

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

constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 12> kBotoes{{
    {TMsgDlgBtn::mbYes, QMessageBox::Yes},       {TMsgDlgBtn::mbNo, QMessageBox::No},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok},         {TMsgDlgBtn::mbCancel, QMessageBox::Cancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort},   {TMsgDlgBtn::mbRetry, QMessageBox::Retry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore}, {TMsgDlgBtn::mbAll, QMessageBox::YesToAll},
    {TMsgDlgBtn::mbNoToAll, QMessageBox::NoToAll}, {TMsgDlgBtn::mbYesToAll, QMessageBox::YesToAll},
    {TMsgDlgBtn::mbHelp, QMessageBox::Help},     {TMsgDlgBtn::mbClose, QMessageBox::Close},
}};

TModalResult resultadoDe(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return TModalResult::mrYes;
    case QMessageBox::No: return TModalResult::mrNo;
    case QMessageBox::Ok: return TModalResult::mrOk;
    case QMessageBox::Cancel: return TModalResult::mrCancel;
    case QMessageBox::Abort: return TModalResult::mrAbort;
    case QMessageBox::Retry: return TModalResult::mrRetry;
    case QMessageBox::Ignore: return TModalResult::mrIgnore;
    case QMessageBox::YesToAll: return TModalResult::mrYesToAll;
    case QMessageBox::NoToAll: return TModalResult::mrNoToAll;
    case QMessageBox::Help: return TModalResult::mrHelp;
    case QMessageBox::Close: return TModalResult::mrClose;
    default: return TModalResult::mrNone;
    }
}

} // namespace

TModalResult ApresentadorQt::Apresentar(const Mensagem& mensagem)
{
    QString texto = mensagem.texto;
    texto.replace(QChar(13), QChar(10));
    QMessageBox::StandardButtons botoes;
    for (const auto& [nosso, qt] : kBotoes)
        if (mensagem.botoes.contains(nosso))
            botoes |= qt;
    if (botoes == QMessageBox::NoButton)
        botoes = QMessageBox::Ok;
    QMessageBox caixa(iconeDe(mensagem.tipo), mensagem.titulo, texto, botoes, QApplication::activeWindow());
    return resultadoDe(static_cast<QMessageBox::StandardButton>(caixa.exec()));
}

void ApresentadorQt::SolicitarEncerramento()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace tcero
