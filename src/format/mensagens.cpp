/*
 * Turns message requests into a Mensagem for the installed presenter, with the title derived from
 * the kind of dialog. Notices discard the presenter's answer, while questions return it.
 */
#include "format/mensagens.h"

namespace tcero {

QString TituloDoTipo(TMsgDlgType Tipo)
{
    switch (Tipo) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Aviso");
    case TMsgDlgType::mtError:
        return QStringLiteral("Erro");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Informação");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirmação");
    case TMsgDlgType::mtCustom:
        break;
    }
    // Reached by mtCustom, which has no title of its own.
    return QStringLiteral("VORB");
}

void uniMENSAGEM(const QString& Msg, TMsgDlgType Tipo, TMsgDlgButtons Botao)
{
    if (Msg.isEmpty())
        return;
    Apresentador().Apresentar(Mensagem{TituloDoTipo(Tipo), Msg, Tipo, Botao});
}

void uniShowMessage(const QString& Msg, TMsgDlgType Tipo)
{
    uniMENSAGEM(Msg, Tipo, TMsgDlgBtn::mbOK);
}

TModalResult uniPERGUNTA(const QString& Questao, TMsgDlgType Tipo, TMsgDlgButtons Botao)
{
    // An empty question is still presented, because the caller needs an answer.
    return Apresentador().Apresentar(Mensagem{TituloDoTipo(Tipo), Questao, Tipo, Botao});
}

} // namespace tcero
