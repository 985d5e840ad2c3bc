#pragma once
// Two submission folders side by side ("vorb-tcero comparar"): per file, the records found only
// before, only after, and those whose fields changed, matched by what identifies each record for
// the court (IdentidadeDoRegistro) and, for the accounting entries, whose numbers every run
// renumbers, by the entry's content. Each file is read as a stream: only the "before" side is
// kept, one compact text per record, while the "after" side is read past it.

#include "generator/RelatorioErros.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tcero {

struct DefinicaoArquivo;

struct CampoAlterado {
    QString nome;
    QString antes;
    QString depois;
};

/// One record (or one accounting entry) in the result.
struct RegistroComparado {
    QString identificacao;     // "cnpj 123…, num 2024…"
    int registroAntes = 0;     // position in the file before (1 = first record), 0 when none
    int registroDepois = 0;
    std::vector<CampoAlterado> campos;   // changed records: what changed
};

/// Sum of one money field over the file, in cents.
struct TotalDoCampo {
    QString campo;
    qint64 antes = 0;
    qint64 depois = 0;
};

struct ComparacaoArquivo {
    QString tipo;
    QString nome;                  // "Empenhos.xml"
    bool ausenteNasDuas = false;   // neither folder has the file
    QString mesAnoAntes;
    QString mesAnoDepois;
    int registrosAntes = 0;
    int registrosDepois = 0;
    std::vector<RegistroComparado> soAntes;
    std::vector<RegistroComparado> soDepois;
    std::vector<RegistroComparado> alterados;
    std::vector<TotalDoCampo> totais;

    bool igual() const { return mesAnoAntes == mesAnoDepois && soAntes.empty() && soDepois.empty() && alterados.empty(); }
};

/// Compares one file kind of the two folders. Throws FileSystemError naming the file when it is in
/// one folder only or is not well-formed XML.
ComparacaoArquivo CompararArquivo(const DefinicaoArquivo& d, const QString& pastaAntes, const QString& pastaDepois);

/// Compares every file of the submission (or only those of kinds `tipos`), in run order. Throws
/// FileSystemError naming the folder or file that cannot be read.
std::vector<ComparacaoArquivo> CompararRemessas(const QString& pastaAntes, const QString& pastaDepois,
                                                const QStringList& tipos = {});

/// Records found only before, only after or changed, over all the files.
int RegistrosDiferentes(const std::vector<ComparacaoArquivo>& arquivos);

/// The result in the error report's layout under its own title: the two folders in the header, a
/// first page with a table of the files (records before and after, added, removed, changed, the
/// money totals that changed), then per file a band, one row per record only before, only after
/// or changed (its fields as the detail line) and one per money total; a file without
/// differences only in the table.
DadosRelatorioErros RelatorioDaComparacao(const std::vector<ComparacaoArquivo>& arquivos, const QString& pastaAntes,
                                          const QString& pastaDepois);

/// Cents as the files write amounts: "-1234.56".
QString TextoDosCentavos(qint64 centavos);

} // namespace tcero
