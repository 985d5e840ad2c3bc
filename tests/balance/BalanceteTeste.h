#pragma once
// Fixture of the trial-balance tests: a fresh year database of 2024 (Rondônia, ten-level mask)
// with entities 1 and 2 (court codes 101 and 102), a chart of accounts whose analytic accounts get
// their synthetic ancestors and N1..N10 columns as the suite's chart update writes them, the
// trial-balance module on a connection of its own, and a recorder for messages and wait windows.

#include "balance/TDmBalanceteAUDESP.h"
#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "db/TCadCli.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace tcero::teste {

/// The stored rows the documented statements give for one period and entity, formatted as
/// BalanceteTeste::Linhas gives them and sorted: the union of one grouped query per level
/// (SqlSaldosBalancete, `niveis` levels), each row matched into the working set by account and
/// indicator (blank or null read as "-"), the last row the engine returns for a key kept.
QStringList SaldosDocumentados(FbConexao& banco, int mes, qint64 ug, int ano, int niveis);

/// Rows as texts, their values joined by "|".
QStringList Formatar(const std::vector<FbLinha>& linhas);

/// Replaces the stored rows of a period and entity with rows formatted as Linhas gives them.
void GuardarLinhas(FbConexao& banco, int mes, qint64 ug, const QStringList& linhas);

class BalanceteTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// An analytic account of the chart (15 digits) with its default indicator, its N1..N10 and
    /// its synthetic ancestors (added when missing).
    void Conta(const QString& balco, const FbValor& isfPadrao = {});
    /// Many analytic accounts in one batch (same rules as Conta, no default indicator).
    void Contas(const QStringList& contas);
    /// One journal row of entity `ug` (IE 5 unless given) with its own SEQUENCIA.
    void Lancar(qint64 ug, const QDate& data, const QString& balco, const QString& debito, const QString& credito,
                const FbValor& isf = QStringLiteral("F"), const FbValor& ie = qint64(5));
    /// A stored balance row written directly (the state before a recomputation).
    void Guardar(int mes, qint64 ug, const QString& balco, const QString& isf, const QString& valor);

    /// The stored rows of a period and entity as "BALCO|ISF|inicial|créditos|débitos|final",
    /// ordered by account and indicator (amounts as the database layer gives them: "1500", "-12,4").
    QStringList Linhas(int mes, qint64 ug);
    /// Every stored row of every period and entity, the same way with the period and entity first.
    QStringList TodasAsLinhas();

    bool Calcular(int mes, const QString& entidade) { return balancete->CALCULA_BALANCETE(mes, 0, entidade); }

    BaseDeTeste base;
    std::optional<FbConexao> banco;   // fixtures and checks
    ConexaoGerenciada conexao{QStringLiteral("Conexao")};
    std::unique_ptr<TCadCli> cadcli;
    std::unique_ptr<TDmBalanceteAUDESP> balancete;
    GravadorInstalado gravador;

private:
    void InserirContas(const QStringList& contas, const FbValor& isfPadrao);
    std::set<QString> FContas;
    qint64 FSequencia = 1;
};

} // namespace tcero::teste
