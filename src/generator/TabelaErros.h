#pragma once
// The error log of a run (cdsXMLErros): the data problems the file methods found, saved as
// LOG_ERROS.XML in the client-dataset XML data-packet form and read back to print it.

#include <QString>
#include <vector>

namespace tcero {

/// One logged problem.
struct LinhaErro {
    int SEQ = 0;                            // number of the file kind that reported it
    QString STATUS = QStringLiteral("E");   // always "E"
    QString TIPO;                           // file label, e.g. "EMPENHO.XML" (up to 60)
    QString ID;                             // the record, e.g. the commitment number (up to 60)
    QString ERRO;                           // the problem (up to 256)
    QString SOLUCAO;                        // where to fix it (memo)
    bool operator==(const LinhaErro&) const = default;
};

class TabelaErros {
public:
    void Adicionar(LinhaErro linha) { FLinhas.push_back(std::move(linha)); }
    void Limpar() { FLinhas.clear(); }
    const std::vector<LinhaErro>& Linhas() const { return FLinhas; }

    /// Writes the table atomically to `caminho` as an XML data packet (root DATAPACKET with
    /// METADATA/FIELDS and ROWDATA/ROW; the six fields). Throws FileSystemError.
    void Salvar(const QString& caminho) const;

    /// Reads a table saved by Salvar. Throws FileSystemError when the file cannot be read and
    /// TceroError when it is not such a data packet.
    static TabelaErros Carregar(const QString& caminho);

    /// The rows ordered by TIPO, then ID (text order), as the report prints them.
    std::vector<LinhaErro> OrdenadasParaRelatorio() const;

private:
    std::vector<LinhaErro> FLinhas;
};

} // namespace tcero
