#pragma once
// The database user and password. They are settings: section "TCERO_BD" of the configuration file
// (keys "Usuario" and "Senha"), overridden by the environment variables TCERO_DB_USER and
// TCERO_DB_PASSWORD, with the suite's own user as default. They are never logged or shown. The same
// section holds how long the program waits for rows another workstation holds ("EsperaMaxima") and
// for the answer of a database server ("RespostaMaxima").

#include <QString>

namespace tcero {

class TIniFile;

struct Credenciais {
    QString usuario;
    QString senha;
};

/// Credentials from the environment, else from the configuration file, else the defaults.
Credenciais LerCredenciais(const TIniFile& ini);

/// Seconds a transaction waits for rows another transaction holds: key "EsperaMaxima" of section
/// "TCERO_BD" (0 to 3600), kEsperaMaximaPadrao when absent. Throws ConversionError naming the key
/// when the value is not such a number.
int LerEsperaMaxima(const TIniFile& ini);

/// Seconds a call to the database server waits for its answer before the connection is given up:
/// key "RespostaMaxima" of section "TCERO_BD" (1 to 3600), kRespostaMaximaPadrao when absent.
/// Throws ConversionError naming the key when the value is not such a number.
int LerRespostaMaxima(const TIniFile& ini);

} // namespace tcero
