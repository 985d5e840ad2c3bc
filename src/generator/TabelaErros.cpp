/*
 * Keeps the logged problems in memory and converts them to and from the XML data packet. Saving
 * builds the complete document in memory, field definitions first and then one ROW per problem,
 * and hands the bytes to the atomic writer. Loading streams the file, takes the attributes of the
 * ROW elements inside ROWDATA and turns them back into rows, in file order. Malformed content ends
 * in TceroError, a failed read in FileSystemError.
 */
#include "generator/TabelaErros.h"

#include "config/GravacaoAtomica.h"
#include "errors/TceroError.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tcero {
namespace {

// Field definitions of the data packet, in column order: name, type, width (0 = none).
struct DefinicaoCampo {
    QLatin1StringView nome;
    QLatin1StringView tipo;
    // Written as WIDTH only when above 0, so SEQ and SOLUCAO carry none.
    int largura;
};
constexpr DefinicaoCampo kCampos[] = {
    {"SEQ"_L1, "i4"_L1, 0},
    {"STATUS"_L1, "string"_L1, 1},
    {"TIPO"_L1, "string"_L1, 60},
    {"ID"_L1, "string"_L1, 60},
    {"ERRO"_L1, "string"_L1, 256},
    {"SOLUCAO"_L1, "bin.hex"_L1, 0},
};

// XML 1.0 cannot carry most control characters, even escaped; a value holding one would make the
// whole log unreadable, so those characters are dropped (tab, line feed and carriage return stay).
QString SemCaracteresProibidos(const QString& valor)
{
    QString resultado;
    resultado.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        const char16_t u = c.unicode();
        // A valid surrogate pair is one character beyond U+FFFF: both halves are kept together and
        // ++i steps over the second.
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) {
            resultado.append(c);
            resultado.append(valor.at(++i));
            continue;
        }
        // What reaches this point as a surrogate has no partner; like U+FFFE and U+FFFF, it is not
        // an XML character.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        resultado.append(c);
    }
    return resultado;
}

// Does not return, so the code after a failed check can rely on the check having passed.
[[noreturn]] void ArquivoInvalido(const QString& caminho, const QString& motivo)
{
    throw TceroError(u"Arquivo de erros inválido: "_s + QDir::toNativeSeparators(caminho)
                     + u" ("_s + motivo + u")"_s);
}

QByteArray Serializar(const std::vector<LinhaErro>& linhas)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes); // QXmlStreamWriter writes UTF-8
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeStartElement(u"DATAPACKET"_s);
    xml.writeAttribute(u"Version"_s, u"2.0"_s);

    xml.writeStartElement(u"METADATA"_s);
    xml.writeStartElement(u"FIELDS"_s);
    for (const DefinicaoCampo& campo : kCampos) {
        // An empty element takes the attributes written after it and needs no writeEndElement().
        xml.writeEmptyElement(u"FIELD"_s);
        xml.writeAttribute(u"attrname"_s, campo.nome);
        xml.writeAttribute(u"fieldtype"_s, campo.tipo);
        if (campo.largura > 0)
            xml.writeAttribute(u"WIDTH"_s, QString::number(campo.largura));
        if (campo.tipo == "bin.hex"_L1)
            xml.writeAttribute(u"SUBTYPE"_s, u"Text"_s);
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(u"PARAMS"_s);
    xml.writeEndElement(); // METADATA

    xml.writeStartElement(u"ROWDATA"_s);
    for (const LinhaErro& linha : linhas) {
        // Attribute values are escaped by the writer ("<", "&", quotes, and CR/LF/TAB as
        // character references), so every value reads back exactly.
        xml.writeEmptyElement(u"ROW"_s);
        xml.writeAttribute(u"SEQ"_s, QString::number(linha.SEQ));
        xml.writeAttribute(u"STATUS"_s, SemCaracteresProibidos(linha.STATUS));
        xml.writeAttribute(u"TIPO"_s, SemCaracteresProibidos(linha.TIPO));
        xml.writeAttribute(u"ID"_s, SemCaracteresProibidos(linha.ID));
        xml.writeAttribute(u"ERRO"_s, SemCaracteresProibidos(linha.ERRO));
        xml.writeAttribute(u"SOLUCAO"_s, SemCaracteresProibidos(linha.SOLUCAO));
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return bytes;
}

LinhaErro LerLinha(const QXmlStreamAttributes& atributos, const QString& caminho)
{
    LinhaErro linha;
    if (atributos.hasAttribute(u"SEQ"_s)) {
        bool ok = false;
        // A SEQ that is present must be a whole int: "12" is read as 12, while "12a" or an empty
        // value rejects the file.
        linha.SEQ = atributos.value(u"SEQ"_s).toInt(&ok);
        if (!ok)
            ArquivoInvalido(caminho, u"SEQ não numérico: "_s + atributos.value(u"SEQ"_s).toString());
    }
    // A missing attribute is an empty (null) field, as client datasets write them.
    const auto texto = [&](QLatin1StringView nome, QString& destino) {
        // Without the attribute the field keeps its LinhaErro default: "E" for STATUS, empty text
        // for the others.
        if (atributos.hasAttribute(nome))
            destino = atributos.value(nome).toString();
    };
    texto("STATUS"_L1, linha.STATUS);
    texto("TIPO"_L1, linha.TIPO);
    texto("ID"_L1, linha.ID);
    texto("ERRO"_L1, linha.ERRO);
    texto("SOLUCAO"_L1, linha.SOLUCAO);
    return linha;
}

} // namespace

void TabelaErros::Salvar(const QString& caminho) const
{
    const QByteArray bytes = Serializar(FLinhas);
    GravarArquivoAtomico(caminho, bytes, u"o arquivo de erros"_s);
}

TabelaErros TabelaErros::Carregar(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw FileSystemError(u"Não foi possível ler o arquivo de erros "_s
                              + QDir::toNativeSeparators(caminho) + u": "_s + arquivo.errorString());

    TabelaErros tabela;
    QXmlStreamReader xml(&arquivo);
    if (!xml.readNextStartElement()) {
        ArquivoInvalido(caminho, xml.hasError() ? xml.errorString() : u"documento vazio"_s);
    }
    if (xml.name() != "DATAPACKET"_L1)
        ArquivoInvalido(caminho, u"raiz "_s + xml.name().toString() + u" em vez de DATAPACKET"_s);

    while (xml.readNextStartElement()) {
        if (xml.name() != "ROWDATA"_L1) {
            xml.skipCurrentElement(); // METADATA: the fields are fixed, nothing to learn from it
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == "ROW"_L1)
                tabela.Adicionar(LerLinha(xml.attributes(), caminho));
            // Moves to the end of the current child. Without it the next readNextStartElement()
            // would meet the end of this ROW, return false and end the loop after the first row.
            xml.skipCurrentElement();
        }
    }
    // Reading on to the end also reports anything malformed after the last row.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // The loops above end the same way on a parse error as on a closing tag, so an error among the
    // rows is noticed only here; the partly filled table is then not returned.
    if (xml.hasError()) {
        // A device without an error means the text itself is malformed; otherwise the reading
        // failed and is reported as a file problem.
        if (xml.error() == QXmlStreamReader::CustomError || arquivo.error() == QFileDevice::NoError)
            ArquivoInvalido(caminho, u"linha %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString()));
        throw FileSystemError(u"Não foi possível ler o arquivo de erros "_s
                              + QDir::toNativeSeparators(caminho) + u": "_s + arquivo.errorString());
    }
    return tabela;
}

std::vector<LinhaErro> TabelaErros::OrdenadasParaRelatorio() const
{
    std::vector<LinhaErro> ordenadas = FLinhas;
    // Text order compares characters, not numbers: within one TIPO, ID "10" comes before "9". Rows
    // equal in both keep the order they were logged in. Sorting a copy leaves FLinhas, and so the
    // saved file, in logging order.
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const LinhaErro& a, const LinhaErro& b) {
        if (a.TIPO != b.TIPO)
            return a.TIPO < b.TIPO;
        return a.ID < b.ID;
    });
    return ordenadas;
}

} // namespace tcero
