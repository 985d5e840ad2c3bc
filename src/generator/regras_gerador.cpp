/*
 * Small rules around a generation run: month choice to date limits, settings in an INI section,
 * caption search, and a listing of the XML files in an output folder. They are free functions that
 * keep no state between calls beyond constant texts. The month list supplies texts whose first two
 * characters become the month number, and the boolean parser reads back what the settings writer
 * stores. The folder listing returns names with modification times, which the interruption message
 * compares with the start of the run.
 */
#include "generator/regras_gerador.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "errors/TceroError.h"
#include "format/datas.h"
#include "format/ret.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

const QString kSecao = u"TCEROXML"_s;

QString BoolTexto(bool b)
{
    return b ? u"True"_s : u"False"_s;
}

} // namespace

// Each entry must keep its two-digit number in front, because PreencheDatas takes the month from
// there. The list is built on the first call and the reference stays valid afterwards.
const QStringList& MesesDeReferencia()
{
    static const QStringList meses{u"01 - JANEIRO"_s, u"02 - FEVEREIRO"_s, u"03 - MARÇO"_s, u"04 - ABRIL"_s,
                                   u"05 - MAIO"_s,    u"06 - JUNHO"_s,     u"07 - JULHO"_s, u"08 - AGOSTO"_s,
                                   u"09 - SETEMBRO"_s, u"10 - OUTUBRO"_s,  u"11 - NOVEMBRO"_s, u"12 - DEZEMBRO"_s};
    return meses;
}

// Returns nothing when no month is chosen. For "02 - FEVEREIRO" and "2024", Mes is "02" and DtIni
// "01.02.2024"; with a last day of 29, DtFim is "29.02.2024".
std::optional<DatasDoMes> PreencheDatas(const QString& mesTexto, const QString& Mexer)
{
    if (mesTexto.isEmpty())
        return std::nullopt;
    DatasDoMes d;
    d.Mes = mesTexto.left(2);
    d.DtIni = u"01."_s + d.Mes + u'.' + Mexer;
    d.UltimoDia = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(d.Mes.toUInt()), static_cast<std::uint16_t>(Mexer.toUInt()));
    d.DtFim = u"%1."_s.arg(d.UltimoDia, 2, 10, QLatin1Char('0')) + d.Mes + u'.' + Mexer;
    return d;
}

// Accepts true and false in any case, or an integer where only zero is false, so "-1" gives true.
// Other text, including empty text, throws ConversionError quoting the untrimmed input.
bool TextoParaBooleano(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.compare(u"TRUE"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"FALSE"_s, Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        throw ConversionError(u"'%1' não é um valor lógico válido (True ou False)."_s.arg(texto));
    return n != 0;
}

// The four groups are on when their keys are missing, but an unreadable value throws and no
// settings are returned.
ParametrosTCEROXML LoadParams(const QString& arquivoIni)
{
    const TIniFile ini(arquivoIni);
    ParametrosTCEROXML p;
    p.EMPRESA = ini.ReadString(kSecao, u"EMPRESA"_s, QString());
    p.CGC = ini.ReadString(kSecao, u"CGC"_s, QString());
    p.CODAUDESP = ini.ReadString(kSecao, u"CodAudesp"_s, QString());
    p.CkGrupoContabil = TextoParaBooleano(ini.ReadString(kSecao, u"CKGRUPOCONTABIL"_s, u"TRUE"_s));
    p.CkGrupoOrcamento = TextoParaBooleano(ini.ReadString(kSecao, u"CKGRUPOORCAMENTO"_s, u"TRUE"_s));
    p.CkGrupoContratos = TextoParaBooleano(ini.ReadString(kSecao, u"CKGRUPOCONTRATOS"_s, u"TRUE"_s));
    p.CkGrupoObras = TextoParaBooleano(ini.ReadString(kSecao, u"CKGRUPOOBRAS"_s, u"TRUE"_s));
    // The comparison is exact: a lowercase "s" selects the manual folder, and LOCAL is then read.
    p.PastasAutomaticas = ini.ReadString(kSecao, u"PASTAAUTOMATICA"_s, u"S"_s) == u"S";
    if (!p.PastasAutomaticas)
        p.LOCAL = ini.ReadString(kSecao, u"LOCAL"_s, QString());
    return p;
}

void SaveParams(const QString& arquivoIni, const ParametrosTCEROXML& p)
{
    TIniFile ini(arquivoIni);
    ini.WriteString(kSecao, u"EMPRESA"_s, p.EMPRESA);
    ini.WriteString(kSecao, u"CGC"_s, p.CGC);
    ini.WriteString(kSecao, u"CODAUDESP"_s, p.CODAUDESP);
    ini.WriteString(kSecao, u"CKGRUPOCONTABIL"_s, BoolTexto(p.CkGrupoContabil));
    ini.WriteString(kSecao, u"CKGRUPOORCAMENTO"_s, BoolTexto(p.CkGrupoOrcamento));
    ini.WriteString(kSecao, u"CKGRUPOCONTRATOS"_s, BoolTexto(p.CkGrupoContratos));
    ini.WriteString(kSecao, u"CKGRUPOOBRAS"_s, BoolTexto(p.CkGrupoObras));
    ini.WriteString(kSecao, u"PASTAAUTOMATICA"_s, p.PastasAutomaticas ? u"S"_s : u"N"_s);
    // With automatic folders LOCAL is not written, so a folder saved earlier is not overwritten
    // here.
    if (!p.PastasAutomaticas)
        ini.WriteString(kSecao, u"LOCAL"_s, p.LOCAL);
}

// Both sides are folded the same way, so accents and case do not matter; an empty search matches
// every caption.
bool CasaComPesquisa(const QString& caption, const QString& pesquisa)
{
    return MaiusculasAZ(TIRA_ACENTO(caption)).contains(MaiusculasAZ(TIRA_ACENTO(pesquisa)));
}

std::vector<ArquivoNaPasta> ArquivosDaRemessaNaPasta(const QString& pasta)
{
    std::vector<ArquivoNaPasta> arquivos;
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // The error log is saved beside the generated files and also ends in .xml, so it is
        // excluded by name.
        if (!f.fileName().endsWith(u".xml"_s, Qt::CaseInsensitive) || f.fileName().compare(u"LOG_ERROS.XML"_s, Qt::CaseInsensitive) == 0)
            continue;
        arquivos.push_back({f.fileName(), f.lastModified()});
    }
    return arquivos;
}

QString TextoGeracaoInterrompida(const QString& pasta, const std::vector<ArquivoNaPasta>& arquivos, const QDateTime& inicio)
{
    QStringList desta;
    QStringList anteriores;
    for (const ArquivoNaPasta& a : arquivos) {
        // A file stamped exactly at the start counts as written in this run.
        if (a.gravadoEm >= inicio)
            desta << a.nome;
        else
            anteriores << u"%1 (%2)"_s.arg(a.nome, a.gravadoEm.toString(u"dd/MM/yyyy HH:mm"_s));
    }
    const QChar cr(13);
    QString texto = u"A geração foi interrompida: a pasta %1 não tem uma remessa completa."_s.arg(pasta) + cr + cr;
    texto += desta.isEmpty() ? u"Nenhum arquivo foi gravado nesta geração."_s
                             : u"Gravados nesta geração (%1): %2."_s.arg(desta.size()).arg(desta.join(u", "_s));
    if (!anteriores.isEmpty())
        texto += QString(cr) + cr + u"De uma geração anterior, não desta (%1): %2."_s.arg(anteriores.size()).arg(anteriores.join(u", "_s));
    return texto + cr + cr + u"Gere todos os arquivos de novo antes de enviar a remessa."_s;
}

QString TextoContador(int ocorrencias)
{
    return QString::number(ocorrencias) + u" Ocorrências"_s;
}

QString TipoDaCaixa(const QString& nomeDaCaixa)
{
    // Drops a two-character prefix: "ckEmpenhos" gives "Empenhos". A shorter name gives an empty
    // text.
    return nomeDaCaixa.mid(2).trimmed();
}

bool ModoDepuracao()
{
    const QString marcador = u"tce_debug.config"_s;
#ifdef Q_OS_WIN
    const QString fixo = u"C:\\NORVAXEL\\VORB_8\\"_s + marcador;
#else
    const QString fixo = QDir::homePath() + u"/NORVAXEL/VORB_8/"_s + marcador;
#endif
    // Only the marker's existence counts, in either folder. PastaPrograma() must end with a
    // separator, since the name is appended directly.
    return QFileInfo::exists(PastaPrograma() + marcador) || QFileInfo::exists(fixo);
}

} // namespace tcero
