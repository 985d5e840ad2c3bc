#pragma once
// Presenter for tests: keeps every message the core shows (title, icon, exact text) and answers
// questions from a queue of prepared answers.

#include "errors/apresentador.h"

#include <deque>
#include <vector>

namespace tcero::teste {

class ApresentadorGravador final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override;
    void SolicitarEncerramento() override { ++encerramentos; }

    std::vector<Mensagem> mensagens;
    std::deque<TModalResult> respostas;   // answers given in order; mrOk once exhausted
    int encerramentos = 0;
};

/// Installs a fresh recorder for the lifetime of this object and gives access to it.
class GravadorInstalado {
public:
    GravadorInstalado();
    ~GravadorInstalado();
    GravadorInstalado(const GravadorInstalado&) = delete;
    GravadorInstalado& operator=(const GravadorInstalado&) = delete;
    ApresentadorGravador* operator->() const { return FGravador; }
    ApresentadorGravador& operator*() const { return *FGravador; }

private:
    ApresentadorGravador* FGravador;
};

} // namespace tcero::teste
