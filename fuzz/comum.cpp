/*
 * Fuzzer bytes become text here, and failed properties end in a printed report and abort().
 * Reports pass through an ASCII escape, so odd units stay readable. The scratch folder is made on
 * first use and then shared by later calls.
 */
#include "comum.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

void Falha(const char* propriedade, const QString& detalhe)
{
    std::fprintf(stderr, "\n*** propriedade violada: %s\n*** %s\n", propriedade, detalhe.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString Visivel(QStringView texto)
{
    QString r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            r += c;
        else
            r += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
    }
    return r;
}

QString Texto(FuzzedDataProvider& dados, std::size_t maximo, QStringView alfabeto)
{
    const std::size_t tamanho = dados.ConsumeIntegralInRange<std::size_t>(0, maximo);
    QString texto;
    texto.reserve(qsizetype(tamanho));
    // The drawn length is only an upper bound: the text ends early when the input runs out.
    for (std::size_t i = 0; i < tamanho && dados.remaining_bytes() > 0; ++i) {
        const auto byte = dados.ConsumeIntegral<std::uint8_t>();
        // Bytes 0 to 223 index the alphabet by remainder: with 10 characters, byte 25 picks index
        // 5. Higher bytes, or an empty alphabet, draw a raw unit.
        if (byte < 0xE0 && !alfabeto.isEmpty())
            texto += alfabeto[byte % alfabeto.size()];
        else
            texto += QChar(dados.ConsumeIntegral<char16_t>());
    }
    return texto;
}

const QString& PastaDeTrabalho()
{
    static const std::unique_ptr<QTemporaryDir> pasta = [] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                  : QDir::tempPath();
        auto p = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vorb-tcero-fuzz-XXXXXX"));
        if (!p->isValid())
            Falha("PastaDeTrabalho", QStringLiteral("não foi possível criar a pasta de trabalho em ") + base);
        return p;
    }();
    static const QString caminho = pasta->path();
    return caminho;
}

} // namespace fuzz
