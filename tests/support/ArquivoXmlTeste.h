#pragma once
// Helpers of the file tests: reading a written submission file back as records, and printing the
// run's rows in failure messages.

#include "generator/TdmGerador.h"
#include "generator/TabelaErros.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <utility>
#include <vector>

namespace tcero {
void PrintTo(const LinhaErro& l, std::ostream* os);
void PrintTo(const LinhaStatus& l, std::ostream* os);
} // namespace tcero

namespace tcero::teste {

/// One record: its children's names and texts, in order.
using Registro = std::vector<std::pair<QString, QString>>;

/// A written file: its MesAnoMovimento and its records.
struct ConteudoArquivo {
    QString mesAno;
    std::vector<Registro> registros;
};

/// Reads the file back; a missing file, a root other than Raiz, an element other than
/// MesAnoMovimento and the record element, or malformed XML are test failures.
ConteudoArquivo LerArquivo(const QString& caminho, const QString& elemento);

/// Text of the named child; a test failure when the record has none.
QString Valor(const Registro& r, const char* nome);

/// The file's bytes ("" when it cannot be read).
QByteArray LerBytes(const QString& caminho);

} // namespace tcero::teste
