#pragma once
// Readable failure messages: GoogleTest prints QString values as their UTF-8 text. Included into
// every test source by the build, so all of a program's sources agree on it.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* saida)
{
    *saida << '"' << texto.toStdString() << '"';
}
