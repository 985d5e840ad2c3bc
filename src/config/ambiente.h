#pragma once
// Where the program runs: its folder, its executable name, the workstation's path separator and
// the environment. The program folder can be replaced through one seam so tests can run the
// configuration rules in a folder of their own.

#include <QChar>
#include <QString>

namespace tcero {

/// Value of the environment variable, or "" when it is absent or empty.
QString GetEnvVarValue(const QString& VarName);

/// Separator of paths as this workstation writes them ("\" on Windows, "/" elsewhere).
QChar BarraDir();

/// `pasta` ending with a separator: BarraDir() is added unless it already ends with it or "/".
QString ComBarraFinal(QString pasta);

/// Folder of the running executable (or the one set by DefinirPastaPrograma), ending with BarraDir().
QString PastaPrograma();

/// Whether `pasta` is one of the system's program folders (/usr/bin, /usr/local/bin, /bin, ...),
/// where an installed package puts the program and where no configuration file can live beside
/// it. Never on Windows, where the program is installed in a folder of its own.
bool PastaDoSistema(const QString& pasta);

/// Replaces the program folder for the rest of the process (tests); "" restores the real one.
void DefinirPastaPrograma(const QString& pasta);

/// File name of the running executable without its extension ("vorb-tcero").
QString NomeExecutavel();

/// Path of the file `nome` inside `pasta` (which ends with a separator), matching the name without
/// regard to letter case when such a file exists; otherwise pasta + nome. An exact match wins.
QString ArquivoSemCaixa(const QString& pasta, const QString& nome);

/// The suite's default folder: "C:\VORB_8\" on Windows, the folder VORB_8 under the user's home
/// elsewhere; ends with BarraDir().
QString PastaVorb8Padrao();

/// Text upper-cased the way the program compares: only the letters a to z change.
QString MaiusculasAZ(const QString& texto);

} // namespace tcero
