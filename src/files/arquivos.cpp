/*
 * Gathers the definitions that each file family builds into one list, and answers by kind name
 * which elements identify a record and which ones a comparison leaves out. The functions share no
 * state and are tied only by the kind text, such as "Empenhos", which is matched exactly. A kind
 * added to the list therefore needs the same text in the identity table if its records have an
 * identity.
 */
#include "files/arquivos.h"

#include "files/accounting/balancete_verificacao.h"
#include "files/accounting/conc_bancaria.h"
#include "files/accounting/lanc_contabil.h"
#include "files/budget/empenhos.h"
#include "files/budget/liquidacoes_pagamentos.h"
#include "files/contracts/contratos.h"
#include "files/contracts/obras.h"

#include <QHash>

namespace tcero {

const std::vector<DefinicaoArquivo>& ArquivosDaRemessa()
{
    // A local static: concurrent first calls build it once, and the returned reference stays valid
    // until the program ends.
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

QStringList IdentidadeDoRegistro(const QString& tipo)
{
    static const QHash<QString, QStringList> identidades{
        {QStringLiteral("BalanceteVerificacao"), IdentidadeBalanceteVerificacao()},
        {QStringLiteral("ConcBancaria"), IdentidadeConcBancaria()},
        {QStringLiteral("Empenhos"), IdentidadeEmpenhos()},
        {QStringLiteral("EstornoEmpenho"), IdentidadeEstornoEmpenho()},
        {QStringLiteral("Liquidacao"), IdentidadeLiquidacao()},
        {QStringLiteral("EstornoLiquidacao"), IdentidadeEstornoLiquidacao()},
        {QStringLiteral("PgtoDoEmpenho"), IdentidadePgtoDoEmpenho()},
        {QStringLiteral("EstornoPgtoDoEmpenho"), IdentidadeEstornoPgtoDoEmpenho()},
        {QStringLiteral("RolContratos"), IdentidadeRolContratos()},
        {QStringLiteral("AcompanhamentoContratos"), IdentidadeAcompanhamentoContratos()},
        {QStringLiteral("RolObras"), IdentidadeRolObras()},
        {QStringLiteral("AcompanhamentoObras"), IdentidadeAcompanhamentoObras()},
    };
    // value() gives an empty list without inserting anything, so a misspelled kind looks the same
    // as LancContabil.
    return identidades.value(tipo);
}

QStringList CamposRenumerados(const QString& tipo)
{
    if (tipo == QStringLiteral("LancContabil"))
        return {NumeroDoLancamento()};
    if (tipo == QStringLiteral("ConcBancaria"))
        return {NumeroDoItemDaConciliacao()};
    // Empty means that no element is left out of the comparison.
    return {};
}

} // namespace tcero
