#pragma once
// Presenter for tests: keeps every message the core shows (title, icon, exact text), answers
// questions from a queue of prepared answers, and keeps what every wait window showed.

#include "errors/apresentador.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tcero::teste {

/// What one wait window showed while it existed.
struct AguardeGravado {
    std::vector<QString> rotulos;                 // every label set, in order
    std::vector<std::pair<int, int>> progresso;   // every (position, maximum), in order
    bool aberta = true;                           // false once the core destroyed it
};

class ApresentadorGravador final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& mensagem) override;
    void SolicitarEncerramento() override { ++encerramentos; }
    /// Records the prompt and answers from `textos` (cancelled once exhausted).
    std::optional<QString> InputQuery(const QString& titulo, const QString& prompt, const QString& padrao) override;
    std::unique_ptr<IJanelaAguarde> CriarAguarde() override;

    std::vector<Mensagem> mensagens;
    std::deque<TModalResult> respostas;   // answers given in order; mrOk once exhausted
    int encerramentos = 0;
    std::vector<Mensagem> perguntasTexto;   // input boxes asked: title, prompt (as texto)
    std::deque<QString> textos;             // answers to input boxes, in order
    std::vector<std::shared_ptr<AguardeGravado>> aguardes;   // every wait window, in creation order
    /// Called at every progress step of a wait window (a test looks at the database meanwhile).
    std::function<void(int posicao, int maximo)> aoProgredir;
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
