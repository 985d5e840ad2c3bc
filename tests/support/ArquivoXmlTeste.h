#pragma once
// Helpers of the file tests: reading a written submission file back as records, and printing the
// run's rows in failure messages.

#include "generator/TdmGerador.h"
#include "generator/TabelaErros.h"

#include <QByteArray>
#include <QMap>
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

/// LancContabil.xml's bytes with every entry number (<num>) replaced by its distance from the
/// file's first: each run renumbers the journal with new numbers from the generator, so two runs
/// over the same data differ only there.
QByteArray NumerosRelativosAoPrimeiro(const QByteArray& bytes);

/// The XML files of a folder (the submission files and the run's LOG_ERROS.XML) by name, with the
/// entry numbers of LancContabil.xml relative to the first.
QMap<QString, QByteArray> ConteudoDaPasta(const QString& pasta);

/// Whether the file exists and reads to its end as well-formed XML.
bool XmlBemFormado(const QString& caminho);

} // namespace tcero::teste
