#include "files/arquivos.h"

#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "files/contracts/contratos.h"
#include "files/contracts/obras.h"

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
        ArquivoRolContratos(),
        ArquivoAcompanhamentoContratos(),
        ArquivoRolObras(),
        ArquivoAcompanhamentoObras(),
    };
}

} // namespace tcero
