/*
 * Keeps one replaceable installer callback, run again on every verificaAppException call; while
 * none is set, the call does nothing.
 */
#include "errors/verificaAppException.h"

namespace tcero {

namespace {
std::function<void()>& instaladorAtual()
{
    static std::function<void()> instalador;
    return instalador;
}
} // namespace

void verificaAppException()
{
    if (auto& instalador = instaladorAtual())
        instalador();
}

void DefinirInstaladorAppException(std::function<void()> instalador)
{
    instaladorAtual() = std::move(instalador);
}

} // namespace tcero
