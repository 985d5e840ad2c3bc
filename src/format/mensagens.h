#pragma once
// Message boxes of the program, forwarded to the installed presenter (errors/apresentador.h).

#include "errors/apresentador.h"

#include <QString>

namespace tcero {

/// Shows Msg with the icon of Tipo and the buttons Botao; nothing when Msg is empty.
void uniMENSAGEM(const QString& Msg, TMsgDlgType Tipo, TMsgDlgButtons Botao);

/// Shows Msg with the icon of Tipo and an OK button; nothing when Msg is empty.
void uniShowMessage(const QString& Msg, TMsgDlgType Tipo);

/// Asks Questao with the icon of Tipo and the buttons Botao; returns the button pressed.
TModalResult uniPERGUNTA(const QString& Questao, TMsgDlgType Tipo, TMsgDlgButtons Botao);

/// Title a message box of kind Tipo carries ("Aviso", "Erro", "Informação", "Confirmação").
QString TituloDoTipo(TMsgDlgType Tipo);

} // namespace tcero
