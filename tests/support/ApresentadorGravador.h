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
    /// Records the prompt and answers from `textos` (the preset text once exhausted).
    QString InputBox(const QString& titulo, const QString& prompt, const QString& padrao) override;

    std::vector<Mensagem> mensagens;
    std::deque<TModalResult> respostas;   // answers given in order; mrOk once exhausted
    int encerramentos = 0;
    std::vector<Mensagem> perguntasTexto;   // input boxes asked: title, prompt (as texto)
    std::deque<QString> textos;             // answers to input boxes, in order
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
