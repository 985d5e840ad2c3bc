#pragma once
// Small character helpers shared by the formatters: "blank" means the space character only, and
// digits are the ASCII ones, as the suite's texts use them.

#include <QChar>
#include <QStringView>

namespace tcero {

constexpr bool EhDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

/// The text without the blanks at its ends.
inline QStringView SemBrancosNasPontas(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio] == u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1] == u' ')
        --fim;
    return texto.sliced(inicio, fim - inicio);
}

} // namespace tcero
