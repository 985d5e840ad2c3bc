/*
 * Collects the definitions returned by the accounting, budget and contracts factories into one
 * list, whose order is the order of the submission; the driver gets only definitions here, no
 * data.
 */
#include "files/arquivos.h"

#include "files/accounting/balancete_verificacao.h"
#include "files/accounting/conc_bancaria.h"
#include "files/accounting/lanc_contabil.h"
#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "files/contracts/contratos.h"
#include "files/contracts/obras.h"

namespace tcero {

const std::vector<DefinicaoArquivo>& ArquivosDaRemessa()
{
    // Initialised on the first call, which C++ makes safe between threads; the returned reference
    // stays valid until the program ends.
    static const std::vector<DefinicaoArquivo> arquivos{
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
    return arquivos;
}

} // namespace tcero
