#include "files/arquivos.h"

#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"

namespace tcero {

std::vector<DefinicaoArquivo> ArquivosDaRemessa()
{
    return {
        ArquivoEmpenhos(),
        ArquivoEstornoEmpenho(),
        ArquivoLiquidacao(),
        ArquivoEstornoLiquidacao(),
        ArquivoPgtoDoEmpenho(),
        ArquivoEstornoPgtoDoEmpenho(),
    };
}

} // namespace tcero
