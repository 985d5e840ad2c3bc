#pragma once
// A fingerprint of journal rows (CONDIA_TCE). A preparation that computes something from the
// journal (the month's balances, the entries' court numbers) takes it in its own snapshot; the
// run's reading takes it again in the reading's snapshot: when they differ, another user posted,
// removed or edited those rows in between, and the preparation is done again before any file is
// read. Cheap: one aggregate over the rows the preparation read.

#include "db/FbConexao.h"

#include <QString>
#include <QStringList>

namespace tcero {

struct ImpressaoDiario {
    qint64 linhas = 0;
    QString debitos;   // the engine's sums, as text
    QString creditos;
    qint64 maiorChave = 0;  // highest SEQUENCIA
    qint64 resumo = 0;      // sum of every row's share computed from the named columns
    bool operator==(const ImpressaoDiario&) const = default;
};

/// The fingerprint of the journal rows of `origem`: the text that follows "SELECT ... " in a
/// query over CONDIA_TCE aliased A ("FROM CONDIA_TCE A ... WHERE ..."), with "?" parameters
/// `parametros`; `colunas` are the columns of A whose change must show (at most 14 weigh
/// differently). Throws DatabaseError.
ImpressaoDiario LerImpressaoDiario(FbTransacao& t, const QString& origem, const FbParametros& parametros, const QStringList& colunas);

} // namespace tcero
