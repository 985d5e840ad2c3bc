/*
 * Works out which state court system a client reports to and the account mask that goes with it.
 * The state detectors are thin rules over EST, some also over MEXER, that record the system's name
 * through Detectou. RETORNA_MASCARA_PLANO runs its steps in a fixed order, CalcularMascaraPlano
 * adds the lengths derived from the mask, and DefinirMascaraPlano puts the result in one
 * process-wide record. The getters and TAM read that record, so the store has to come first.
 */
#include "accounts/mascara.h"

#include "config/ambiente.h"
#include "db/TDM.h"

#include <algorithm>

namespace tcero {

namespace {

// The six masks in use.
const QString kMascara7 = QStringLiteral("!9.9.9.9.9.99.99;0;_");
const QString kMascara8 = QStringLiteral("!9.9.9.9.9.99.99.99;0;_");
const QString kMascara9 = QStringLiteral("!9.9.9.9.9.99.99.99.99;0;_");
const QString kMascara10 = QStringLiteral("!9.9.9.9.9.99.99.99.99.99;0;_");
// Ten groups like kMascara10, but the last is four digits wide instead of two: 17 positions
// against 15.
const QString kMascara10x4 = QStringLiteral("9.9.9.9.9.99.99.99.99.9999;0;_");
// Five single and seven double groups give 19 positions in 12 levels, joined by 11 dots.
const QString kMascara12 = QStringLiteral("9.9.9.9.9.99.99.99.99.99.99.99;0;_");

/// EST upper-cased the way the program compares.
bool EstadoE(const DadosCliente& cli, const char* uf) { return MaiusculasAZ(cli.EST) == QLatin1String(uf); }

/// EST compared exactly as stored (the four detectors that do not upper-case it).
bool EstadoComoGravado(const DadosCliente& cli, const char* uf) { return cli.EST == QLatin1String(uf); }

/// Stores nome in NOME_PLANO when the detector matched; passes the answer through.
bool Detectou(bool sim, QString& NOME_PLANO, const QString& nome)
{
    if (sim)
        NOME_PLANO = nome;
    return sim;
}

/// Number of characters "0".."9" anywhere in the text.
int Digitos(const QString& texto)
{
    // Counts ASCII digits only; QChar::isDigit would also accept digits of other scripts.
    return static_cast<int>(std::count_if(texto.cbegin(), texto.cend(),
                                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }));
}

/// The process-wide values set once at start-up.
MascaraPlano& Atual()
{
    // The zeros replace the struct's own defaults of -1 and 1, so TAM pads nothing before the mask
    // is stored.
    static MascaraPlano valores{QString(), 0, 0, QString()};
    return valores;
}

} // namespace

bool ECONTAS(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "PA"), NOME_PLANO, QStringLiteral("ECONTAS"));
}
bool SIGMA(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoComoGravado(cli, "AC"), NOME_PLANO, QStringLiteral("SIGMA"));
}
bool SIMAM(const DadosCliente& cli, QString& NOME_PLANO)
{
    // A PR client of 2011 does not match, so it gets no mask unless planoPadrao supplies
    // kMascara7.
    return Detectou(cli.MEXER >= 2012 && EstadoE(cli, "PR"), NOME_PLANO, QStringLiteral("SIMAM"));
}
bool AUDESP(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(cli.MEXER >= 2006 && EstadoE(cli, "SP"), NOME_PLANO, QStringLiteral("AUDESP"));
}
bool SICAPTO(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "TO"), NOME_PLANO, QStringLiteral("SICAP"));
}
bool SICAPAL(const DadosCliente& cli, QString& NOME_PLANO)
{
    // The name changes in 2022 but the mask already in 2018: for 2020 the client is "SICAP" with
    // kMascara7.
    return Detectou(EstadoE(cli, "AL"), NOME_PLANO,
                    cli.MEXER < 2022 ? QStringLiteral("SICAP") : QStringLiteral("SIAP"));
}
bool SAGRESPE(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "PE"), NOME_PLANO, QStringLiteral("SAGRES"));
}
bool SAGRESPI(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "PI"), NOME_PLANO, QStringLiteral("SAGRES"));
}
bool SAGRESRR(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "RR"), NOME_PLANO, QStringLiteral("SAGRES"));
}
bool SAGRESPB(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "PB"), NOME_PLANO, QStringLiteral("SAGRES"));
}
bool SICOMMS(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "MS"), NOME_PLANO, QStringLiteral("SICOM"));
}
bool SICOMGO(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "GO"), NOME_PLANO, QStringLiteral("SAEPC"));
}
bool SAEMA(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoComoGravado(cli, "MA"), NOME_PLANO, QStringLiteral("SAEMA"));
}
bool SICOMMG(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoComoGravado(cli, "MG"), NOME_PLANO, QStringLiteral("SICOM"));
}
bool APLIC(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "MT"), NOME_PLANO, QStringLiteral("APLIC"));
}
bool SIGFIS(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "RJ"), NOME_PLANO, QStringLiteral("SIGFIS"));
}
bool SIAPC(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "RS"), NOME_PLANO, QStringLiteral("SIAPC"));
}
bool SIGAP(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "RO"), NOME_PLANO, QStringLiteral("SIGAP"));
}
bool SIMCE(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "CE"), NOME_PLANO, QStringLiteral("SIM"));
}
bool TCEES(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "ES"), NOME_PLANO, QStringLiteral("CIDADES"));
}
bool SIGA(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoComoGravado(cli, "BA"), NOME_PLANO, QStringLiteral("SIGA"));
}
bool ECONTAS_AM(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "AM"), NOME_PLANO, QStringLiteral("ECONTAS"));
}
bool SAGRESSE(const DadosCliente& cli, QString& NOME_PLANO)
{
    return Detectou(EstadoE(cli, "SE"), NOME_PLANO, QStringLiteral("SAGRES"));
}

bool PLANO_PADRAO(bool planoPadrao, QString& NOME_PLANO)
{
    return Detectou(planoPadrao, NOME_PLANO, QStringLiteral("MCASP"));
}

QString RETORNA_MASCARA_PLANO(const DadosCliente& cli, bool planoPadrao, QString& NOME_PLANO)
{
    // Every step runs and a match overwrites the result: the last matching step wins.
    QString r;
    // States without a step here, such as RJ and SE, get a mask through PLANO_PADRAO or none at
    // all.
    if (TCEES(cli, NOME_PLANO))
        r = kMascara7;
    if (AUDESP(cli, NOME_PLANO))
        r = kMascara7;
    if (SIGMA(cli, NOME_PLANO))
        r = kMascara8;
    if (SIMCE(cli, NOME_PLANO))
        r = kMascara7;
    if (ECONTAS_AM(cli, NOME_PLANO))
        r = kMascara7;
    if (SICOMMG(cli, NOME_PLANO))
        r = kMascara7;
    if (SICOMMS(cli, NOME_PLANO))
        r = kMascara7;
    if (SICOMGO(cli, NOME_PLANO))
        r = kMascara7;
    // For 2015 this gives 9 positions in 7 levels, for 2016 it gives 13 in 9.
    if (SIGA(cli, NOME_PLANO))
        r = cli.MEXER >= 2016 ? kMascara9 : kMascara7;
    // Short-circuit: the first SAGRES state that matches stops this step.
    if (SAGRESPI(cli, NOME_PLANO) || SAGRESPE(cli, NOME_PLANO) || SAGRESPB(cli, NOME_PLANO)
        || SAGRESRR(cli, NOME_PLANO))
        r = kMascara7;
    // EST matches at most one state, so the order that matters is this step's place among them. It
    // overrides the states above and yields to those below: with planoPadrao true, BA in 2016 goes
    // from kMascara9 to kMascara7 under "MCASP", while RO still ends with kMascara10 and "SIGAP".
    if (PLANO_PADRAO(planoPadrao, NOME_PLANO))
        r = kMascara7;
    if (SIGAP(cli, NOME_PLANO))
        r = kMascara10;
    if (SIAPC(cli, NOME_PLANO))
        r = kMascara10;
    if (APLIC(cli, NOME_PLANO))
        r = kMascara8;
    if (ECONTAS(cli, NOME_PLANO))
        r = kMascara8;
    if (SICAPAL(cli, NOME_PLANO))
        r = cli.MEXER < 2018 ? kMascara10x4 : kMascara7;
    if (SAEMA(cli, NOME_PLANO))
        r = kMascara7;
    if (SIMAM(cli, NOME_PLANO))
        r = kMascara12;
    if (SICAPTO(cli, NOME_PLANO))
        r = kMascara10x4;
    return r;
}

MascaraPlano CalcularMascaraPlano(const DadosCliente& cli, bool planoPadrao)
{
    MascaraPlano m;
    // The name is written straight into m, where it starts empty, so no match leaves both texts
    // empty.
    m.Mascara = RETORNA_MASCARA_PLANO(cli, planoPadrao, m.NOME_PLANO);
    // Minus one discounts the "0" of the second section, leaving the "9" positions.
    m.Tamanho = Digitos(m.Mascara) - 1;
    // For kMascara7 the results are Tamanho 10 - 1 = 9 and Nivel 7; an empty mask gives -1 and 1.
    m.Nivel = TDM::QUANTOS_NIVEIS(m.Mascara);
    return m;
}

// A plain assignment without locking, so it belongs before the first reader runs; the getters hand
// out copies.
void DefinirMascaraPlano(const MascaraPlano& valores) { Atual() = valores; }

QString GET_MASCARA() { return Atual().Mascara; }
int GET_TAMANHO() { return Atual().Tamanho; }
int GET_NIVEL() { return Atual().Nivel; }
QString NOME_PLANO() { return Atual().NOME_PLANO; }

// With Tamanho 9, "1111" becomes "111100000". An empty mask leaves Tamanho at -1, which max turns
// into a width of 0.
QString TAM(const QString& X)
{
    // leftJustified pads to the width and, without truncation, keeps a longer X whole.
    return X.leftJustified(std::max(GET_TAMANHO(), 0), QLatin1Char('0'));
}

} // namespace tcero
