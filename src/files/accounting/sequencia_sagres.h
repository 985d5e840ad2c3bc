#pragma once
// Court entry numbers of the journal: before the accounting entries are written, every journal
// row of the period gets in CONDIA_TCE.SEQ_SAGRES the number of the entry (posting) it belongs
// to, drawn from the generator GEN_CONPLA_SAGRES_ID.

#include "db/impressao_diario.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tcero {

class FbConexao;
class FbTransacao;

/// What a renumbering gave: the rows it numbered and its first and last entry number (0 when it
/// numbered nothing), the generator's value its reservation left, the entities it held, and the
/// fingerprint of the rows as it left them (numbers included).
struct NumeracaoSagres {
    qint64 linhas = 0;
    qint64 primeiro = 0;
    qint64 ultimo = 0;
    qint64 gerador = 0;
    QStringList entidades;
    ImpressaoDiario impressao;
};

/// Renumbers SEQ_SAGRES of every journal row dated from ADataIni to ADataFim ("dd.mm.yyyy", both
/// included) with an account, that passes AFiltroEmpresa (a condition on TABEMPRESA, "" for every
/// entity). Rows ordered by estorno flag, class, type, date, event, key, location, sign and
/// conta-corrente kind take a new number whenever type, date or event change. The numbers are
/// reserved with one generator call, which leaves the generator one above the last number given
/// (one above where it was when nothing was numbered), so no other run or program can draw them.
/// The entities that pass the filter are held (their TABEMPRESA rows locked, in the order of their
/// codes) for the whole renumbering, so another workstation renumbering or saving any of them
/// waits; the daily-journal lock of each of them that is locked is lifted for the updates and put
/// back with its date, and all of it commits together: other users never see a lock lifted, and a
/// failure (or the process dying) leaves numbers and locks as they were. The locks of other
/// entities are not touched. When another workstation holds the same rows the renumbering waits
/// for it and starts again (the wait window shows "Aguardando outra estação terminar ..." and
/// `aguardando` is called, which may throw to stop). The rows are numbered and written inside the
/// engine, by one statement: no row crosses to the program. Shows the wait window "Gerando
/// Sequência TCE", with the rows numbered once they are. Throws DatabaseError; EsperaEsgotada when another workstation held
/// the rows past the configured wait; ConversionError when a lock date cannot be read back;
/// TceroError, with nothing renumbered, when the numbers (the generator is BIGINT) would pass the
/// largest that SEQ_SAGRES (INTEGER) holds.
NumeracaoSagres AcertaSequenciaSAGRES(FbConexao& banco, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa,
                                      const std::function<void()>& aguardando = {});

/// The period's journal rows that the renumbering numbers, with what orders them (estorno flag,
/// class, type, date, event, key, location, sign and conta-corrente kind, in the positions 2 to 10
/// of the select list, after SEQUENCIA), in that order when `ordenadas`.
QString SqlLinhasDaNumeracao(const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa, bool ordenadas = true);

/// The numbering as one engine statement over `linhas` (SqlLinhasDaNumeracao, unordered): each
/// row a new entry (1, 2, ...) when its type, date or event differ from the previous row's in the
/// numbering's order, and every row written with BASE + its entry, in the order of its key. BASE
/// is the statement's parameter, or with `baseDoGerador` the generator's value when it starts (a
/// script's form, which reserves nothing). A number past SEQ_SAGRES (INTEGER) is not written. It
/// returns one row: LINHAS (rows numbered) and LANCAMENTOS (the entries).
QString SqlNumeracaoNoMotor(const QString& linhas, bool baseDoGerador);

/// Whether transaction t sees the period's rows that pass the filter as `feita` left them: the
/// filter holds the same entities, and the rows' fingerprint (which rows, what decides their
/// numbers, and the numbers) is the one the renumbering took. A row posted, removed or edited
/// since, or another renumbering, makes it false. Throws DatabaseError.
bool NumeracaoConfere(FbTransacao& t, const QString& ADataIni, const QString& ADataFim, const QString& AFiltroEmpresa,
                      const NumeracaoSagres& feita);

} // namespace tcero
