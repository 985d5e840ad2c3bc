#pragma once
// The check of a submission before it is sent: the files of a folder against their layout, against
// each other and against the database they came from, the way the court's intake validates them.
// Each finding names the file, the record (its position and key), what is wrong and what to do.

#include "generator/TdmGerador.h"
#include "verification/dados_da_base.h"

#include <QString>

#include <vector>

namespace tcero {

/// One problem found.
struct Achado {
    QString arquivo;    // file name ("Empenhos.xml")
    int registro = 0;   // position of the record element (1 = first); 0 for the whole file
    QString chave;      // the record's key ("num 2024000000000123"), or what the finding is about
    QString problema;
    QString solucao;
    bool operator==(const Achado&) const = default;
};

struct ParametrosVerificacao {
    QString pasta;
    int ano = 0;
    int mes = 0;        // 1..12
};

/// The thirteen file kinds of a submission, in run order, with their record element and layout.
const std::vector<DefinicaoArquivo>& TiposDaRemessa();

/// Runs every check over the folder. Findings come in run order of the files, then by record.
std::vector<Achado> VerificarRemessa(const ParametrosVerificacao& p, const DadosDaBase& base);

/// The month (1..12) and year of the first file of the folder whose MesAnoMovimento is a date;
/// {0, 0} when none is.
std::pair<int, int> MesDaRemessa(const QString& pasta);

} // namespace tcero
