#pragma once
// The suite's INI files with Windows profile semantics: section and key names compare without
// regard to letter case, a missing file or key yields the caller's default, the file is found
// whatever the case of its name, and writing one key keeps the rest of the file. Every read
// opens, reads and closes the file, so changes by other programs are seen by the next object.

#include <QString>
#include <QStringList>

#include <memory>

namespace tcero {

class TIniFile {
public:
    /// Reads the file at `caminho` (its name matched without regard to case); a missing or
    /// unreadable file reads as empty. Throws FileSystemError for what is not a regular text file
    /// of sensible size (a device, a folder, a file over 1 MiB).
    explicit TIniFile(const QString& caminho);

    /// Why the file at `caminho` cannot be read, in Portuguese ("" when it can): missing or unreadable.
    static QString ProblemaDeLeitura(const QString& caminho);
    ~TIniFile();
    TIniFile(TIniFile&&) noexcept;
    TIniFile& operator=(TIniFile&&) noexcept;

    /// Path actually used (the existing file's real spelling when one was found).
    const QString& FileName() const { return FCaminho; }

    /// Value of key `chave` in `secao`, or `padrao` when either is missing. Blanks around the value
    /// and then one pair of enclosing double quotes are removed, as the profile routines do; blanks
    /// inside the quotes stay.
    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;

    /// Whether the section exists.
    bool SectionExists(const QString& secao) const;

    /// Keys of a section in file order.
    QStringList ReadSection(const QString& secao) const;

    /// Names of the sections in file order (keys before any section belong to the section "").
    QStringList ReadSections() const;

    /// Sets one key and writes the file atomically, keeping every other section and key (the file
    /// is read again first, so changes made since construction are kept too). The file keeps its
    /// text encoding. ReadString gives the value back exactly (a value with blanks at its ends or
    /// enclosing quotes is written inside quotes). Throws TceroError, writing nothing, for what one
    /// profile line cannot hold: a line break or NUL anywhere, an empty name, blanks around a name,
    /// "]" in the section, "=" in the key or a key beginning with ";", "#" or "[". Throws
    /// FileSystemError when the file cannot be written.
    void WriteString(const QString& secao, const QString& chave, const QString& valor);

private:
    class Documento;
    QString FCaminho;
    std::unique_ptr<Documento> FDoc;  // the file as read
};

} // namespace tcero
