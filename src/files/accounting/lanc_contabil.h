#pragma once
// The accounting entries file LancContabil.xml: the month's journal renumbered into court entry
// numbers, one element per journal row, grouped by entry number and conta-corrente kind (a group
// is one record), each with its ccc detail.

#include "generator/TdmGerador.h"

#include <QString>

namespace tcero {

class FbLinha;
class IPCASP;
class IZavXmlSaxBuilder;
class TiposProjAtiv;

DefinicaoArquivo ArquivoLancContabil();

/// The entry-type condition of month Mes: type 2 only in January, types 30 and above only in
/// December.
QString MovFiltroDoMes(const QString& Mes);

/// The group query: one row (SEQ_SAGRES, ESPECIFIC) per entry number and conta-corrente kind of
/// the month, ordered by both.
QString SqlGruposLancContabil(const TdmGerador& g);

/// Select list and joins of the entry query of one conta-corrente kind (its text, "(07)"): the
/// common columns, then the kind's conta-corrente columns from the rules object (UG and BALCO when
/// it has none). Throws ConversionError for a kind text without digits.
QString ColunasLancContabil(const IPCASP& pcasp, const QString& ATipoContaCorrente);

/// Writes the children of one LancContabil element from a row of the entry query.
void EscreverLancContabil(IZavXmlSaxBuilder& xml, const FbLinha& linha, const TiposProjAtiv& tipos);

/// The entry query of one kind over the whole month: every row of the kind's groups, ordered by
/// entry number and then by journal row (SEQUENCIA). Its one parameter is the kind text. The
/// rows of one group therefore come together and in a stable order, so one query per kind gives
/// what one query per group would.
QString RetornaSQLLancContabil(const TdmGerador& g, const IPCASP& pcasp, const QString& ATipoContaCorrente);

} // namespace tcero
