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
    /// A builder for the file fileName that keeps the whole document in memory; nothing touches
    /// the disk before build().
    static std::shared_ptr<IZavXmlSaxBuilder> Create(const QString& fileName);
    /// A builder for the file fileName that writes the document into the temporary file of its
    /// atomic write (GravacaoAtomica) while it is built, holding only a small buffer, so memory does
    /// not grow with the document. build() writes the rest, syncs and moves the file into place,
    /// once (a second build() throws XmlBuilderError). Throws FileSystemError when the temporary
    /// file cannot be created; a write that fails while building throws FileSystemError from the
    /// call that wrote. Until build() succeeds the destination is untouched, and destroying the
    /// builder removes the temporary file.
    static std::shared_ptr<IZavXmlSaxBuilder> CreateEmFluxo(const QString& fileName);

    explicit TZavXmlSaxBuilder(QString fileName);
    ~TZavXmlSaxBuilder() override;
    TZavXmlSaxBuilder(const TZavXmlSaxBuilder&) = delete;
    TZavXmlSaxBuilder& operator=(const TZavXmlSaxBuilder&) = delete;

    IZavXmlSaxBuilder& configEncoding(XmlEncoding encoding) override;
    IZavXmlSaxBuilder& configIndent() override;
    IZavXmlSaxBuilder& comment(const QString& value) override;
    IZavXmlSaxBuilder& beginTag(const QString& name) override;
    IZavXmlSaxBuilder& attrTag(const QString& name, const QString& value) override;
    IZavXmlSaxBuilder& tagValue(const QString& value) override;
    IZavXmlSaxBuilder& endTag(const QString& name) override;
    void build() override;

    /// The document as built so far, as text before the file's encoding (for tests and
    /// diagnostics; decoded from the buffer on each call). A streaming builder holds only what it
    /// has not yet written to its file.
    QString texto() const;

    /// Writes what build() puts in the file (byte-order mark, then the encoded text) to destino,
    /// already open for writing. False when the device refuses bytes; its errorString() says why.
    /// For the in-memory builder only (a streaming builder has already written most of it).
    bool gravaEm(QIODevice& destino) const;

private:
    /// Room for at least 'maximo' more bytes; the caller writes from the returned position and
    /// then hands the end of what it wrote to confirma().
    char* reserva(qsizetype maximo);
    void confirma(const char* fim) { FUsado = fim - sb.constData(); }
    void cresce(qsizetype maximo);
    /// Streaming: writes the first 'bytes' bytes of the buffer to the temporary file (the
    /// byte-order mark first) and keeps the rest at the buffer's start. Throws FileSystemError.
    void descarrega(qsizetype bytes);

    // The document in UTF-8, as build() writes it for XmlEncoding::Utf8. Only the first FUsado
    // bytes are document; the rest is room already allocated, so appending costs no resize.
    QByteArray sb;
    qsizetype FUsado = 0;
    QString FFilename;
    XmlEncoding FEncoding = XmlEncoding::Utf8;
    std::vector<TZavXmlSaxBuilderTagStackItem> FTagStack;
    bool FIndentOn = false;   // indentation stack exists (configIndent was called)
    int FIndentDepth = 0;     // number of TABs on the indentation stack

    // Streaming only: the temporary file being written, and the conversion state for encodings
    // other than UTF-8 (a character may be split between two writes).
    struct Fluxo;
    std::unique_ptr<Fluxo> FFluxo;
};

} // namespace tcero
