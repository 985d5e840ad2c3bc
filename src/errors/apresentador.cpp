/*
 * Holds the one presenter shared by the whole process and supplies a standard-error fallback,
 * created on the first Apresentador() call if none was installed. Installing another destroys the
 * previous one, so a reference from Apresentador() must not be kept across InstalarApresentador.
 */
#include "errors/apresentador.h"

#include <QTextStream>

namespace tcero {

namespace {

/// Used until a front end installs its own: writes the message to standard error.
class ApresentadorErroPadrao final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override
    {
        QTextStream(stderr) << mensagem.titulo << ": " << TextoExibido(mensagem.texto) << Qt::endl;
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

QString TextoExibido(const QString& texto)
{
    QString t = texto;
    // Pairs go first; otherwise the CR of each CR LF would become a second line break.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(13), QChar(10));
    return t;
}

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
