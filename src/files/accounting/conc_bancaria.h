#pragma once
// The bank reconciliation file ConcBancaria.xml: the reconciliation items of the entity still
// pending at the end of the month. Before writing, the working tables CONCILIACAO_RO (items, from
// the procedure CONCILIA_TCE) and REGULARIZACAO_RO (items already regularised, from
// REGULARIZA_TCE) are rebuilt for the court code, both in one transaction.

#include "generator/TdmGerador.h"

#include <QString>

namespace tcero {

class Aguarde;
class FbTransacao;

DefinicaoArquivo ArquivoConcBancaria();

/// A court code as the rebuild uses it: the digits as stored in TABEMPRESA.CODAUDESP and their
/// integer value (EMPRESA_TCE).
struct CodigoTce {
    QString texto;
    qint64 numero = 0;
};

/// The court code as a rebuild accepts it. Throws ConversionError naming it when it is not a
/// positive integer that fits in EMPRESA_TCE.
CodigoTce ValidarCodigoTce(const QString& codigo);

/// Rewrites the court code's items of CONCILIACAO_RO dated up to the end of the month: deletes
/// them and inserts the items of CONCILIA_TCE, numbered from 1 in January and otherwise after the
/// highest number left. A duplicate number is shown as the warning "Já Existe esse ID: " followed
/// by the database's message; an item the database refuses for another reason is logged as a
/// data problem. The wait window shows the items done. Returns true when a problem was logged.
/// Throws DatabaseError (the transaction is then to be rolled back by the caller).
bool GeraConciliacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde);

/// The same for REGULARIZACAO_RO: the items regularised from 1 January to the end of the month
/// (REGULARIZA_TCE) whose reconciliation item is in CONCILIACAO_RO.
bool GeraRegularizacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde);

} // namespace tcero
