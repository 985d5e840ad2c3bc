// Throughput of the XML builder on a commitment file, against a floor of plain byte appends that
// produce the very same output bytes in the same pieces (checked once before measuring).
//
//   BM_XmlBuilder_SoTexto     builder calls only (document held in memory as UTF-8)
//   BM_XmlBuilder_Documento   builder calls + gravaEm into memory    <-> BM_XmlFloor_AppendBytes
//   BM_XmlBuilder_Arquivo     builder calls + build() to a file      <-> BM_XmlFloor_Arquivo
//   BM_XmlFloor_AppendTexto   the same pieces appended to a QString: the cost of UTF-16 text alone
//
// The argument is the number of records (15 fields each). Every benchmark reports bytes/s of the
// UTF-8 output, so the rates compare directly. BM_XmlFloor_AppendTexto shows what holding the
// document as UTF-16 costs by itself.
//
// At 20,000 records (12.6 MB of output) builder and floor each end with a 16 MB buffer, and
// BM_XmlBuilder_Documento also with the QBuffer's copy. Whether glibc recycles that memory from
// one iteration to the next, or returns it and the next iteration pays a page fault per 4 KB,
// depends on what ran before; where page faults are slow this decides the time. For comparable
// numbers pick one regime through GLIBC_TUNABLES:
//   glibc.malloc.mmap_threshold=131072        fresh memory on every iteration, as in a real run
//   glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824
//                                             memory always recycled: the CPU work alone

#include "xml/TZavXmlSaxBuilder.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using tcero::IZavXmlSaxBuilder;
using tcero::TZavXmlSaxBuilder;
using tcero::XmlEncoding;

constexpr int kMaxRegistros = 20000;
constexpr int kCampos = 15;

using Valores = std::array<QString, kCampos>;
using ValoresUtf8 = std::array<QByteArray, kCampos>;

// The records of a commitment file: realistic short values (codes, dates, money, names with
// accents), kept both as text for the builder and as UTF-8 pieces for the floor.
struct Amostra {
    std::array<QString, kCampos> nomes;
    std::array<QByteArray, kCampos> nomesUtf8;
    std::vector<Valores> registros;
    std::vector<ValoresUtf8> registrosUtf8;
};

Valores valoresDoRegistro(int i)
{
    static const std::array<QString, 5> credores = {
        QStringLiteral("José da Silva Conceição"), QStringLiteral("Construtora Ávila Ltda"),
        QStringLiteral("Maria Aparecida Gonçalves"), QStringLiteral("Posto São João Eireli"),
        QStringLiteral("Farmácia Pão de Açúcar")};
    static const std::array<QString, 3> historicos = {
        QStringLiteral("Pagamento de serviços de manutenção predial"),
        QStringLiteral("Aquisição de material de expediente para a secretaria"),
        QStringLiteral("Fornecimento de combustível à frota municipal")};
    const QString data = QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("04092706000181"),
            QString::number(2024000000 + i),
            data,
            QStringLiteral("%1.%2").arg(100 + (i * 37) % 90000).arg(i % 100, 2, 10, QLatin1Char('0')),
            credores[i % credores.size()],
            QStringLiteral("%1").arg(10000000000LL + i * 7919LL, 14, 10, QLatin1Char('0')),
            historicos[i % historicos.size()],
            QStringLiteral("1500"),
            QStringLiteral("33903900"),
            QStringLiteral("10"),
            QStringLiteral("301"),
            QStringLiteral("0012"),
            QStringLiteral("2045"),
            QString::number(1 + i % 3),
            data};
}

const Amostra& amostra()
{
    static const Amostra dados = [] {
        Amostra a;
        a.nomes = {QStringLiteral("cnpj"), QStringLiteral("numeroEmpenho"), QStringLiteral("dataEmpenho"),
                   QStringLiteral("valorEmpenho"), QStringLiteral("nomeCredor"),
                   QStringLiteral("cpfCnpjCredor"), QStringLiteral("historico"),
                   QStringLiteral("fonteRecurso"), QStringLiteral("elementoDespesa"),
                   QStringLiteral("funcao"), QStringLiteral("subFuncao"), QStringLiteral("programa"),
                   QStringLiteral("acao"), QStringLiteral("modalidade"), QStringLiteral("dataLiquidacao")};
        for (int c = 0; c < kCampos; ++c)
            a.nomesUtf8[c] = a.nomes[c].toUtf8();
        a.registros.reserve(kMaxRegistros);
        a.registrosUtf8.reserve(kMaxRegistros);
        for (int i = 0; i < kMaxRegistros; ++i) {
            a.registros.push_back(valoresDoRegistro(i));
            ValoresUtf8 utf8;
            for (int c = 0; c < kCampos; ++c)
                utf8[c] = a.registros.back()[c].toUtf8();
            a.registrosUtf8.push_back(std::move(utf8));
        }
        return a;
    }();
    return dados;
}

// The document as a file writer produces it: Raiz, MesAnoMovimento, one Empenhos per record.
void escreveDocumento(IZavXmlSaxBuilder& b, int registros)
{
    static const QString raiz = QStringLiteral("Raiz");
    static const QString mesAno = QStringLiteral("MesAnoMovimento");
    static const QString registro = QStringLiteral("Empenhos");
    const Amostra& a = amostra();
    b.configEncoding(XmlEncoding::Utf8).configIndent().beginTag(raiz);
    b.beginTag(mesAno).tagValue(QStringLiteral("2024-01-31")).endTag(mesAno);
    for (const Valores& valores : std::span(a.registros).first(registros)) {
        b.beginTag(registro);
        for (int c = 0; c < kCampos; ++c)
            b.beginTag(a.nomes[c]).tagValue(valores[c]).endTag(a.nomes[c]);
        b.endTag(registro);
    }
    b.endTag(raiz);
}

// The builder's document as build() writes it (BOM and encoded text), here into memory.
QByteArray documentoBuilder(int registros)
{
    TZavXmlSaxBuilder b(QString{});
    escreveDocumento(b, registros);
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    if (!b.gravaEm(destino))
        std::abort();
    return destino.buffer();
}

// Floor: the same bytes appended piece by piece, already in UTF-8, with nothing decided at run time.
void acrescentaElementoFloor(QByteArray& out, QByteArrayView recuo, const QByteArray& nome,
                             const QByteArray& valor)
{
    out.append("\r\n");
    out.append(recuo);
    out.append('<');
    out.append(nome);
    out.append('>');
    out.append(valor);
    out.append("</");
    out.append(nome);
    out.append('>');
}

QByteArray documentoFloor(int registros)
{
    const Amostra& a = amostra();
    QByteArray out;
    out.append("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>");
    acrescentaElementoFloor(out, "\t", QByteArrayLiteral("MesAnoMovimento"), QByteArrayLiteral("2024-01-31"));
    for (const ValoresUtf8& valores : std::span(a.registrosUtf8).first(registros)) {
        out.append("\r\n\t<Empenhos>");
        for (int c = 0; c < kCampos; ++c)
            acrescentaElementoFloor(out, "\t\t", a.nomesUtf8[c], valores[c]);
        out.append("\r\n\t</Empenhos>");
    }
    out.append("\r\n</Raiz>");
    return out;
}

void acrescentaElementoTexto(QString& out, QStringView recuo, const QString& nome, const QString& valor)
{
    out.append(u"\r\n");
    out.append(recuo);
    out.append(u'<');
    out.append(nome);
    out.append(u'>');
    out.append(valor);
    out.append(u"</");
    out.append(nome);
    out.append(u'>');
}

QString documentoTextoFloor(int registros)
{
    const Amostra& a = amostra();
    QString out;
    out.append(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Raiz>");
    acrescentaElementoTexto(out, u"\t", QStringLiteral("MesAnoMovimento"), QStringLiteral("2024-01-31"));
    for (const Valores& valores : std::span(a.registros).first(registros)) {
        out.append(u"\r\n\t<Empenhos>");
        for (int c = 0; c < kCampos; ++c)
            acrescentaElementoTexto(out, u"\t\t", a.nomes[c], valores[c]);
        out.append(u"\r\n\t</Empenhos>");
    }
    out.append(u"\r\n</Raiz>");
    return out;
}

// Output size for the benchmark's record count, after checking once that builder and floor agree
// on every byte.
qsizetype tamanhoConferido(benchmark::State& state)
{
    static QHash<int, qsizetype> conferidos;
    const int registros = int(state.range(0));
    if (!conferidos.contains(registros)) {
        const QByteArray builder = documentoBuilder(registros);
        conferidos.insert(registros, builder == documentoFloor(registros) ? builder.size() : -1);
    }
    const qsizetype tamanho = conferidos.value(registros);
    if (tamanho < 0)
        state.SkipWithError("builder e floor não produzem os mesmos bytes");
    return tamanho;
}

const QString& arquivoDeSaida()
{
    static QTemporaryDir pasta;
    static const QString caminho = pasta.filePath(QStringLiteral("empenhos.xml"));
    return caminho;
}

void gravaAtomico(const QByteArray& bytes)
{
    QSaveFile arquivo(arquivoDeSaida());
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        std::abort();
}

void BM_XmlBuilder_SoTexto(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state) {
        TZavXmlSaxBuilder b(arquivoDeSaida());
        escreveDocumento(b, int(state.range(0)));
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(state.iterations() * tamanho);
}

void BM_XmlBuilder_Documento(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state) {
        QByteArray out = documentoBuilder(int(state.range(0)));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * tamanho);
}

void BM_XmlFloor_AppendBytes(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state) {
        QByteArray out = documentoFloor(int(state.range(0)));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * tamanho);
}

void BM_XmlFloor_AppendTexto(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state) {
        QString out = documentoTextoFloor(int(state.range(0)));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * tamanho);
}

void BM_XmlBuilder_Arquivo(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state) {
        TZavXmlSaxBuilder b(arquivoDeSaida());
        escreveDocumento(b, int(state.range(0)));
        b.build();
    }
    state.SetBytesProcessed(state.iterations() * tamanho);
}

void BM_XmlFloor_Arquivo(benchmark::State& state)
{
    const qsizetype tamanho = tamanhoConferido(state);
    for (auto _ : state)
        gravaAtomico(documentoFloor(int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * tamanho);
}

// A typical month and a very large one.
void registros(benchmark::internal::Benchmark* b)
{
    b->Arg(2000)->Arg(kMaxRegistros)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_XmlBuilder_SoTexto)->Apply(registros);
BENCHMARK(BM_XmlBuilder_Documento)->Apply(registros);
BENCHMARK(BM_XmlFloor_AppendBytes)->Apply(registros);
BENCHMARK(BM_XmlFloor_AppendTexto)->Apply(registros);
BENCHMARK(BM_XmlBuilder_Arquivo)->Apply(registros);
BENCHMARK(BM_XmlFloor_Arquivo)->Apply(registros);

} // namespace
