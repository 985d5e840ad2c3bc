#pragma once
// Helpers every file family uses on a record: reading a column of its row and writing one child
// element of its record element.

#include "db/FbConexao.h"
#include "xml/IZavXmlSaxBuilder.h"

#include <QString>

namespace tcero {

/// Value of the named column of the row. Throws DatabaseError "Field 'X' not found" when the row
/// has no such column.
inline QString Campo(const FbLinha& linha, const char* coluna)
{
    return linha[QString::fromLatin1(coluna)];
}

/// Writes one child element with its text.
inline void Tag(IZavXmlSaxBuilder& xml, const QString& nome, const QString& valor)
{
    xml.beginTag(nome).tagValue(valor).endTag(nome);
}

} // namespace tcero
