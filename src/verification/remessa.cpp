#include "verification/remessa.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

QString RegistroLido::valor(const QString& nome) const
{
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (this->nome(i) == nome)
            return texto(i);
    return {};
}

bool RegistroLido::tem(const QString& nome) const
{
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (this->nome(i) == nome)
            return true;
    return false;
}

QByteArray CabecalhoRemessa()
{
    return QByteArrayLiteral("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>");
}

namespace {

/// The names of a file's elements. Every record of a file repeats the same names in the same
/// places: the element name is shared text, and a child's name is a number into the file's table,
/// found at once where the record before had it.
class NomesDoArquivo {
public:
    QString Elemento(QStringView nome)
    {
        if (FElemento != nome)
            FElemento = nome.toString();
        return FElemento;
    }

    std::uint32_t Campo(std::size_t posicao, QStringView nome)
    {
        if (posicao < FUltimos.size() && (*FTabela)[FUltimos[posicao]] == nome)
            return FUltimos[posicao];
        std::uint32_t indice = 0;
        while (indice < FTabela->size() && (*FTabela)[indice] != nome)
            ++indice;
        if (indice == FTabela->size())
            FTabela->push_back(nome.toString());
        if (posicao >= FUltimos.size())
            FUltimos.resize(posicao + 1);
        FUltimos[posicao] = indice;
        return indice;
    }

    std::shared_ptr<const std::vector<QString>> Tabela() const { return FTabela; }

private:
    QString FElemento;
    std::shared_ptr<std::vector<QString>> FTabela = std::make_shared<std::vector<QString>>();
    std::vector<std::uint32_t> FUltimos;   // name number at each place in the record before
};

/// Reads the children of the record element the reader is on, up to its end tag.
RegistroLido LerRegistro(QXmlStreamReader& xml, int numero, NomesDoArquivo& nomes)
{
    RegistroLido r;
    r.numero = numero;
    r.elemento = nomes.Elemento(xml.name());
    r.nomes = nomes.Tabela();
    while (xml.readNextStartElement()) {
        RegistroLido::Campo campo;
        campo.nome = nomes.Campo(r.campos.size(), xml.name());
        campo.inicio = static_cast<std::uint32_t>(r.textos.size());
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
                r.textos += xml.text();
                break;
            default:
                break;
            }
        }
        campo.tamanho = static_cast<std::uint32_t>(r.textos.size()) - campo.inicio;
        r.campos.push_back(campo);
    }
    return r;
}

} // namespace

ArquivoLido LerArquivoRemessa(const QString& pasta, const QString& tipo, const AoLerRegistro& aoLer)
{
    ArquivoLido a;
    a.tipo = tipo;
    a.nome = tipo + u".xml"_s;
    QFile arquivo(QDir(pasta).filePath(a.nome));
    if (!arquivo.open(QIODevice::ReadOnly))
        return a;
    a.existe = true;
    a.cabecalhoCorreto = arquivo.peek(CabecalhoRemessa().size()) == CabecalhoRemessa();

    QXmlStreamReader xml(&arquivo);
    if (!xml.readNextStartElement() || xml.name() != u"Raiz") {
        a.erroXml = xml.hasError() ? xml.errorString() : u"o elemento raiz não é Raiz"_s;
        a.linhaErroXml = xml.lineNumber();
        return a;
    }
    NomesDoArquivo nomes;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"MesAnoMovimento" && !a.temMesAno && a.registros == 0) {
            a.temMesAno = true;
            a.mesAno = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        const RegistroLido r = LerRegistro(xml, ++a.registros, nomes);
        if (aoLer)
            aoLer(r);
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
