#pragma once
// The chart-of-accounts rules of the client's state and exercise as the rest of the program
// reaches them: the conta-corrente field lists of the accounting entries, which state's (or the
// national) revenue, expense and chart rules apply, and smaller per-state answers. Shared through
// std::shared_ptr<IPCASP>; the data modules hold it.

#include "db/FbConexao.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace tcero {

/// Answer of the conta-corrente operations: a list of field names (form "A"), a text (forms "S",
/// "G", "L") or no answer, for a kind or form the state's catalogue does not hold. No answer reads
/// as empty text, as callers expect of an unassigned result.
class RespostaCampos {
public:
    /// No answer.
    RespostaCampos() = default;
    static RespostaCampos Campos(QStringList nomes);
    static RespostaCampos Texto(QString texto);

    bool respondida() const { return FValor.has_value(); }
    bool ehCampos() const { return FValor && std::holds_alternative<QStringList>(*FValor); }
    /// The field names; empty unless the answer is a list.
    QStringList campos() const;
    /// The text; "" for no answer; a list reads as its names joined by ",".
    QString text() const;

    bool operator==(const RespostaCampos&) const = default;

private:
    std::optional<std::variant<QStringList, QString>> FValor;
};

/// An expense category code split into its levels.
struct TCatec {
    QString Categoria;
    QString Grupo;
    QString Modalidade;
    QString Elemento;
    QString Desdobro;
    QString Subdesdobro;
};

/// A revenue code.
struct TCodre {
    QString Codigo;
};

/// Debit/credit accounts and filters of an expense category (Encontrado false: not catalogued).
struct TPCASPDespesaResult {
    bool Encontrado = false;
    QString ContaDebito;
    QString ContaCredito;
    QString Filtro;
};

/// Debit/credit accounts and filters of a revenue code (Encontrado false: not catalogued).
struct TPCASPReceitaResult {
    bool Encontrado = false;
    QString ContaDebito;
    QString ContaCredito;
    QString Filtro;
};

class IPCASP {
public:
    virtual ~IPCASP() = default;

    /// Accounts and filters of an expense category under the expense rules in force.
    virtual TPCASPDespesaResult GetFiltroDespesa(const TCatec& Catec) const = 0;
    /// Accounts and filters of a revenue code under the revenue rules in force.
    virtual TPCASPReceitaResult GetFiltroReceita(const TCodre& Codre) const = 0;
    /// Whether the state keeps the accrual-based public chart in the exercise (computed once, then
    /// cached). Throws DatabaseError when the catalogue cannot be read.
    virtual bool GetEstadoUtilizaPcasp() = 0;
    /// Whether the state's expense codes carry a sub-item level.
    virtual bool GetEstadoUtilizaSubdesdobro() const = 0;
    /// Whether the state keeps its accounts on the national standard plan.
    virtual bool GetEstadoUtilizaPlanoPadrao() const = 0;
    /// State whose revenue rules apply ("SP" = the national standard).
    virtual QString GetReceitaUFPadrao() const = 0;
    /// State whose expense rules apply ("SP" = the national standard).
    virtual QString GetDespesaUFPadrao() const = 0;
    /// State whose chart-of-accounts and conta-corrente rules apply ("SP" = the national standard).
    virtual QString GetPlanoUFPadrao() const = 0;
    /// Whether the revenue codes follow the revenue classification in force from 2018.
    virtual bool GetNovoEmentarioReceita() const = 0;
    /// Number of levels of the revenue code.
    virtual int GetNivelReceita() const = 0;
    /// Edit mask of revenue codes ("" when none is known).
    virtual QString GetMascaraReceita() const = 0;
    /// Edit mask of the national fund-source code ("" when none is known).
    virtual QString GetMascaraFonteSTN() const = 0;
    /// Width of the expense sub-item of state Uf (0 when it has none).
    virtual int GetSubdesdobroLength(const QString& Uf) const = 0;
    /// Accounts of the year-end carry-over event for an account.
    virtual QStringList GetPlanoRP_Virada(const QString& Balco) const = 0;
    /// Conta-corrente fields of kind ContaCorrente in form Tipo: "A" field names, "S" select
    /// list, "G" grouping expression.
    virtual RespostaCampos GetCampos_ContaCorrente(int ContaCorrente, const QString& Tipo) const = 0;
    /// The same for the national balance matrix.
    virtual RespostaCampos GetCampos_Matriz(int ContaCorrente, const QString& Tipo) const = 0;
    /// Rows of the auxiliary table for a file name.
    virtual std::vector<FbLinha> GetArqAux(const QString& Arquivo) const = 0;
    /// SQL condition selecting the state's ordinary fund sources in Tabela ("" = no condition).
    virtual QString GetFonteOrdinario(const QString& Tabela) const = 0;
    /// Whether an expense nature is accepted by the balance matrix.
    virtual bool ValidaNaturezaMSC(const QString& Natureza) const = 0;
    /// SQL condition for the expense nature in Campo within the balance matrix ("" = no condition).
    virtual QString FiltroNaturezaMSC(const QString& Campo) const = 0;
    /// Standard revenue, conta-corrente and expense filters a check list offers.
    virtual QStringList GetFiltrosPadraoReceita() const = 0;
    virtual QStringList GetFiltrosPadraoCC() const = 0;
    virtual QStringList GetFiltrosPadraoDespesa() const = 0;
    /// Whether the entity must post daily entries in month Mes.
    virtual bool GetObrigaMovimentoDiario(const QString& Entidade, int Mes) const = 0;
    /// Fund-source complements allowed for a source (general use, conta-corrente use).
    virtual QStringList GetComplementoFonteSTN(const QString& Fonte) const = 0;
    virtual QStringList GetComplementoFonteSTNCC(const QString& Fonte) const = 0;
    /// The national category table for the exercise.
    virtual std::vector<FbLinha> GetTabCatecMatriz() const = 0;
    /// Whether an expense category is stock for immediate consumption.
    virtual bool GetControlaEstoqueConsumoImediato(const TCatec& ACatec) const = 0;
    /// The state's control account for revenue waivers ("" when none).
    virtual QString GetContaControleRenuncia() const = 0;
};

} // namespace tcero
