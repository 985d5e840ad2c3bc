#pragma once
// What the printed error report ("RELATORIO DE ERROS TCE-RO") shows: the client's header and
// the logged problems in print order. The submission check prints its findings in the same
// layout under a title of its own.

#include "generator/TabelaErros.h"

#include <QString>
#include <vector>

namespace tcero {

struct DadosRelatorioErros {
    QString titulo = QStringLiteral("RELATORIO DE ERROS TCE-RO");
    QString cliente;     // CADCLI.CLNT1
    QString endereco;    // CADCLI.ENDERE
    QString cnpj;        // CADCLI.CGC
    QString exercicio;   // shown as "Exercício: " + exercicio
    std::vector<LinhaErro> linhas;  // ordered by TIPO, then ID
};

} // namespace tcero
