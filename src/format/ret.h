#pragma once
// Field formatters of the submission files and the small text helpers every file uses.
// Inputs are database values read as text under the Brazilian conventions (decimal ",",
// thousands ".", dates "dd/mm/yyyy"); these conventions are fixed here, never taken from the host.

#include <QString>

namespace tcero {

/// Formats Campo as field type Tipo ("N"/"I" zero-padded code, "D" date YYYY-MM-DD, "V" money with
/// two decimals and ".", "S" blank-padded text, "C" accent-free blank-padded text, "NDIR" zeros on
/// the right, "V5" 10.5 number). Any other Tipo returns Campo unchanged.
/// Throws ConversionError when "D" gets a text that is not a date or "V" one that is not a number.
QString Ret(const QString& Tipo, const QString& Campo, int tamanho);

/// First Num characters of Valor, left-padded with "0" to Num characters.
QString ZeroEsquerda(const QString& Valor, int Num);

/// Campo right-padded with blanks to tamanho characters (a longer Campo is returned unchanged).
QString Vazio(const QString& Campo, int tamanho);

/// numero parsed as an integer and printed with leading zeros up to tamanho characters (a "-" stays
/// after the zeros). Throws ConversionError when numero is not an integer.
QString STRZERO(const QString& numero, int tamanho);

/// X without the zeros before its first other character ("" for an empty or all-zero X).
QString RemoveZeroEsquerda(const QString& X);

/// The text without ".", "/" and "-" (CNPJ and CPF masks).
QString ToReplace(const QString& texto);

/// Strict decimal integer parse. Throws ConversionError naming the text when it is not an integer.
int ToInteger(const QString& texto);

/// Decimal text of the integer.
QString ToString(long long valor);

/// The text with accented letters replaced by their plain forms (á -> a, Ç -> C, ...).
QString TIRA_ACENTO(const QString& Texto);

/// Only the characters "0" to "9" of X, in order.
QString Peganumero(const QString& X);
QString PEGANUMERO(const QString& X);

/// One carriage return (code 13): a line break inside a message.
QString Pulo();

} // namespace tcero
