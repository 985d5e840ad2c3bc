#pragma once
// The findings of the submission check as the terminal shows them (a table) and as the printed
// report shows them (the error report's layout under its own title).

#include "generator/RelatorioErros.h"
#include "verification/verificacao.h"

#include <QString>

#include <vector>

namespace tcero {

/// Title of the printed findings.
QString TituloVerificacao();

/// The report's rows: one per finding, grouped by file ("ARQUIVO: " + file name), the problem
/// prefixed with the record and its key. `cabecalho` gives the client's header and exercise.
DadosRelatorioErros RelatorioDaVerificacao(const std::vector<Achado>& achados, DadosRelatorioErros cabecalho);

/// The findings as a text table: file, record, key and problem, the solution on the line below.
QString TabelaDeAchados(const std::vector<Achado>& achados);

} // namespace tcero
