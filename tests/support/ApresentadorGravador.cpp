#include "support/ApresentadorGravador.h"

namespace tcero::teste {

TModalResult ApresentadorGravador::Apresentar(const Mensagem& mensagem)
{
    mensagens.push_back(mensagem);
    if (respostas.empty())
        return TModalResult::mrOk;
    const TModalResult r = respostas.front();
    respostas.pop_front();
    return r;
}

QString ApresentadorGravador::InputBox(const QString& titulo, const QString& prompt, const QString& padrao)
{
    perguntasTexto.push_back(Mensagem{titulo, prompt});
    if (textos.empty())
        return padrao;
    const QString t = textos.front();
    textos.pop_front();
    return t;
}

GravadorInstalado::GravadorInstalado()
{
    auto gravador = std::make_unique<ApresentadorGravador>();
    FGravador = gravador.get();
    InstalarApresentador(std::move(gravador));
}

GravadorInstalado::~GravadorInstalado()
{
    InstalarApresentador(nullptr);
}

} // namespace tcero::teste
