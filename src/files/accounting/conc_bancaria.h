#pragma once
// The bank reconciliation file ConcBancaria.xml: the reconciliation items of the entity still
// pending at the end of the month. Before writing, the working tables CONCILIACAO_RO (items, from
// the procedure CONCILIA_TCE) and REGULARIZACAO_RO (items already regularised, from
// REGULARIZA_TCE) are rebuilt for the court code, both in one transaction, while the court code's
// entities are held (another workstation rebuilding or renumbering them waits).

#include "db/concorrencia.h"
#include "generator/TdmGerador.h"

#include <QString>

namespace tcero {

class Aguarde;
class FbTransacao;

DefinicaoArquivo ArquivoConcBancaria();
/// What identifies a record of the file for the court, to match the records of two runs ("comparar"): its origin, not
/// the item number, which every rebuild assigns anew.
QStringList IdentidadeConcBancaria();
/// The item number (conc), which every rebuild assigns anew: not compared between two runs.
QString NumeroDoItemDaConciliacao();

/// A court code as the rebuild uses it: its normalised text (CodigoTceNormalizado: "01" is "1")
/// and its integer value (EMPRESA_TCE).
struct CodigoTce {
    QString texto;
    qint64 numero = 0;
};

/// The court code as a rebuild accepts it. Throws ConversionError naming it when it is not a
/// positive integer that fits in EMPRESA_TCE.
CodigoTce ValidarCodigoTce(const QString& codigo);

/// An item the database refused for itself: the data problem to log for it.
struct ItemRecusado {
    QString id;
    QString erro;
    QString solucao;
};

/// Rewrites the court code's CONCILIACAO_RO: deletes all its rows (those of its court code and of
/// its entities, whatever their date, so the month's items are the same whichever months were
/// generated before) and inserts the items of CONCILIA_TCE up to the end of the month, numbered
/// from 1. The wait window shows the items done. Returns the items the database refused for
/// themselves (a duplicate key among them only when `tentativa` met one before). Throws
/// DatabaseError, a conflict with another transaction included (the transaction is then to be
/// rolled back by the caller).
std::vector<ItemRecusado> GeraConciliacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde,
                                             const Tentativa& tentativa = {});

/// The same for REGULARIZACAO_RO: the items regularised from 1 January to the end of the month
/// (REGULARIZA_TCE) whose reconciliation item is in CONCILIACAO_RO.
std::vector<ItemRecusado> GeraRegularizacaoMes(TdmGerador& g, FbTransacao& t, const CodigoTce& codigo, Aguarde& aguarde,
                                               const Tentativa& tentativa = {});

} // namespace tcero
