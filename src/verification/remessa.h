#pragma once
// A submission folder as the check reads it: for each file kind, whether its file is there,
// whether it starts with the exact bytes every submission file starts with, whether it is
// well-formed XML, its MesAnoMovimento, and its records (element name and children, in order),
// handed over one at a time.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include <utility>
#include <vector>

namespace tcero {

/// One record element of a file: its position (1 = first record) and its children as read. A
/// month's files hold millions of fields, so a record keeps its texts in one string and each child
/// as a name number (into the file's names, shared by its records) with the place of its text.
struct RegistroLido {
    struct Campo {
        std::uint32_t nome = 0;      // index into *nomes
        std::uint32_t inicio = 0;    // place of the text in textos
        std::uint32_t tamanho = 0;
    };

    int numero = 0;
    QString elemento;                                   // name of the record element
    bool aninhado = false;                              // a child had children of its own
    std::shared_ptr<const std::vector<QString>> nomes;  // names of the file's child elements
    QString textos;                                     // texts of the children, one after the other
    std::vector<Campo> campos;                          // children in file order

    std::size_t quantidade() const { return campos.size(); }
    const QString& nome(std::size_t i) const { return (*nomes)[campos[i].nome]; }
    QString texto(std::size_t i) const { return textos.sliced(campos[i].inicio, campos[i].tamanho); }
    /// Text of the first child with that name, or an empty text when there is none.
    QString valor(const QString& nome) const;
    bool tem(const QString& nome) const;
};

struct ArquivoLido {
    QString tipo;              // file kind ("Empenhos")
    QString nome;              // file name ("Empenhos.xml")
    bool existe = false;
    bool cabecalhoCorreto = false;   // BOM, declaration, CR LF, "<Raiz>"
    QString erroXml;           // empty when well-formed, else the reader's message
    qint64 linhaErroXml = 0;
    bool temMesAno = false;
    QString mesAno;            // text of MesAnoMovimento
    int registros = 0;         // record elements read
};

/// Called with each record as soon as it is read; the record is not kept.
using AoLerRegistro = std::function<void(const RegistroLido&)>;

/// The bytes every submission file starts with.
QByteArray CabecalhoRemessa();

/// Reads `pasta`/`tipo`.xml from the disk as it goes, handing each record to `aoLer`: memory does
/// not grow with the file. A missing file gives existe = false; one that is not well-formed hands
/// over the records read before the error.
ArquivoLido LerArquivoRemessa(const QString& pasta, const QString& tipo, const AoLerRegistro& aoLer = {});

} // namespace tcero
