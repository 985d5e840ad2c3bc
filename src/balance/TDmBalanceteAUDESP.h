#pragma once
// The trial-balance data module: recomputes the stored monthly balances of an entity
// (CONPLA_TCE_MES: opening balance, credits, debits and closing balance per account, at every level
// of the chart, and per financial-surplus indicator) from the journal CONDIA_TCE. One instance
// lives for the whole program (DmBalanceteAUDESP()), created at start-up after DM and dmFD.

#include "db/impressao_diario.h"

#include <QString>

#include <functional>
#include <optional>

namespace tcero {

class ConexaoGerenciada;
class FbConexao;
class FbTransacao;
class TCadCli;

/// Rows written per execution batch of a recomputation; the wait window advances after each.
inline constexpr int kLoteBalancete = 1000;

/// The date window of a period code, both ends included, as "MM/DD/YYYY" (the order the
/// balance queries are written in).
struct PeriodoBalancete {
    QString INICIO;
    QString FIM;
};

/// Period 0: 1 January only (the opening day); 1: 2 to 31 January; 2 to 12: the calendar month.
/// Throws ConversionError for a period outside 0..12 or a year outside 1..9999.
PeriodoBalancete PeriodoDoBalancete(int MES, int ANO);

/// One pass's documented query over the journal: the UNION of one member per level column N1..Nn
/// of the chart (n = niveis) and one for the account itself, each summing the entity's postings of
/// `condicaoData` (a condition on B.DATAE) with entry type below 32 at that level of their
/// account's ancestry. Rows: BALCO, UG, ISF ("-" for synthetic accounts), CREDI, DEBIT, SALDO.
/// Every member takes the entity code as its one "?" parameter (n + 1 in all). The computation
/// gives the rows of this union from one grouped read of the journal per pass (each member read
/// the journal again); it stays as the reference the computation is checked against.
QString SqlSaldosBalancete(int niveis, const QString& condicaoData);

/// What the file of a period's balances must find in the run's reading: the journal the
/// computation read (ImpressaoDiario) and the stored rows it wrote (count, sums and a checksum of
/// every row). Another user's posting changes the first; another workstation computing the same
/// period of the entity from other data in between changes the second.
struct ImpressaoBalancete {
    ImpressaoDiario diario;
    QString saldos;
    bool operator==(const ImpressaoBalancete&) const = default;
};

/// The entity code as the recomputation accepts it. Throws ConversionError naming it when it is
/// not an integer.
qint64 ValidarEntidadeBalancete(const QString& ENTIDADE);

class TDmBalanceteAUDESP {
public:
    /// Works through `conexao` (DM's Conexao in the program) and takes the fiscal year from
    /// `cadcli`; neither is owned and both outlive the module. Makes itself the instance
    /// DmBalanceteAUDESP() returns.
    TDmBalanceteAUDESP(ConexaoGerenciada& conexao, const TCadCli& cadcli);
    ~TDmBalanceteAUDESP();
    TDmBalanceteAUDESP(const TDmBalanceteAUDESP&) = delete;
    TDmBalanceteAUDESP& operator=(const TDmBalanceteAUDESP&) = delete;

    /// Recomputes and stores period MES (0..12) of the entity whose code is ENTIDADE; TIPO 0 (one
    /// entity) is the only scope. While any account of the chart lacks its N1, shows the chart
    /// message once and changes nothing. Otherwise deletes the period's rows of the entity and
    /// writes them again from the journal, read once per pass (opening, movement) and summed here
    /// at every level of the chart, all in one transaction. An account with postings of its own
    /// and under it gets the row of all of them. A failure or a killed program
    /// leaves the stored rows as they were. The entity's TABEMPRESA row is held meanwhile: another
    /// workstation computing the same entity waits, and when one transaction meets another's rows
    /// the computation is undone and done again (the wait window then reads "Aguardando outra
    /// estação terminar ..." and `aguardando` is called, which may throw to stop). A row the
    /// database refuses for itself is reported (after the commit) and left out; the others are
    /// written. Shows the wait window "Aguarde um Momento..." while it works. Returns true.
    /// Throws ConversionError for a bad entity code, period or fiscal year (nothing changed),
    /// TceroError for another scope, EsperaEsgotada when another workstation held the entity past
    /// the configured wait, DatabaseError. When `impressao` is given, it receives the
    /// ImpressaoDoBalancete of what the computation read and wrote, taken in its own transaction
    /// (nothing when the chart stopped it).
    bool CALCULA_BALANCETE(int MES, int TIPO, const QString& ENTIDADE, const std::function<void()>& aguardando = {},
                           std::optional<ImpressaoBalancete>* impressao = nullptr);

    /// The fingerprint, as transaction t sees them, of the journal rows the computation of period
    /// MES of entity ENTIDADE reads (every posting of the entity up to the period's end that the
    /// balances take) and of the period's stored rows of the entity. Throws ConversionError as
    /// CALCULA_BALANCETE, DatabaseError.
    ImpressaoBalancete ImpressaoDoBalancete(FbTransacao& t, int MES, const QString& ENTIDADE);

    /// The connection of the module (opened when closed). Throws DatabaseError.
    FbConexao& Banco();

private:
    ConexaoGerenciada& FConexao;
    const TCadCli& FCadCli;
};

/// The module created at start-up; nullptr before it exists and after it is destroyed.
TDmBalanceteAUDESP* DmBalanceteAUDESP();

} // namespace tcero
