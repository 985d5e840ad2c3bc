/*
 * Stands in for the screen: messages, input boxes and wait windows are recorded and answered at
 * once. Prepared answers leave their queues from the front, one per question. Each wait window
 * writes to a record it shares with the recorder, so a test can still read it after the window is
 * destroyed.
 */
#include "support/ApresentadorGravador.h"

namespace tcero::teste {

namespace {

class JanelaGravada final : public IJanelaAguarde {
public:
    JanelaGravada(ApresentadorGravador& gravador, std::shared_ptr<AguardeGravado> registro)
        : FGravador(gravador), FRegistro(std::move(registro))
    {
    }
    ~JanelaGravada() override { FRegistro->aberta = false; }
    void Rotulo(const QString& texto) override { FRegistro->rotulos.push_back(texto); }
    void Progresso(int posicao, int maximo) override
    {
        // Recorded before the hook runs, so the hook already finds this step in progresso.
        FRegistro->progresso.emplace_back(posicao, maximo);
        if (FGravador.aoProgredir)
            FGravador.aoProgredir(posicao, maximo);
    }

private:
    // A plain reference: the window must not outlive the recorder.
    ApresentadorGravador& FGravador;
    std::shared_ptr<AguardeGravado> FRegistro;
};

} // namespace

std::unique_ptr<IJanelaAguarde> ApresentadorGravador::CriarAguarde()
{
    aguardes.push_back(std::make_shared<AguardeGravado>());
    return std::make_unique<JanelaGravada>(*this, aguardes.back());
}

TModalResult ApresentadorGravador::Apresentar(const Mensagem& mensagem)
{
    mensagens.push_back(mensagem);
    if (respostas.empty())
        return TModalResult::mrOk;
    const TModalResult r = respostas.front();
    respostas.pop_front();
    return r;
}

std::optional<QString> ApresentadorGravador::InputQuery(const QString& titulo, const QString& prompt,
                                                       const QString& /*padrao*/)
{
    perguntasTexto.push_back(Mensagem{titulo, prompt});
    if (textos.empty())
        return std::nullopt;
    const QString t = textos.front();
    textos.pop_front();
    return t;
}

GravadorInstalado::GravadorInstalado()
{
    auto gravador = std::make_unique<ApresentadorGravador>();
    // The pointer is taken before the move, which hands ownership to InstalarApresentador.
    FGravador = gravador.get();
    InstalarApresentador(std::move(gravador));
}

GravadorInstalado::~GravadorInstalado()
{
    InstalarApresentador(nullptr);
}

} // namespace tcero::teste
