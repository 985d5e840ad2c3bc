#pragma once
// Conversion between Windows-1252 bytes (the suite's databases and its configuration file) and
// UTF-16 text, in one place.

#include <QByteArray>
#include <QString>

namespace tcero {

/// Decodes Windows-1252 bytes. The five unassigned bytes (0x81 0x8D 0x8F 0x90 0x9D) map to the
/// control characters of the same value, as Windows does.
QString DeWin1252(QByteArrayView bytes);
/// The same into `destino`, reusing its storage (no allocation when it is large enough and not
/// shared).
void DeWin1252Em(QString& destino, QByteArrayView bytes);

/// Encodes text as Windows-1252; a character the code page lacks becomes "?".
QByteArray ParaWin1252(QStringView texto);

/// Whether the bytes are valid UTF-8 (an ASCII-only text is).
bool EhUtf8Valido(QByteArrayView bytes);

} // namespace tcero
