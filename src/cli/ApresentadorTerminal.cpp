#include "cli/ApresentadorTerminal.h"

namespace tcero {

TModalResult ApresentadorTerminal::Apresentar(const Mensagem& mensagem)
{
    QString texto = mensagem.texto;
    texto.replace(QChar(13), QChar(10));
    FErro << mensagem.titulo << ": " << texto << Qt::endl;
    return mensagem.botoes == TMsgDlgButtons(TMsgDlgBtn::mbOK) ? TModalResult::mrOk : TModalResult::mrNone;
}

} // namespace tcero
