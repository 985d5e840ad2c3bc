#pragma once
// Interface of the streaming XML writer through which every submission file is produced.

#include <QString>
#include <QStringConverter>

namespace tcero {

/// Text encoding of the written file. Ansi is the platform's system code page.
enum class XmlEncoding { Utf8, Ansi, Utf16LE, Latin1 };

/// Writes one XML document forwards, element by element, into memory; build() saves it.
/// Every call except build() returns the builder itself so calls chain. Shared ownership
/// (std::shared_ptr) keeps a builder alive while any user holds it.
class IZavXmlSaxBuilder {
public:
    virtual ~IZavXmlSaxBuilder() = default;

    /// Sets the file encoding and appends the XML declaration (none for Utf16LE or Latin1).
    virtual IZavXmlSaxBuilder& configEncoding(XmlEncoding encoding) = 0;
    /// Switches indentation (TABs) and line breaks (CR LF) on.
    virtual IZavXmlSaxBuilder& configIndent() = 0;
    /// Appends CR LF and a comment (written as given); it counts as content of the open element.
    /// Throws XmlBuilderError, writing nothing, for a text a comment cannot hold ("--", a final
    /// "-", a control character XML 1.0 forbids).
    virtual IZavXmlSaxBuilder& comment(const QString& value) = 0;
    /// Opens an element. Throws XmlBuilderError, writing nothing, when name is not an XML name
    /// that every reader accepts (XML 1.0 fourth-edition name characters, no ":" since the builder
    /// writes no namespaces) or when the file's encoding lacks one of its characters.
    virtual IZavXmlSaxBuilder& beginTag(const QString& name) = 0;
    /// Adds an attribute to the element just opened; "&", "<", ">" and '"' in the value become
    /// entities. Throws XmlBuilderError when no element is open or the open one has content, and
    /// when name is not an XML name, is "xmlns" or is already an attribute of the element.
    virtual IZavXmlSaxBuilder& attrTag(const QString& name, const QString& value) = 0;
    /// Writes the text content of the innermost open element: "&" removed, "<" and ">" as
    /// entities. Characters XML 1.0 forbids are dropped here and in attribute values.
    /// Throws XmlBuilderError when no element is open.
    virtual IZavXmlSaxBuilder& tagValue(const QString& value) = 0;
    /// Closes the innermost open element (whatever name is passed).
    /// Throws XmlBuilderError when no element is open.
    virtual IZavXmlSaxBuilder& endTag(const QString& name) = 0;
    /// Writes the whole document to the file atomically (byte-order mark first); the buffer is
    /// kept, so build() can be repeated. Throws FileSystemError when the file cannot be written;
    /// an earlier file of the same name is then left as it was.
    virtual void build() = 0;
};

} // namespace tcero
