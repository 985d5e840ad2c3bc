#include "verification/remessa.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

QString RegistroLido::valor(const QString& nome) const
{
    for (const auto& [n, v] : campos)
        if (n == nome)
            return v;
    return {};
}

bool RegistroLido::tem(const QString& nome) const
{
    for (const auto& c : campos)
        if (c.first == nome)
            return true;
    return false;
}

QByteArray CabecalhoRemessa()
{
    return QByteArrayLiteral("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>");
}

namespace {

/// Reads the children of the record element the reader is on, up to its end tag.
RegistroLido LerRegistro(QXmlStreamReader& xml, int numero)
{
    RegistroLido r;
    r.numero = numero;
    r.elemento = xml.name().toString();
    while (xml.readNextStartElement()) {
        QString nome = xml.name().toString();
        QString texto;
        for (int profundidade = 1; profundidade > 0 && !xml.atEnd();) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++profundidade;
                r.aninhado = true;
                break;
            case QXmlStreamReader::EndElement:
                --profundidade;
                break;
            case QXmlStreamReader::Characters:
                texto += xml.text();
                break;
            default:
                break;
            }
        }
        r.campos.emplace_back(std::move(nome), std::move(texto));
    }
    return r;
}

} // namespace

ArquivoLido LerArquivoRemessa(const QString& pasta, const QString& tipo)
{
    ArquivoLido a;
    a.tipo = tipo;
    a.nome = tipo + u".xml"_s;
    QFile arquivo(QDir(pasta).filePath(a.nome));
    if (!arquivo.open(QIODevice::ReadOnly))
        return a;
    a.existe = true;
    const QByteArray bytes = arquivo.readAll();
    a.cabecalhoCorreto = bytes.startsWith(CabecalhoRemessa());

    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"Raiz") {
        a.erroXml = xml.hasError() ? xml.errorString() : u"o elemento raiz não é Raiz"_s;
        a.linhaErroXml = xml.lineNumber();
        return a;
    }
    int numero = 0;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"MesAnoMovimento" && !a.temMesAno && a.registros.empty()) {
            a.temMesAno = true;
            a.mesAno = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        a.registros.push_back(LerRegistro(xml, ++numero));
    }
    // Anything after Raiz (or a document cut short) is an error of the reader.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        a.erroXml = xml.errorString();
        a.linhaErroXml = xml.lineNumber();
    }
    return a;
}

} // namespace tcero
