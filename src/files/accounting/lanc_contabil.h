#pragma once
// The accounting entries file LancContabil.xml: the month's journal renumbered into court entry
// numbers, one element per journal row, grouped by entry number and conta-corrente kind (a group
// is one record), each with its ccc detail.

#include "generator/TdmGerador.h"

#include <QString>
#include <QStringList>

namespace tcero {

class FbLinha;
class IPCASP;
class IZavXmlSaxBuilder;
class TiposProjAtiv;

DefinicaoArquivo ArquivoLancContabil();
/// The element that groups the rows of one entry. Entry numbers are renumbered on every run, so
/// two runs' entries are matched by their content without it ("comparar").
QString NumeroDoLancamento();

/// The entry-type condition of month Mes: type 2 only in January, types 30 and above only in
/// December.
QString MovFiltroDoMes(const QString& Mes);

/// The group query: one row (SEQ_SAGRES, ESPECIFIC) per entry number and conta-corrente kind of
/// the month, ordered by both.
QString SqlGruposLancContabil(const TdmGerador& g);

/// Select list and joins of the query of one conta-corrente kind (its text, "(07)") as one group's
/// entries are read: "SELECT DISTINCT", the common columns, then the kind's conta-corrente columns
/// from the rules object (UG and BALCO when it has none). Throws ConversionError for a kind text
/// without digits.
QString ColunasLancContabil(const IPCASP& pcasp, const QString& ATipoContaCorrente);

/// Writes the children of one LancContabil element from a row of the entry query.
void EscreverLancContabil(IZavXmlSaxBuilder& xml, const FbLinha& linha, const TiposProjAtiv& tipos);

/// The entry query of the whole month: the common columns and the given conta-corrente columns
/// (the union of the columns of the kinds it reads), ordered by entry number, kind and journal
/// row (SEQUENCIA), so every group's rows come together and in a stable order. With
/// `tiposFiltrados` > 0 it reads only the kinds given as that many parameters. Every join is on
/// the joined table's key, so each journal row gives one row.
QString RetornaSQLLancContabil(const TdmGerador& g, const QStringList& colunas, qsizetype tiposFiltrados);

} // namespace tcero
