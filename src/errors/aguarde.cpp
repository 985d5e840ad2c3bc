/*
 * Forwards label and progress to the presenter's window, doing nothing when CriarAguarde returned
 * null; destroying the guard destroys the window.
 */
#include "errors/aguarde.h"

namespace tcero {

Aguarde::Aguarde(const QString& rotulo) : FJanela(Apresentador().CriarAguarde())
{
    Rotulo(rotulo);
}

Aguarde::~Aguarde() = default;

void Aguarde::Rotulo(const QString& texto)
{
    if (FJanela)
        FJanela->Rotulo(texto);
}

void Aguarde::Progresso(int posicao, int maximo)
{
    if (FJanela)
        FJanela->Progresso(posicao, maximo);
}

} // namespace tcero
