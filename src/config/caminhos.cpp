/*
 * Turns section "VORB" of the INI file into database locations and working folders. CaminhoDB runs
 * the whole chain: camIniUsuario picks the folder of the file, LerChavesVorb reads the keys,
 * ComporCaminhoDB derives defaults and applies one of two rule sets, and GarantirPasta creates the
 * folder the result names. Composition is pure text work, so it can be called with made-up keys
 * without touching the disk. No state is kept here between calls, so the file is located and read
 * again for each location. Finding the file may itself create folders and a per-user copy on a
 * terminal server.
 */
#include "config/caminhos.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "errors/TceroError.h"
#include "errors/verificaAppException.h"
#include "format/ret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tcero {

namespace {

const QString kSecaoVorb = QStringLiteral("VORB");

/// The values the rules work with, after defaulting.
struct Valores {
    QString ANO, Ser, SerFOTO, SerTABDEF, Cam, CamFOTO, Dir, SerTB, DirTABDEF, DirFOTOS;
    QString CamVORB8, DirVORB8, DirVORB8_TABDEF;
    // Barra follows the server's system and BarraDir the workstation's, so they can differ: with a
    // Linux server and a Windows workstation, kind "B" ends with "/" and kind "D" with "\".
    QString Barra, BarraDir;
};

/// The text up to and including the first "VORB_8" (any case), that occurrence upper-cased; the
/// whole text when it has none.
QString PrefixoVorb8(const QString& texto)
{
    const QString marca = QStringLiteral("VORB_8");
    const qsizetype pos = texto.indexOf(marca, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return texto;
    // The result has no separator at its end: "C:\vorb_8\dados\" gives "C:\VORB_8". Text without
    // the mark comes back as written, with or without one, so callers join further folders through
    // ComSeparador.
    return texto.left(pos) + marca;
}

// Blanks only decide whether the default is used; a value that is kept comes back untrimmed.
QString SeVazioTrim(const QString& valor, const QString& padrao)
{
    return valor.trimmed().isEmpty() ? padrao : valor;
}

// Fills the values in dependency order: DirTABDEF falls back to Dir, SerTB to CamVORB8 and
// SerTABDEF to Ser, so the fallback must be assigned before the value that uses it.
Valores Derivar(const ChavesVorb& c, QChar barraDir)
{
    Valores v;
    v.ANO = c.Ano;
    v.Ser = c.Servidor;
    v.SerFOTO = c.ServidorFOTOS;
    v.Cam = c.Caminho_Base_Dados;
    v.CamFOTO = c.Caminho_Base_Fotos;
    v.Dir = c.Diretorio_Servidor;
    v.DirTABDEF = SeVazioTrim(c.Diretorio_Servidor_TABDEF, v.Dir);
    v.DirFOTOS = SeVazioTrim(c.Diretorio_Servidor_FOTOS, v.Dir);
    v.CamVORB8 = PrefixoVorb8(v.Cam);
    // Tested with isEmpty, not SeVazioTrim: text made only of blanks counts as set here and for
    // ServidorTABDEF.
    v.SerTB = c.Caminho_Base_Dados_TABDEF.isEmpty() ? v.CamVORB8 : c.Caminho_Base_Dados_TABDEF;
    v.SerTABDEF = c.ServidorTABDEF.isEmpty() ? v.Ser : c.ServidorTABDEF;
    v.DirVORB8 = PrefixoVorb8(v.Dir);
    v.DirVORB8_TABDEF = PrefixoVorb8(v.DirTABDEF);
    // Compared without letter case: "linux" written by hand means the same server.
    v.Barra = c.SO_Servidor.trimmed().compare(u"LINUX", Qt::CaseInsensitive) == 0 ? QStringLiteral("/") : QStringLiteral("\\");
    v.BarraDir = QString(barraDir);
    return v;
}

// Avoids a doubled separator. Empty text becomes the separator alone.
QString ComSeparador(const QString& texto, const QString& separador)
{
    return texto.endsWith(separador) ? texto : texto + separador;
}

/// Year "Ano" minus n, in decimal.
QString AnoMenos(const Valores& v, int n)
{
    // The subtraction is done in long long so a year at the edge of the integer range does not
    // overflow. A negative n goes forward: "2007" with n = -1 gives "2008".
    return ToString(static_cast<long long>(ToInteger(v.ANO)) - n);
}

/// n of a kind "DA", "DA3", "BA2": the number after the two letters, 1 when nothing follows.
int AnosAtras(const QString& tipo)
{
    // Callers have already matched the two letters. For "DA3" the rest is "3", so year 2007 leads
    // to 2004; "DA" alone leads to 2006.
    const QString resto = tipo.mid(2);
    return resto.isEmpty() ? 1 : ToInteger(resto);
}

/// 2, 3 or 4 for kinds beginning with "B2A", "B3A", "B4A"; 0 otherwise.
int AnosAtrasBnA(const QString& tipo)
{
    for (int n = 2; n <= 4; ++n)
        if (tipo.startsWith(QStringLiteral("B%1A").arg(n)))
            return n;
    return 0;
}

// Tells a database file from a folder by its last extension, ignoring letter case and blanks after
// it.
bool ExtensaoFdb(const QString& caminho)
{
    qsizetype fimPasta = -1;
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        fimPasta = std::max(fimPasta, caminho.lastIndexOf(c));
    const qsizetype ponto = caminho.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator or colon belongs to a folder name: in "C:\a.b\fotos" the dot
    // is at 4 and the last separator at 6, so there is no extension. Text with no dot also stops
    // here, since -1 is never above fimPasta.
    if (ponto <= fimPasta)
        return false;
    return MaiusculasAZ(caminho.mid(ponto).trimmed()) == QStringLiteral(".FDB");
}

// Caminho_Base_Fotos may name the database itself or the folder above FOTOS. A folder must already
// end with its separator, because "FOTOS" is appended directly: "D:\VORB_8\" gives
// "D:\VORB_8\FOTOS\VORBFOTOS.FDB" for a Windows server.
QString BaseFotos(const Valores& v)
{
    if (ExtensaoFdb(v.CamFOTO))
        return v.CamFOTO;
    return v.CamFOTO + QStringLiteral("FOTOS") + v.Barra + QStringLiteral("VORBFOTOS.FDB");
}

// A location for which GarantirPasta does nothing.
LocalComposto Local(QString caminho)
{
    return {std::move(caminho), {}, NiveisPasta::Nenhum};
}

LocalComposto LocalGarantido(QString caminho, NiveisPasta niveis)
{
    // The copy must be taken before `caminho` is moved from.
    QString pasta = caminho;
    return {std::move(caminho), std::move(pasta), niveis};
}

// Rules for a configuration that names a server; `k` must already be upper-cased and the first
// match wins. Cam and Dir are joined as written, so the keys must end with a separator: Servidor
// "SRV", Caminho_Base_Dados "C:\VORB_8\" and Ano "2007" give "SRV:C:\VORB_8\ARQ2007\" for "B".
LocalComposto RegrasComServidor(const QString& k, const Valores& v)
{
    const QString ARQ = QStringLiteral("ARQ");
    const QString naBase = v.Ser + QLatin1Char(':') + v.Cam + ARQ;
    const QString barraFixa = QStringLiteral("\\");

    if (k == u"D") return Local(v.Dir + ARQ + v.ANO + v.BarraDir);
    if (k == u"DF") return Local(v.DirFOTOS + QStringLiteral("FOTOS") + v.BarraDir);
    if (k == u"B") return Local(naBase + v.ANO + v.Barra);
    if (k == u"BF") return Local(v.SerFOTO + QLatin1Char(':') + BaseFotos(v));
    // These tests match by prefix, so text after the two letters is read as a number: "DA2" goes
    // back two years. A new kind beginning with DA, DS, BA or BS would have to be tested above
    // them.
    if (k.startsWith(u"DA")) return Local(v.Dir + ARQ + AnoMenos(v, AnosAtras(k)) + v.BarraDir);
    if (k.startsWith(u"DS")) return Local(v.Dir + ARQ + AnoMenos(v, -1) + v.BarraDir);
    if (k.startsWith(u"BA")) return Local(naBase + AnoMenos(v, AnosAtras(k)) + v.Barra);
    if (k.startsWith(u"BS")) return Local(naBase + AnoMenos(v, -1) + v.Barra);
    if (const int n = AnosAtrasBnA(k)) return Local(naBase + AnoMenos(v, n) + v.Barra);
    if (k == u"TD")
        return LocalGarantido(ComSeparador(v.DirVORB8_TABDEF, v.BarraDir) + QStringLiteral("TABDEF") + v.BarraDir,
                              NiveisPasta::Todos);
    if (k == u"TB")
        return Local(v.SerTABDEF + QLatin1Char(':') + ComSeparador(v.SerTB, v.Barra) + QStringLiteral("TABDEF") + v.Barra);
    if (k == u"BK") return Local(v.Cam + ARQ + v.ANO + v.Barra);
    if (k == u"BKF") return Local(BaseFotos(v));
    if (k == u"BKA") return Local(v.Cam + ARQ + AnoMenos(v, 1) + v.Barra);
    if (k == u"BKT") return Local(v.Cam + ARQ + v.ANO + v.Barra + QStringLiteral("TEMP") + v.Barra);

    const QString naEstacao = v.Dir + ARQ + v.ANO + v.BarraDir;
    if (k == u"BKAD") return LocalGarantido(naEstacao + QStringLiteral("BCK") + v.BarraDir, NiveisPasta::Todos);
    // Here the path returned and the folder ensured differ: the path is built from
    // Caminho_Base_Dados with fixed backslashes, the folder from Diretorio_Servidor with the
    // workstation's separator. "TPB" works the same way.
    if (k == u"BKAB")
        return {v.Cam + ARQ + v.ANO + barraFixa + QStringLiteral("BCK") + barraFixa,
                naEstacao + QStringLiteral("BCK") + v.BarraDir, NiveisPasta::Todos};
    if (k == u"AP") return Local(v.Dir);
    // Only TEMP itself may be created. If the year folder is missing, GarantirPasta throws instead
    // of building the tree for a mistyped year.
    if (k == u"TPD") return LocalGarantido(naEstacao + QStringLiteral("TEMP") + v.BarraDir, NiveisPasta::Ultimo);
    if (k == u"TPB")
        return {v.Cam + ARQ + v.ANO + barraFixa + QStringLiteral("TEMP") + barraFixa,
                naEstacao + QStringLiteral("TEMP") + v.BarraDir, NiveisPasta::Ultimo};
    if (k == u"DE") return LocalGarantido(naEstacao + QStringLiteral("EXPORTA") + v.BarraDir, NiveisPasta::Todos);
    if (k == u"DI") return LocalGarantido(naEstacao + QStringLiteral("IMPORTA") + v.BarraDir, NiveisPasta::Todos);
    if (k == u"RTM") return LocalGarantido(v.Dir + QStringLiteral("RTM") + v.BarraDir, NiveisPasta::Ultimo);
    if (k == u"EXE") return Local(ComSeparador(v.DirVORB8, v.BarraDir));
    // An unknown kind gives an empty location, not an error.
    return Local(QString());
}

// Rules for an empty Servidor: locations are built from Caminho_Base_Dados alone, with no server
// prefix. The database and working-folder kinds therefore share one place, "B" and "D" being the
// same folder, and the separator comes from SO_Servidor, not from the workstation.
LocalComposto RegrasSemServidor(const QString& k, const Valores& v)
{
    const QString ano = v.Cam + QStringLiteral("ARQ") + v.ANO + v.Barra;
    const auto abaixoDoAno = [&](const char16_t* pasta, NiveisPasta niveis) {
        return LocalGarantido(ano + QString::fromUtf16(pasta) + v.Barra, niveis);
    };

    if (k == u"B" || k == u"D" || k == u"BK") return Local(ano);
    if (k.startsWith(u"BA") || k.startsWith(u"DA"))
        return Local(v.Cam + QStringLiteral("ARQ") + AnoMenos(v, AnosAtras(k)) + v.Barra);
    if (const int n = AnosAtrasBnA(k)) return Local(v.Cam + QStringLiteral("ARQ") + AnoMenos(v, n) + v.Barra);
    if (k == u"AP") return Local(v.Cam);
    if (k == u"BKAD" || k == u"BKAB") return abaixoDoAno(u"BCK", NiveisPasta::Todos);
    if (k == u"TPB" || k == u"TPD") return abaixoDoAno(u"TEMP", NiveisPasta::Ultimo);
    if (k == u"DE") return abaixoDoAno(u"EXPORTA", NiveisPasta::Todos);
    if (k == u"DI") return abaixoDoAno(u"IMPORTA", NiveisPasta::Todos);
    if (k == u"RTM") return LocalGarantido(v.Cam + QStringLiteral("RTM") + v.Barra, NiveisPasta::Ultimo);
    if (k == u"EXE") return Local(ComSeparador(v.CamVORB8, v.Barra));
    // Whatever matched nothing above ends here, "TD" and "TB" as well as an unknown kind.
    return Local(ComSeparador(v.CamVORB8, v.Barra) + QStringLiteral("TABDEF") + v.Barra);
}

} // namespace

QString AnoDaConfiguracao(const TIniFile& ini)
{
    const QString ano = ini.ReadString(kSecaoVorb, u"Ano"_s, QString());
    // A blank value takes the default year too, which a default passed to ReadString would not
    // cover, as that replaces only a missing key.
    return ano.trimmed().isEmpty() ? QString::fromUtf16(kAnoPadrao) : ano;
}

QString ArquivoBaseDoAno(const TIniFile& ini)
{
    return u"VORB"_s + AnoDaConfiguracao(ini) + u".FDB"_s;
}

ChavesVorb LerChavesVorb(const QString& arquivoIni)
{
    // One object serves all the reads, so the keys come from the same state of the file even if
    // another program changes it meanwhile.
    const TIniFile ini(arquivoIni);
    const auto ler = [&](const char16_t* chave, const QString& padrao) {
        return ini.ReadString(kSecaoVorb, QString::fromUtf16(chave), padrao);
    };
    ChavesVorb c;
    // Passing the member's present value as the default keeps the initial values of ChavesVorb:
    // without the key, SO_Servidor stays "WINDOWS".
    c.Ano = ler(u"Ano", c.Ano);
    c.Servidor = ler(u"Servidor", c.Servidor);
    c.ServidorFOTOS = ler(u"ServidorFOTOS", c.ServidorFOTOS);
    c.ServidorTABDEF = ler(u"ServidorTABDEF", c.ServidorTABDEF);
    c.SO_Servidor = ler(u"SO_Servidor", c.SO_Servidor);
    c.Caminho_Base_Dados = ler(u"Caminho_Base_Dados", c.Caminho_Base_Dados);
    c.Caminho_Base_Fotos = ler(u"Caminho_Base_Fotos", c.Caminho_Base_Fotos);
    c.Diretorio_Servidor = ler(u"Diretorio_Servidor", c.Diretorio_Servidor);
    c.Caminho_Base_Dados_TABDEF = ler(u"Caminho_Base_Dados_TABDEF", c.Caminho_Base_Dados_TABDEF);
    c.Diretorio_Servidor_TABDEF = ler(u"Diretorio_Servidor_TABDEF", c.Diretorio_Servidor_TABDEF);
    c.Diretorio_Servidor_FOTOS = ler(u"Diretorio_Servidor_FOTOS", c.Diretorio_Servidor_FOTOS);
    return c;
}

LocalComposto ComporCaminhoDB(const QString& Tipo, const ChavesVorb& chaves, QChar barraDir)
{
    const Valores v = Derivar(chaves, barraDir);
    const QString k = MaiusculasAZ(Tipo);
    return v.Ser.isEmpty() ? RegrasSemServidor(k, v) : RegrasComServidor(k, v);
}

void GarantirPasta(const QString& pasta, NiveisPasta niveis)
{
    // An existing folder must be accepted first, because QDir::mkdir returns false for one. A
    // plain file of that name is not a folder, so creation is tried, fails and throws.
    if (niveis == NiveisPasta::Nenhum || pasta.isEmpty() || QFileInfo(pasta).isDir())
        return;
    const bool criada = niveis == NiveisPasta::Todos ? QDir().mkpath(pasta) : QDir().mkdir(pasta);
    if (!criada)
        throw FileSystemError(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

QString CaminhoDB(const QString& Tipo)
{
    const ChavesVorb chaves = LerChavesVorb(ArquivoVorbIni());
    const LocalComposto local = ComporCaminhoDB(Tipo, chaves, BarraDir());
    // Runs after composition, so a ConversionError leaves no working folder created.
    GarantirPasta(local.pastaGarantida, local.niveis);
    return local.caminho;
}

QString ArquivoVorbIni()
{
    // With false, an existing per-user copy is kept, so changes written to it survive.
    return camIniUsuario(QStringLiteral("VORB.INI"), false) + QStringLiteral("vorb.ini");
}

QString PastaPorUsuario(const QString& appData, const QString& userDomain, const QString& pastaPrograma,
                        QChar separadorPrograma)
{
    if (appData.trimmed().isEmpty())
        return {};
    // The separator follows the style of APPDATA itself, so the result does not mix the two.
    const QString S = appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString P = appData + S + QStringLiteral("Norvaxel") + S;
    if (MaiusculasAZ(userDomain.trimmed()) == QString::fromUtf16(kDominioNorvaxel)) {
        QString programa = pastaPrograma;
        programa.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QStringList elementos = programa.trimmed().split(separadorPrograma);
        // The program folder's final separator leaves an empty last element, so the third from the
        // end is the parent folder: "C:\Suite A\VORB_8\" splits into "C:", "Suite_A", "VORB_8" and
        // "", which adds "Suite_A". The blank test drops this level for a folder directly under
        // "/", such as "/app/".
        if (elementos.size() > 2 && !elementos[elementos.size() - 3].trimmed().isEmpty())
            P += elementos[elementos.size() - 3] + S;
    }
    return P + QStringLiteral("VORB_8") + S;
}

QStringList PastasDeConfiguracaoInstalada(const QString& configUsuario)
{
    return {ComBarraFinal(configUsuario) + QStringLiteral("vorb-tcero/"), QStringLiteral("/etc/vorb-tcero/")};
}

namespace {

QStringList PastasDeConfiguracaoDestaEstacao()
{
    QString configUsuario = GetEnvVarValue(QStringLiteral("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification requires; it
    // would otherwise depend on the current folder.
    if (configUsuario.isEmpty() || QDir::isRelativePath(configUsuario))
        configUsuario = QDir::homePath() + QStringLiteral("/.config");
    return PastasDeConfiguracaoInstalada(configUsuario);
}

} // namespace

QString PastaDaConfiguracao()
{
    const QString programa = PastaPrograma();
    if (!PastaDoSistema(programa))
        return programa;
    const QStringList pastas = PastasDeConfiguracaoDestaEstacao();
    for (const QString& pasta : pastas)
        if (QFileInfo::exists(ArquivoSemCaixa(pasta, QStringLiteral("VORB.INI"))))
            return pasta;
    return pastas.first();
}

QString ProblemaComVorbIni()
{
    const QString problema = TIniFile::ProblemaDeLeitura(ArquivoVorbIni());
    if (problema.isEmpty() || !PastaDoSistema(PastaPrograma()) || QFileInfo::exists(ArquivoVorbIni()))
        return problema;
    QStringList arquivos;
    for (const QString& pasta : PastasDeConfiguracaoDestaEstacao())
        arquivos << pasta + QStringLiteral("VORB.INI");
    // The two indexes rely on PastasDeConfiguracaoInstalada returning two folders; one added there
    // would not be named in this message.
    return u"o arquivo de configuração não foi encontrado em %1 nem em %2"_s.arg(arquivos[0], arquivos[1]);
}

namespace {

/// Makes the per-user copy of the configuration file once; false when it could not be made.
bool CriarCopiaPorUsuario(const QString& pastaUsuario, const QString& origem, const QString& destino, bool substituir)
{
    if (!QDir().mkpath(pastaUsuario))
        return false;
    // QFile::copy does not overwrite, so the old copy has to go first. It is removed only when
    // there is a source file to replace it.
    if (substituir && QFileInfo::exists(origem))
        QFile::remove(destino);
    return QFileInfo::exists(destino) || QFile::copy(origem, destino);
}

} // namespace

QString camIniUsuario(const QString& arqIni, bool substituir)
{
    if (NomeExecutavel().trimmed().toLower() != QStringLiteral("orlu_servidor"))
        verificaAppException();

    const QString programa = PastaDaConfiguracao();
    const QString P = PastaPorUsuario(GetEnvVarValue(QStringLiteral("APPDATA")), GetEnvVarValue(QStringLiteral("USERDOMAIN")),
                                      programa, BarraDir());
    // Read from the program folder's file, never from the per-user copy, because the answer
    // decides whether that copy is used. Only a capital "S" turns it on.
    const bool terminalServices =
        TIniFile(programa + QStringLiteral("VORB.INI")).ReadString(kSecaoVorb, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed()
        == QStringLiteral("S");
    if (!terminalServices || P.isEmpty())
        return programa;

    // Finds a copy under any spelling of its name, so "vorb.ini" already in the folder does not
    // lead to a second file "VORB.INI" beside it.
    const QString copia = ArquivoSemCaixa(P, arqIni);
    if ((substituir || !QFileInfo::exists(copia))
        && !CriarCopiaPorUsuario(P, ArquivoSemCaixa(programa, arqIni), copia, substituir))
        return programa;
    return QFileInfo::exists(copia) ? P : programa;
}

} // namespace tcero
