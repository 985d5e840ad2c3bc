/*
 * Reads written XML files back for comparison, either as ordered name/text records or as raw bytes
 * keyed by file name. LerArquivo records structural problems as non-fatal failures and still
 * returns what it gathered, which Valor can then search. ConteudoDaPasta reads through LerBytes
 * and rewrites the entry numbers of one file, so the results of two runs can be compared directly.
 */
#include "support/ArquivoXmlTeste.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

namespace tcero {

// GoogleTest finds this overload through the argument's namespace, so it has to stay in tcero.
// Carriage returns in SOLUCAO are shown as a visible \r, replaced in a copy because the row is
// const.
void PrintTo(const LinhaErro& l, std::ostream* os)
{
    *os << '{' << l.SEQ << ", " << l.STATUS.toStdString() << ", " << l.TIPO.toStdString() << ", " << l.ID.toStdString() << ", \""
        << l.ERRO.toStdString() << "\", \"" << QString(l.SOLUCAO).replace(QChar(13), QStringLiteral("\\r")).toStdString() << "\"}";
}

void PrintTo(const LinhaStatus& l, std::ostream* os)
{
    *os << '{' << l.STATUS << ", " << l.ELEMENTO.toStdString() << ", \"" << l.REGISTRO.toStdString() << "\", \"" << l.ARQUIVO.toStdString()
        << "\"}";
}

} // namespace tcero

namespace tcero::teste {

ConteudoArquivo LerArquivo(const QString& caminho, const QString& elemento)
{
    ConteudoArquivo c;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "file not written: " << caminho.toStdString();
        return c;
    }
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != u"Raiz") {
        ADD_FAILURE() << "no Raiz";
        return c;
    }
    // readNextStartElement returns false at the end tag of the enclosing element. Each branch must
    // therefore consume its element completely, or the loop would stop early or descend into
    // children.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"MesAnoMovimento") {
            c.mesAno = xml.readElementText();
        } else if (xml.name() == elemento) {
            Registro r;
            while (xml.readNextStartElement()) {
                const QString nome = xml.name().toString();
                // A child that itself holds elements makes readElementText raise a reader error,
                // which the hasError check at the end reports.
                r.emplace_back(nome, xml.readElementText());
            }
            c.registros.push_back(std::move(r));
        } else {
            ADD_FAILURE() << "unexpected element " << xml.name().toString().toStdString();
            xml.skipCurrentElement();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return c;
}

QString Valor(const Registro& r, const char* nome)
{
    // With repeated names the first one wins.
    for (const auto& [n, v] : r)
        if (n == QLatin1String(nome))
            return v;
    ADD_FAILURE() << "no element " << nome;
    return {};
}

QByteArray LerBytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray NumerosRelativosAoPrimeiro(const QByteArray& bytes)
{
    QByteArray r;
    std::optional<qint64> primeiro;
    qsizetype de = 0;
    // For "<num>57</num><num>59</num>" the first number is 57, giving
    // "<num>+0</num><num>+2</num>". Setting de to the start of the closing tag leaves that tag to
    // be copied with the next piece, or with the tail after the loop.
    for (qsizetype i = bytes.indexOf("<num>"); i >= 0; i = bytes.indexOf("<num>", de)) {
        const qsizetype fim = bytes.indexOf("</num>", i);
        const qint64 numero = bytes.mid(i + 5, fim - i - 5).toLongLong();
        if (!primeiro)
            primeiro = numero;
        r += bytes.mid(de, i - de) + "<num>+" + QByteArray::number(numero - *primeiro);
        de = fim;
    }
    return r + bytes.mid(de);
}

QMap<QString, QByteArray> ConteudoDaPasta(const QString& pasta)
{
    QMap<QString, QByteArray> r;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        const QByteArray bytes = LerBytes(dir.filePath(nome));
        r[nome] = nome == u"LancContabil.xml" ? NumerosRelativosAoPrimeiro(bytes) : bytes;
    }
    return r;
}

bool XmlBemFormado(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&f);
    // atEnd also becomes true after a parse error, so malformed input ends the loop and hasError
    // tells the two cases apart.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace tcero::teste
