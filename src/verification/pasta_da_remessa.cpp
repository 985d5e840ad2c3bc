/*
 * Reads the opening of each XML file in a folder and compares its month and first CNPJ with those
 * of the run about to write there. The CNPJs of the run come from the database and those of the
 * files from their text, and both are reduced to digits so they compare as plain strings. Files
 * that match, or whose month cannot be read, are passed over; the others are gathered into one
 * Portuguese message.
 */
#include "verification/pasta_da_remessa.h"

#include "db/FbConexao.h"
#include "db/codigo_tce.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

QString SoOsDigitos(const QString& texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

/// The start of one submission file: its month and its first record's CNPJ.
struct InicioDoArquivo {
    QString mesAno;
    QString cnpj;
};

/// Reads only as far as MesAnoMovimento and the first cnpj; nothing when the file is missing or
/// has no MesAnoMovimento.
std::optional<InicioDoArquivo> LerInicio(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&arquivo);
    InicioDoArquivo inicio;
    // A parse error also makes atEnd() true, so a broken file ends the loop with what was found
    // before the error. A file with no cnpj is read to its end.
    while (!xml.atEnd() && (inicio.mesAno.isEmpty() || inicio.cnpj.isEmpty())) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"MesAnoMovimento")
            inicio.mesAno = xml.readElementText().trimmed();
        else if (xml.name() == u"cnpj" && !inicio.mesAno.isEmpty())
            inicio.cnpj = SoOsDigitos(xml.readElementText());
    }
    if (inicio.mesAno.isEmpty())
        return std::nullopt;
    return inicio;
}

/// "31/03/2024" from "2024-03-31"; the text itself when it is not a date.
QString DataLegivel(const QString& mesAno)
{
    const QStringList partes = mesAno.split(u'-');
    return partes.size() == 3 ? partes[2] + u'/' + partes[1] + u'/' + partes[0] : mesAno;
}

} // namespace

QStringList CnpjsDaGeracao(FbConexao& banco, const QString& codigoTce)
{
    // A blank code drops the WHERE clause; otherwise column and parameter are both normalised, so
    // differently written forms of a code can match.
    const std::vector<FbLinha> linhas =
        codigoTce.trimmed().isEmpty()
            ? banco.Consultar(u"SELECT CGC FROM TABEMPRESA"_s)
            : banco.Consultar(u"SELECT CGC FROM TABEMPRESA WHERE "_s + SqlCodigoTceNormalizado(u"CODAUDESP"_s) + u" = ?"_s,
                              {CodigoTceNormalizado(codigoTce)});
    QStringList cnpjs;
    for (const FbLinha& l : linhas)
        if (const QString c = SoOsDigitos(l[0]); !c.isEmpty() && !cnpjs.contains(c))
            cnpjs << c;
    return cnpjs;
}

std::optional<QString> OutraRemessaNaPasta(const QString& pasta, const QString& mesAno, const QStringList& cnpjs,
                                           const std::vector<QString>& tipos)
{
    QStringList arquivos, meses, entidades;
    for (const QString& tipo : tipos) {
        const std::optional<InicioDoArquivo> inicio = LerInicio(QDir(pasta).filePath(tipo + u".xml"_s));
        if (!inicio)
            continue;
        const bool outroMes = inicio->mesAno != mesAno;
        // With no CNPJ on either side the entity cannot be judged, and the month alone decides.
        const bool outraEntidade = !cnpjs.isEmpty() && !inicio->cnpj.isEmpty() && !cnpjs.contains(inicio->cnpj);
        if (!outroMes && !outraEntidade)
            continue;
        arquivos << tipo + u".xml"_s;
        // The month is listed even when only the entity differs: a run for 2024-03-31 over another
        // entity's March file reports 31/03/2024 with that CNPJ.
        if (!meses.contains(DataLegivel(inicio->mesAno)))
            meses << DataLegivel(inicio->mesAno);
        if (!inicio->cnpj.isEmpty() && !entidades.contains(inicio->cnpj))
            entidades << inicio->cnpj;
    }
    if (arquivos.isEmpty())
        return std::nullopt;
    // Both arguments go into a single arg() call, so a "%2" inside the folder's path is not taken
    // for a placeholder.
    QString texto = u"A pasta %1 já tem arquivos de outra remessa (MesAnoMovimento %2"_s.arg(QDir::toNativeSeparators(pasta), meses.join(u", "_s));
    if (!entidades.isEmpty())
        texto += u"; CNPJ %1"_s.arg(entidades.join(u", "_s));
    texto += u"): "_s + arquivos.join(u", "_s) + u". Gerar nesta pasta substitui esses arquivos."_s;
    return texto;
}

} // namespace tcero
