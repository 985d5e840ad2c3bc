#pragma once
// Fixture of the accounting file tests: a fresh year database of 2024 (Rondônia) with two
// entities (1, court code 101; 2, court code 102), a small court chart with the conta-corrente
// kinds the tests need, the run parameters of March, and a recorder for messages and wait windows.

#include "db/ConexaoGerenciada.h"
#include "db/FbConexao.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"
#include "support/ApresentadorGravador.h"
#include "support/BaseDeTeste.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tcero::teste {

/// Columns of one row by name.
using Colunas = std::vector<std::pair<QString, FbValor>>;

/// INSERT of one row.
void Inserir(FbConexao& banco, const QString& tabela, const Colunas& colunas);

class ContabilTeste : public ::testing::Test {
protected:
    void SetUp() override;

    /// One journal row of entity 1 with entry type 5, no reversal, a debit of 10, indicator "F"
    /// and the history "LANÇAMENTO <sequencia>"; `mais` adds or replaces columns.
    void Lancar(qint64 sequencia, const QDate& data, const QString& balco, FbValor evento, const Colunas& mais = {});
    /// `quantas` journal rows of month `mes` on the bank account, in one batch: SEQUENCIA from
    /// `primeira`, entities 1 and 2 in turn, day SEQUENCIA mod 28 + 1, event SEQUENCIA mod 9.
    void LancarMes(int mes, qint64 primeira, qint64 quantas);

    /// Court entry number of every journal row ("" when it has none), by SEQUENCIA.
    std::map<qint64, QString> Numeros();
    /// Current value of the generator GEN_CONPLA_SAGRES_ID.
    qint64 Gerador();
    void DefinirGerador(qint64 valor);
    /// TRAVADIARIO of an entity as text ("" when not locked), read on a connection of its own.
    QString TravaDiario(qint64 empresa);
    /// Selects exactly these files for the run.
    void Selecionar(std::initializer_list<const char*> tipos);
    /// The run's parameters of month `mes` (1 to 12) of 2024.
    void Mes(int mes);

    BaseDeTeste base;
    std::optional<FbConexao> banco;   // fixtures and checks
    ConexaoGerenciada conexao{QStringLiteral("qryAux")};
    ConexaoGerenciada catalogo{QStringLiteral("ConexaoPCASP")};
    TdmGerador g{conexao, ArquivosDaRemessa()};
    QString saida;
    GravadorInstalado gravador;
    std::vector<QString> memo;
};

} // namespace tcero::teste
