#pragma once
// Where the configuration file lives and how database locations and working folders are composed
// from its section "VORB".

#include <QChar>
#include <QString>

namespace tcero {

class TIniFile;

/// The year in the name of the year database when section "VORB" has no "Ano" (or an empty one):
/// the same for every connection, so all of them reach one database. (The folders composed from
/// the keys keep an absent "Ano" empty: "ARQ" + "" + separator.)
inline constexpr char16_t kAnoPadrao[] = u"2007";

/// Key "Ano" of section "VORB" of `ini`; kAnoPadrao when the key (or the file) is missing or empty.
QString AnoDaConfiguracao(const TIniFile& ini);

/// File name of the year database: "VORB" + AnoDaConfiguracao(ini) + ".FDB".
QString ArquivoBaseDoAno(const TIniFile& ini);

/// Keys of section "VORB" that location composition reads, as written in the file.
struct ChavesVorb {
    QString Ano;                        // "Ano"
    QString Servidor;                   // "Servidor"
    QString ServidorFOTOS;              // "ServidorFOTOS"
    QString ServidorTABDEF;             // "ServidorTABDEF"
    QString SO_Servidor = QStringLiteral("WINDOWS");  // "SO_Servidor"
    QString Caminho_Base_Dados;         // "Caminho_Base_Dados"
    QString Caminho_Base_Fotos;         // "Caminho_Base_Fotos"
    QString Diretorio_Servidor;         // "Diretorio_Servidor"
    QString Caminho_Base_Dados_TABDEF;  // "Caminho_Base_Dados_TABDEF"
    QString Diretorio_Servidor_TABDEF;  // "Diretorio_Servidor_TABDEF"
    QString Diretorio_Servidor_FOTOS;   // "Diretorio_Servidor_FOTOS"
};

/// Reads the keys of section "VORB" from the INI file at `arquivoIni`; absent keys keep their defaults.
ChavesVorb LerChavesVorb(const QString& arquivoIni);

/// How much of a folder's path must be created.
enum class NiveisPasta { Nenhum, Todos, Ultimo };

/// A composed location and the folder that must exist for it.
struct LocalComposto {
    QString caminho;
    QString pastaGarantida;                     // empty when no folder is ensured
    NiveisPasta niveis = NiveisPasta::Nenhum;
};

/// Composes the location of kind `Tipo` (compared upper-cased) from the keys, without touching the
/// disk. `barraDir` is the workstation's separator. Throws ConversionError when the kind needs year
/// arithmetic and "Ano" or the number after "DA"/"BA" is not an integer.
LocalComposto ComporCaminhoDB(const QString& Tipo, const ChavesVorb& chaves, QChar barraDir);

/// Creates `pasta` when it does not exist (all missing levels, or only the last one).
/// Throws FileSystemError "Não é possível criar o diretório: " + pasta when that fails.
void GarantirPasta(const QString& pasta, NiveisPasta niveis);

/// The location for kind `Tipo` ("B" year database, "TB" catalogue database, "D" working folder,
/// ...), read from the configuration file of camIniUsuario() at every call; folders the kind needs
/// are created. Throws ConversionError or FileSystemError as ComporCaminhoDB and GarantirPasta.
QString CaminhoDB(const QString& Tipo);

/// Path of the suite's configuration file as every reader opens it: camIniUsuario("VORB.INI")
/// followed by "vorb.ini" (found whatever the case of its name).
QString ArquivoVorbIni();

/// Folders that hold the configuration file of a program installed in a system folder, in the
/// order they are tried: the user's (`configUsuario`, normally $XDG_CONFIG_HOME or ~/.config,
/// followed by "vorb-tcero/"), then the machine's ("/etc/vorb-tcero/").
QStringList PastasDeConfiguracaoInstalada(const QString& configUsuario);

/// The folder the configuration file is looked for in, before the terminal-server rule: the
/// program folder; for a program in a system folder (PastaDoSistema), the first of
/// PastasDeConfiguracaoInstalada that holds VORB.INI (any letter case), or the user's when none does.
QString PastaDaConfiguracao();

/// Why the configuration file cannot be read ("o arquivo de configuração ... não foi encontrado",
/// naming every folder looked in), or "" when it can.
QString ProblemaComVorbIni();

/// The per-user folder for the configuration file: APPDATA + "Norvaxel" + [the folder that contains
/// the program's folder, on the maker's own domain] + "VORB_8", each followed by the separator that
/// APPDATA uses; "" when APPDATA is blank. `separadorPrograma` splits `pastaPrograma`.
QString PastaPorUsuario(const QString& appData, const QString& userDomain, const QString& pastaPrograma,
                        QChar separadorPrograma);

/// Folder (ending with a separator) from which the configuration file `arqIni` is read and to which
/// it is written: the program folder, or on a terminal server ("TERMINAL_SERVICES" = "S") a per-user
/// copy made once from the program folder's file. Never fails: falls back to the program folder.
/// Installs the application-wide exception handler on every call (not for "orlu_servidor").
QString camIniUsuario(const QString& arqIni, bool substituir);

/// The Windows domain of the maker's own machines, on which the per-user folder also names the
/// installation.
inline constexpr char16_t kDominioNorvaxel[] = u"NORVAXEL";

} // namespace tcero
