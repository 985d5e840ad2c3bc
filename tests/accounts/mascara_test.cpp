#include "accounts/mascara.h"

#include <gtest/gtest.h>

#include <string>

namespace tcero {
namespace {

std::string S(const QString& texto) { return texto.toStdString(); }

const char* const k7 = "!9.9.9.9.9.99.99;0;_";
const char* const k8 = "!9.9.9.9.9.99.99.99;0;_";
const char* const k9 = "!9.9.9.9.9.99.99.99.99;0;_";
const char* const k10 = "!9.9.9.9.9.99.99.99.99.99;0;_";
const char* const k10x4 = "9.9.9.9.9.99.99.99.99.9999;0;_";
const char* const k12 = "9.9.9.9.9.99.99.99.99.99.99.99;0;_";

struct Caso {
    const char* est;
    int mexer;
    bool padrao;
    const char* mascara;
    int tamanho;
    int nivel;
    const char* nome;
};

// Each row: client (EST as stored, MEXER), standard-plan answer -> mask, digits, levels, name.
TEST(MascaraPlano, DetectaSistemaEDerivaMascara)
{
    const Caso casos[] = {
        // Rondônia: SIGAP after the standard-plan step, whatever the flag; EST is upper-cased.
        {"RO", 2024, false, k10, 15, 10, "SIGAP"},
        {"RO", 2024, true, k10, 15, 10, "SIGAP"},
        {"ro", 2024, false, k10, 15, 10, "SIGAP"},
        // Alagoas: the 17-digit mask before 2018, "SIAP" from 2022.
        {"AL", 2017, false, k10x4, 17, 10, "SICAP"},
        {"AL", 2018, false, k7, 9, 7, "SICAP"},
        {"AL", 2021, false, k7, 9, 7, "SICAP"},
        {"AL", 2022, false, k7, 9, 7, "SIAP"},
        // Bahia is compared as stored; nine levels from 2016.
        {"ba", 2020, false, "", -1, 1, ""},
        {"BA", 2020, false, k9, 13, 9, "SIGA"},
        {"BA", 2015, false, k7, 9, 7, "SIGA"},
        // The other as-stored states.
        {"ac", 2024, false, "", -1, 1, ""},
        {"AC", 2024, false, k8, 11, 8, "SIGMA"},
        {"ma", 2024, false, "", -1, 1, ""},
        {"MA", 2024, false, k7, 9, 7, "SAEMA"},
        {"mg", 2024, false, "", -1, 1, ""},
        {"MG", 2024, false, k7, 9, 7, "SICOM"},
        // São Paulo is upper-cased and starts in 2006.
        {"sp", 2006, false, k7, 9, 7, "AUDESP"},
        {"SP", 2005, false, "", -1, 1, ""},
        // Paraná starts in 2012.
        {"PR", 2011, false, "", -1, 1, ""},
        {"PR", 2012, false, k12, 19, 12, "SIMAM"},
        // A state without a detector: the standard plan or nothing.
        {"SC", 2024, false, "", -1, 1, ""},
        {"SC", 2024, true, k7, 9, 7, "MCASP"},
        // Detectors that take no part in the mask.
        {"RJ", 2024, false, "", -1, 1, ""},
        {"SE", 2024, false, "", -1, 1, ""},
        // Step 10: each SAGRES state matches it; the later standard-plan step then overrides it.
        {"PI", 2024, false, k7, 9, 7, "SAGRES"},
        {"PE", 2024, false, k7, 9, 7, "SAGRES"},
        {"PB", 2024, false, k7, 9, 7, "SAGRES"},
        {"RR", 2024, false, k7, 9, 7, "SAGRES"},
        {"PE", 2024, true, k7, 9, 7, "MCASP"},
        // Earlier steps lose to the standard plan, later ones win over it.
        {"ES", 2024, true, k7, 9, 7, "MCASP"},
        {"TO", 2024, true, k10x4, 17, 10, "SICAP"},
        // The remaining steps.
        {"ES", 2024, false, k7, 9, 7, "CIDADES"},
        {"CE", 2024, false, k7, 9, 7, "SIM"},
        {"AM", 2024, false, k7, 9, 7, "ECONTAS"},
        {"MS", 2024, false, k7, 9, 7, "SICOM"},
        {"GO", 2024, false, k7, 9, 7, "SAEPC"},
        {"RS", 2024, false, k10, 15, 10, "SIAPC"},
        {"MT", 2024, false, k8, 11, 8, "APLIC"},
        {"PA", 2024, false, k8, 11, 8, "ECONTAS"},
        // An empty CADCLI: only the standard plan can match.
        {"", 0, false, "", -1, 1, ""},
        {"", 0, true, k7, 9, 7, "MCASP"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("EST=\"") + c.est + "\" MEXER=" + std::to_string(c.mexer)
                     + " padrao=" + (c.padrao ? "1" : "0"));
        const MascaraPlano m = CalcularMascaraPlano(DadosCliente{QString::fromUtf8(c.est), c.mexer}, c.padrao);
        EXPECT_EQ(S(m.Mascara), c.mascara);
        EXPECT_EQ(m.Tamanho, c.tamanho);
        EXPECT_EQ(m.Nivel, c.nivel);
        EXPECT_EQ(S(m.NOME_PLANO), c.nome);
    }
}

TEST(Detectores, SemCorrespondenciaMantemNome)
{
    QString nome = QStringLiteral("ANTERIOR");
    EXPECT_FALSE(SIGAP(DadosCliente{QStringLiteral("SC"), 2024}, nome));
    EXPECT_FALSE(PLANO_PADRAO(false, nome));
    EXPECT_EQ(S(nome), "ANTERIOR");
    EXPECT_TRUE(SAGRESSE(DadosCliente{QStringLiteral("se"), 2024}, nome));
    EXPECT_EQ(S(nome), "SAGRES");
    EXPECT_TRUE(SIGFIS(DadosCliente{QStringLiteral("RJ"), 2024}, nome));
    EXPECT_EQ(S(nome), "SIGFIS");
}

// The process-wide values and TAM, which pads with the stored Tamanho.
TEST(MascaraPlano, AcessoresETam)
{
    const MascaraPlano anterior{GET_MASCARA(), GET_TAMANHO(), GET_NIVEL(), NOME_PLANO()};

    DefinirMascaraPlano(CalcularMascaraPlano(DadosCliente{QStringLiteral("RO"), 2024}, true));
    EXPECT_EQ(S(GET_MASCARA()), k10);
    EXPECT_EQ(GET_TAMANHO(), 15);
    EXPECT_EQ(GET_NIVEL(), 10);
    EXPECT_EQ(S(NOME_PLANO()), "SIGAP");
    EXPECT_EQ(S(TAM(QStringLiteral("311"))), "311000000000000");
    EXPECT_EQ(S(TAM(QStringLiteral("1234567890123456"))), "1234567890123456");

    // Empty mask: Tamanho -1, TAM returns its argument unchanged.
    DefinirMascaraPlano(CalcularMascaraPlano(DadosCliente{QStringLiteral("SC"), 2024}, false));
    EXPECT_EQ(S(GET_MASCARA()), "");
    EXPECT_EQ(GET_TAMANHO(), -1);
    EXPECT_EQ(GET_NIVEL(), 1);
    EXPECT_EQ(S(TAM(QStringLiteral("311"))), "311");

    DefinirMascaraPlano(anterior);
}

} // namespace
} // namespace tcero
