#pragma once
// Renders the error report onto any paged paint device: a PDF file for the command, a printer or
// the print preview for the window.

#include "generator/RelatorioErros.h"

#include <QString>

class QPagedPaintDevice;

namespace tcero {

/// Paints the report onto the device (A4 portrait, 6.35 mm margins are set on it): page header
/// with the client's name in bold, address, CNPJ, "Exercício: ", the title and "Página n de m";
/// the summary table, when there is one, on the first page; one money-green band "ARQUIVO: " +
/// TIPO per file label, kept with its first row; per row a red "ERRO:" and a blue "SOLUÇÃO: " (or
/// the data's own labels) whose text grows over as many lines as it needs; a line as page footer.
/// Returns the number of pages.
int RenderizarRelatorioErros(const DadosRelatorioErros& dados, QPagedPaintDevice& dispositivo);

/// Writes the report as a PDF file. Throws FileSystemError when the file cannot be written.
void GravarRelatorioErrosPdf(const DadosRelatorioErros& dados, const QString& caminhoPdf);

} // namespace tcero
