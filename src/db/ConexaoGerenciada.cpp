/*
 * Holds at most one attachment, dropping the old one before each opening and opening on first use.
 */
#include "db/ConexaoGerenciada.h"

namespace tcero {

ConexaoGerenciada::ConexaoGerenciada(QString nome)
    : FNome(std::move(nome))
{
}

void ConexaoGerenciada::Open()
{
    if (FAntes)
        FAntes(*this);
    FBanco.reset();
    FBanco.emplace(FParametros);
}

FbConexao& ConexaoGerenciada::Banco()
{
    if (!FBanco)
        Open();
    return *FBanco;
}

} // namespace tcero
