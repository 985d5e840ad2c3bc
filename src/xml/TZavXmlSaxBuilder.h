#pragma once
// The streaming XML writer that fixes the bytes of every submission file: byte-order mark,
// declaration, CR LF before each opening tag, TAB indentation, <x/> for empty elements.

#include "xml/IZavXmlSaxBuilder.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace tcero {

/// One open element of the builder.
class TZavXmlSaxBuilderTagStackItem {
public:
    explicit TZavXmlSaxBuilderTagStackItem(QString name) : FName(std::move(name)) {}
    const QString& name() const { return FName; }
    bool comConteudo() const { return FComConteudo; }
    bool tagValue() const { return FTagValue; }
    void setComConteudo(bool v) { FComConteudo = v; }
    void setTagValue(bool v) { FTagValue = v; }
    /// Same element name (exact, case-sensitive).
    bool operator==(const TZavXmlSaxBuilderTagStackItem& o) const { return FName == o.FName; }

private:
    QString FName;
    bool FComConteudo = false;
    bool FTagValue = false;
};

class TZavXmlSaxBuilder final : public IZavXmlSaxBuilder {
public:
    /// A builder for the file fileName; nothing touches the disk before build().
    static std::shared_ptr<IZavXmlSaxBuilder> Create(const QString& fileName);

    explicit TZavXmlSaxBuilder(QString fileName);

    IZavXmlSaxBuilder& configEncoding(XmlEncoding encoding) override;
    IZavXmlSaxBuilder& configIndent() override;
    IZavXmlSaxBuilder& comment(const QString& value) override;
    IZavXmlSaxBuilder& beginTag(const QString& name) override;
    IZavXmlSaxBuilder& attrTag(const QString& name, const QString& value) override;
    IZavXmlSaxBuilder& tagValue(const QString& value) override;
    IZavXmlSaxBuilder& endTag(const QString& name) override;
    void build() override;

    /// The document as built so far, as text before the file's encoding (for tests and
    /// diagnostics; decoded from the buffer on each call).
    QString texto() const;

    /// Writes what build() puts in the file (byte-order mark, then the encoded text) to destino,
    /// already open for writing. False when the device refuses bytes; its errorString() says why.
    bool gravaEm(QIODevice& destino) const;

private:
    /// An XML name (see beginTag) that the file's encoding can write.
    bool nomeGravavel(const QString& nome) const;

    /// Room for at least 'maximo' more bytes; the caller writes from the returned position and
    /// then hands the end of what it wrote to confirma().
    char* reserva(qsizetype maximo);
    void confirma(const char* fim) { FUsado = fim - sb.constData(); }
    void cresce(qsizetype maximo);

    // The document in UTF-8, as build() writes it for XmlEncoding::Utf8. Only the first FUsado
    // bytes are document; the rest is room already allocated, so appending costs no resize.
    QByteArray sb;
    qsizetype FUsado = 0;
    QString FFilename;
    XmlEncoding FEncoding = XmlEncoding::Utf8;
    std::vector<TZavXmlSaxBuilderTagStackItem> FTagStack;
    std::vector<QString> FAtributos;  // attribute names of the element just opened
    bool FIndentOn = false;   // indentation stack exists (configIndent was called)
    int FIndentDepth = 0;     // number of TABs on the indentation stack
};

} // namespace tcero
