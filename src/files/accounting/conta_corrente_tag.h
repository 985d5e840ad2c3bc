#pragma once
// The conta-corrente kind of a journal row and the element ccc of an accounting entry: the
// sub-ledger detail the court wants, as one string of fixed-width digit fields composed by kind
// from the columns of the entry query.

#include <QHash>
#include <QString>

namespace tcero {

class FbLinha;
class FbTransacao;
class IZavXmlSaxBuilder;

/// The SQL expression of a journal row's conta-corrente kind ("(00)", "(07)", "(11)", ... or the
/// first four characters of the account's ESPECIFIC), over CONPLA_TCE and the journal table or
/// alias `journal` ("CONDIA_TCE", or "A" in the renumbering query).
QString ExpressaoTipoContaCorrente(const QString& journal);

/// The kind number: the digits of the kind text read as an integer ("(07)" -> 7). Throws
/// ConversionError when the text has no digit.
int NumeroTipoContaCorrente(const QString& especific);

/// The project/activity type of every row of TABPROJATIV, read once per run: "01" project,
/// "02" activity, "03" special operation (types 3 and 4).
class TiposProjAtiv {
public:
    TiposProjAtiv() = default;
    /// Reads the whole table. Throws DatabaseError.
    static TiposProjAtiv Ler(FbTransacao& t);
    /// The type code of the project/activity whose code is CDPROJATIV (blanks around ignored);
    /// "" for a blank code, an unknown one or a type without a code.
    QString Tipo(const QString& CDPROJATIV) const;
    /// Adds one row as the table would hold it (tests and callers that already hold the rows).
    void Incluir(const QString& PROJATIV, const QString& TIPO);

private:
    QHash<QString, QString> FTipos;
};

/// The value of ccc for the current row of the entry query, by its kind (column ESPECIFIC).
/// Throws DatabaseError when a column of the kind is missing, ConversionError for a kind without
/// digits or a FORN_TIPO that is not an integer.
QString ValorContaCorrente(const FbLinha& linha, const TiposProjAtiv& tipos);

/// Writes ccc for the row: empty for kind 0, with its value for other kinds when the value is not
/// blank, not at all otherwise. Throws as ValorContaCorrente.
void PreencheTagContaCorrente(IZavXmlSaxBuilder& xml, const FbLinha& linha, const TiposProjAtiv& tipos);

} // namespace tcero
