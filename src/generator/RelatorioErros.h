#pragma once
// What the printed error report ("RELATORIO DE ERROS TCE-RO") shows: the client's header and
// the logged problems in print order. The submission check prints its findings in the same
// layout under a title of its own.

#include "generator/TabelaErros.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tcero {

/// A table printed before the rows, on a page of its own (the summary of a comparison): the
/// column titles and one list of cells per row. The last column's text wraps over as many lines
/// as it needs ("\n" breaks it too); the other cells keep to one line.
struct TabelaDoRelatorio {
    QStringList colunas;
    std::vector<QStringList> linhas;
};

struct DadosRelatorioErros {
    QString titulo = QStringLiteral("RELATORIO DE ERROS TCE-RO");
    QString cliente;     // CADCLI.CLNT1
    QString endereco;    // CADCLI.ENDERE
    QString cnpj;        // CADCLI.CGC
    QString exercicio;   // shown as "Exercício: " + exercicio
    std::vector<LinhaErro> linhas;  // ordered by TIPO, then ID
    TabelaDoRelatorio resumo;       // none without columns
    QString rotuloErro = QStringLiteral("ERRO:");           // the labels of a row's two texts
    QString rotuloSolucao = QStringLiteral("SOLUÇÃO: ");
};

} // namespace tcero
