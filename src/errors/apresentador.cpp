#include "errors/apresentador.h"

#include <QTextStream>

namespace tcero {

namespace {

/// Used until a front end installs its own: writes the message to standard error.
class ApresentadorErroPadrao final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override
    {
        QTextStream err(stderr);
        QString texto = mensagem.texto;
        texto.replace(QChar(13), QChar(10));
        err << mensagem.titulo << ": " << texto << Qt::endl;
        return mensagem.botoes == TMsgDlgButtons(TMsgDlgBtn::mbOK) ? TModalResult::mrOk : TModalResult::mrNone;
    }
    void SolicitarEncerramento() override {}
};

std::unique_ptr<IApresentador>& apresentadorInstalado()
{
    static std::unique_ptr<IApresentador> instalado;
    return instalado;
}

} // namespace

void InstalarApresentador(std::unique_ptr<IApresentador> apresentador)
{
    apresentadorInstalado() = std::move(apresentador);
}

IApresentador& Apresentador()
{
    auto& instalado = apresentadorInstalado();
    if (!instalado)
        instalado = std::make_unique<ApresentadorErroPadrao>();
    return *instalado;
}

} // namespace tcero
