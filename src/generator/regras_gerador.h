#pragma once
// The generator window's rules that are not drawing: the month list and its dates, the remembered
// choices of section "TCEROXML", the accent-insensitive search of the file boxes, the file kind of
// a check box and the debug marker. The window (src/ui/generator/TFrmGerador) applies them.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tcero {

/// A submission file found in the output folder, with the time it was last written.
struct ArquivoNaPasta {
    QString nome;
    QDateTime gravadoEm;
};

/// The submission files in `pasta` (the XML files but the run's error log), oldest name first.
std::vector<ArquivoNaPasta> ArquivosDaRemessaNaPasta(const QString& pasta);

/// The message after a run stopped by "Cancelar": the files this run wrote (written at or after
/// `inicio`) and those left by an earlier run, with their time, so the folder is not taken for a
/// complete submission.
QString TextoGeracaoInterrompida(const QString& pasta, const std::vector<ArquivoNaPasta>& arquivos, const QDateTime& inicio);

/// The twelve items of "Mês de Referência": "01 - JANEIRO" ... "12 - DEZEMBRO".
const QStringList& MesesDeReferencia();

/// The dates of a reference month.
struct DatasDoMes {
    QString DtIni;      // "01.MM.yyyy"
    QString DtFim;      // last day, "dd.MM.yyyy"
    QString Mes;        // "MM"
    int UltimoDia = 0;
};

/// PreencheDatas: the month's dates from the month text (its first two characters) and the
/// exercise; nothing when no month is chosen. Example: "03 - MARÇO", "2021" -> 01.03.2021, 31.03.2021.
std::optional<DatasDoMes> PreencheDatas(const QString& mesTexto, const QString& Mexer);

/// The choices remembered in section "TCEROXML" of the configuration file.
struct ParametrosTCEROXML {
    QString EMPRESA;
    QString CGC;
    QString CODAUDESP;
    bool CkGrupoContabil = true;
    bool CkGrupoOrcamento = true;
    bool CkGrupoContratos = true;
    bool CkGrupoObras = true;
    bool PastasAutomaticas = true;   // PASTAAUTOMATICA exactly "S"
    QString LOCAL;                   // read only when PastasAutomaticas is false
};

/// LoadParams: reads section "TCEROXML" of the INI file (keys without regard to case; defaults
/// when absent). Throws ConversionError when a group switch is not a Boolean text.
ParametrosTCEROXML LoadParams(const QString& arquivoIni);

/// SaveParams: writes the section, keeping the rest of the file; LOCAL only when automatic folders
/// are off. Throws FileSystemError when the file cannot be written.
void SaveParams(const QString& arquivoIni, const ParametrosTCEROXML& p);

/// A Boolean as the configuration writes it: "True"/"False" (any case) or an integer (0 false).
/// Throws ConversionError for anything else.
bool TextoParaBooleano(const QString& texto);

/// Whether the search text occurs in a check box's caption, both without accents and upper-cased.
bool CasaComPesquisa(const QString& caption, const QString& pesquisa);

/// The counter of the search: the count followed by " Ocorrências".
QString TextoContador(int ocorrencias);

/// The file kind of a check box: its name without the first two letters, blanks trimmed
/// ("ckLiquidacao" -> "Liquidacao").
QString TipoDaCaixa(const QString& nomeDaCaixa);

/// Whether the debug marker "tce_debug.config" exists in the program folder or in the suite's
/// fixed folder (C:\NORVAXEL\VORB_8\ on Windows; NORVAXEL/VORB_8 under the home folder elsewhere).
bool ModoDepuracao();

} // namespace tcero
