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
