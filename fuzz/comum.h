#pragma once
// What every fuzzing target shares: turning the fuzzer's bytes into texts, stopping with a readable
// report when a property fails (abort() makes libFuzzer keep the input as a reproducer), and a
// scratch folder in memory for the targets that need files.

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Stops the run: prints what was expected, what came out, and aborts.
[[noreturn]] void Falha(const char* propriedade, const QString& detalhe);

/// The text with every character outside printable ASCII written as \uXXXX, for reports.
QString Visivel(QStringView texto);

/// Up to `maximo` UTF-16 units. Most units come from `alfabeto` (the characters that matter to
/// the code under test); the rest are arbitrary units, lone surrogates and control characters
/// included.
QString Texto(FuzzedDataProvider& dados, std::size_t maximo, QStringView alfabeto);

/// A folder for the run's scratch files: in /dev/shm when it exists (no disk I/O per input),
/// removed when the process ends.
const QString& PastaDeTrabalho();

} // namespace fuzz

#define FUZZ_EXIGIR(condicao, detalhe)                                                            \
    do {                                                                                          \
        if (!(condicao))                                                                          \
            ::fuzz::Falha(#condicao, (detalhe));                                                  \
    } while (false)
