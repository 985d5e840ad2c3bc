#pragma once
// The text of a PDF the program wrote, for the tests that read their reports back.

#include <QString>

#include <optional>

namespace tcero::teste {

/// The PDF's text laid out as pdftotext lays it out. Nothing on Windows, where no pdftotext runs
/// (the Wine tests check only that the file is a PDF; its text is read by the Linux tests, which
/// render it with the same code). A test failure when the file is not a PDF or cannot be read.
std::optional<QString> TextoDoPdf(const QString& pdf);

} // namespace tcero::teste
