// The error log (LOG_ERROS.XML), both ways:
// - arbitrary rows saved and loaded give the same rows back, minus only the characters XML 1.0
//   cannot carry (controls other than TAB, LF, CR; U+FFFE, U+FFFF; surrogates without their pair);
// - an arbitrary file either loads or fails with the program's own error (TceroError) — never
//   another exception, a crash or a hang — and what loads survives a save and a load unchanged.

#include "comum.h"

#include "errors/TceroError.h"
#include "generator/TabelaErros.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAlfabeto = u"aZ09 <>&\"';=\r\n\t]]>--ãÇ€\x01\x1f"_s;

QString SemProibidos(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            r += c;
            r += texto[++i];
        } else if (!c.isSurrogate() && c.unicode() < 0xFFFE && (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')) {
            r += c;
        }
    }
    return r;
}

QString Mostra(const tcero::LinhaErro& l)
{
    return u"{%1, %2, %3, %4, %5, %6}"_s.arg(l.SEQ).arg(fuzz::Visivel(l.STATUS), fuzz::Visivel(l.TIPO), fuzz::Visivel(l.ID),
                                                   fuzz::Visivel(l.ERRO), fuzz::Visivel(l.SOLUCAO));
}

void ExigeIguais(const std::vector<tcero::LinhaErro>& obtidas, const std::vector<tcero::LinhaErro>& esperadas, const QString& caso)
{
    FUZZ_EXIGIR(obtidas.size() == esperadas.size(),
                caso + u": %1 linhas relidas, %2 esperadas"_s.arg(obtidas.size()).arg(esperadas.size()));
    for (std::size_t i = 0; i < obtidas.size(); ++i)
        FUZZ_EXIGIR(obtidas[i] == esperadas[i], caso + u": relida "_s + Mostra(obtidas[i]) + u", esperada "_s + Mostra(esperadas[i]));
}

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fuzz::Falha("preparo", u"não gravou "_s + caminho);
}

/// Loads, or nothing when the program's own error says why it cannot.
std::optional<tcero::TabelaErros> Carrega(const QString& caminho)
{
    try {
        return tcero::TabelaErros::Carregar(caminho);
    } catch (const tcero::TceroError& e) {
        FUZZ_EXIGIR(!e.mensagem().isEmpty(), u"erro sem mensagem"_s);
        return std::nullopt;
    } catch (const std::exception& e) {
        fuzz::Falha("Carregar", u"exceção que não é do programa: "_s + QString::fromUtf8(e.what()));
    }
}

void LinhasArbitrarias(FuzzedDataProvider& dados, const QString& caminho)
{
    tcero::TabelaErros tabela;
    std::vector<tcero::LinhaErro> esperadas;
    for (int n = dados.ConsumeIntegralInRange(0, 4); n > 0; --n) {
        tcero::LinhaErro l;
        l.SEQ = dados.ConsumeIntegral<int>();
        l.STATUS = fuzz::Texto(dados, 3, kAlfabeto);
        l.TIPO = fuzz::Texto(dados, 16, kAlfabeto);
        l.ID = fuzz::Texto(dados, 16, kAlfabeto);
        l.ERRO = fuzz::Texto(dados, 32, kAlfabeto);
        l.SOLUCAO = fuzz::Texto(dados, 32, kAlfabeto);
        tabela.Adicionar(l);
        for (QString* campo : {&l.STATUS, &l.TIPO, &l.ID, &l.ERRO, &l.SOLUCAO})
            *campo = SemProibidos(*campo);
        esperadas.push_back(l);
    }
    tabela.Salvar(caminho);
    const auto relida = Carrega(caminho);
    FUZZ_EXIGIR(relida.has_value(), u"o arquivo que Salvar gravou não carrega"_s);
    ExigeIguais(relida->Linhas(), esperadas, u"salvar e carregar"_s);
}

void ArquivoArbitrario(FuzzedDataProvider& dados, const QString& caminho)
{
    Grava(caminho, QByteArray::fromStdString(dados.ConsumeRemainingBytesAsString()));
    const auto tabela = Carrega(caminho);
    if (!tabela)
        return;
    const QString copia = caminho + u".2"_s;
    tabela->Salvar(copia);
    const auto relida = Carrega(copia);
    FUZZ_EXIGIR(relida.has_value(), u"o que carregou e foi salvo não carrega"_s);
    ExigeIguais(relida->Linhas(), tabela->Linhas(), u"carregar, salvar e carregar"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    FuzzedDataProvider dados(bytes, tamanhoBytes);
    const QString caminho = fuzz::PastaDeTrabalho() + u"/LOG_ERROS.XML"_s;
    if (dados.ConsumeBool())
        LinhasArbitrarias(dados, caminho);
    else
        ArquivoArbitrario(dados, caminho);
    return 0;
}
