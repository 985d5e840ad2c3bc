#pragma once
// The database the command tests run on: a test database whose client (CADCLI) is the city hall of
// Rondônia for 2024, with two entities in TABEMPRESA (1, the city hall, court code 101; 2, the
// chamber, without a code) and the output root under its folder; and the commands run in this
// process with what they print kept.

#include "support/BaseDeTeste.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tcero::teste {

class ComandoTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite();  // the reports need fonts
    void SetUp() override;

    /// Runs "vorb-tcero <comando> <argumentos>" ("gerar" or "verificar"); textoSaida and textoErro
    /// then hold what it printed. Returns its exit code.
    int Executar(const char* comando, QStringList argumentos);

    BaseDeTeste base;
    QString textoSaida;
    QString textoErro;
};

} // namespace tcero::teste
