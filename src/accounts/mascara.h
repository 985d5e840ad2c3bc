#pragma once
// Court-system detection and the account mask. The detectors and RETORNA_MASCARA_PLANO are pure
// functions of the client parameters (DadosCliente) and of the standard-plan answer of the
// chart-of-accounts rules object; the data module computes the mask once at start-up and stores
// it with DefinirMascaraPlano, after which GET_MASCARA, GET_TAMANHO, GET_NIVEL, NOME_PLANO and TAM
// read those process-wide values.

#include <QString>

namespace tcero {

/// The client parameters the detectors read from "SELECT * FROM CADCLI": EST as stored (not
/// trimmed or upper-cased here) and MEXER (the fiscal year). No row -> empty EST and 0.
struct DadosCliente {
    QString EST;
    int MEXER = 0;
};

// Detectors: each answers whether the client belongs to one court system and, when it does, stores
// that system's name in NOME_PLANO; when it does not, NOME_PLANO is left unchanged. EST is
// compared upper-cased (a-z only) except in SIGMA, SAEMA, SICOMMG and SIGA, which compare it as
// stored.
bool ECONTAS(const DadosCliente& cli, QString& NOME_PLANO);    ///< "PA" -> "ECONTAS"
bool SIGMA(const DadosCliente& cli, QString& NOME_PLANO);      ///< "AC" as stored -> "SIGMA"
bool SIMAM(const DadosCliente& cli, QString& NOME_PLANO);      ///< "PR", MEXER >= 2012 -> "SIMAM"
bool AUDESP(const DadosCliente& cli, QString& NOME_PLANO);     ///< "SP", MEXER >= 2006 -> "AUDESP"
bool SICAPTO(const DadosCliente& cli, QString& NOME_PLANO);    ///< "TO" -> "SICAP"
bool SICAPAL(const DadosCliente& cli, QString& NOME_PLANO);    ///< "AL" -> "SICAP" (< 2022) / "SIAP"
bool SAGRESPE(const DadosCliente& cli, QString& NOME_PLANO);   ///< "PE" -> "SAGRES"
bool SAGRESPI(const DadosCliente& cli, QString& NOME_PLANO);   ///< "PI" -> "SAGRES"
bool SAGRESRR(const DadosCliente& cli, QString& NOME_PLANO);   ///< "RR" -> "SAGRES"
bool SAGRESPB(const DadosCliente& cli, QString& NOME_PLANO);   ///< "PB" -> "SAGRES"
bool SICOMMS(const DadosCliente& cli, QString& NOME_PLANO);    ///< "MS" -> "SICOM"
bool SICOMGO(const DadosCliente& cli, QString& NOME_PLANO);    ///< "GO" -> "SAEPC"
bool SAEMA(const DadosCliente& cli, QString& NOME_PLANO);      ///< "MA" as stored -> "SAEMA"
bool SICOMMG(const DadosCliente& cli, QString& NOME_PLANO);    ///< "MG" as stored -> "SICOM"
bool APLIC(const DadosCliente& cli, QString& NOME_PLANO);      ///< "MT" -> "APLIC"
bool SIGFIS(const DadosCliente& cli, QString& NOME_PLANO);     ///< "RJ" -> "SIGFIS"
bool SIAPC(const DadosCliente& cli, QString& NOME_PLANO);      ///< "RS" -> "SIAPC"
bool SIGAP(const DadosCliente& cli, QString& NOME_PLANO);      ///< "RO" -> "SIGAP"
bool SIMCE(const DadosCliente& cli, QString& NOME_PLANO);      ///< "CE" -> "SIM"
bool TCEES(const DadosCliente& cli, QString& NOME_PLANO);      ///< "ES" -> "CIDADES"
bool SIGA(const DadosCliente& cli, QString& NOME_PLANO);       ///< "BA" as stored -> "SIGA"
bool ECONTAS_AM(const DadosCliente& cli, QString& NOME_PLANO); ///< "AM" -> "ECONTAS"
bool SAGRESSE(const DadosCliente& cli, QString& NOME_PLANO);   ///< "SE" -> "SAGRES"

/// The standard-plan detector: returns planoPadrao (the rules object's
/// GetEstadoUtilizaPlanoPadrao) and, when true, stores "MCASP" in NOME_PLANO.
bool PLANO_PADRAO(bool planoPadrao, QString& NOME_PLANO);

/// The account mask of the client: runs the nineteen mask steps in order, the last match deciding
/// both the mask and NOME_PLANO; "" when nothing matched (NOME_PLANO then unchanged).
QString RETORNA_MASCARA_PLANO(const DadosCliente& cli, bool planoPadrao, QString& NOME_PLANO);

/// The mask with its digit count, level count and court-system name.
struct MascaraPlano {
    QString Mascara;    ///< edit mask "pattern;0;_", or "" when no court system matched
    int Tamanho = -1;   ///< digit characters of Mascara minus one (the "0" section): the "9" count
    int Nivel = 1;      ///< one more than the number of "." in Mascara
    QString NOME_PLANO; ///< the detected court system, "" when none
};

/// RETORNA_MASCARA_PLANO with NOME_PLANO starting empty, plus Tamanho and Nivel of the result.
MascaraPlano CalcularMascaraPlano(const DadosCliente& cli, bool planoPadrao);

/// Stores the process-wide mask values (done once by the data module at start-up).
void DefinirMascaraPlano(const MascaraPlano& valores);

/// The process-wide values; before DefinirMascaraPlano: "", 0, 0 and "".
QString GET_MASCARA();
int GET_TAMANHO();
int GET_NIVEL();
QString NOME_PLANO();

/// X right-padded with "0" to at least GET_TAMANHO() characters; a longer X is returned unchanged.
QString TAM(const QString& X);

} // namespace tcero
