#include "files/arquivos.h"

#include "balance/balancete_verificacao.h"
#include "files/accounting/conc_bancaria.h"
#include "files/accounting/lanc_contabil.h"
#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "files/contracts/contratos.h"
#include "files/contracts/obras.h"

namespace tcero {

std::vector<DefinicaoArquivo> ArquivosDaRemessa()
{
    return {
        ArquivoBalanceteVerificacao(),
        ArquivoLancContabil(),
        ArquivoConcBancaria(),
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
