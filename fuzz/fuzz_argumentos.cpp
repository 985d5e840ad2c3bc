// The headless command's argument check (VerificarArgumentosGerar) with arbitrary argument lists.
// Properties:
// - it accepts exactly the lists that satisfy the documented rules, checked here on their own:
//   --mes 01 to 12; --empresa digits up to 2147483647 or --codigo-tce up to 20 digits, not both;
//   --pasta an existing folder; --arquivos known kinds separated by commas; --relatorio-erros a
//   file (not a folder) in an existing folder; no word after "gerar"; --help accepts anything the
//   parser takes;
// - a refusal writes its message (one or more lines) and returns 2; an acceptance writes nothing;
// - nothing on the disk changes.

#include "comum.h"
#include "modelos.h"

#include "cli/ComandoGerar.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAlfabeto = u"0123456789 ,-=./abcEmpenhosLiquidacao\t+٣é"_s;

QStringList Tipos()
{
    QStringList tipos;
    for (const tcero::DefinicaoArquivo& a : tcero::ArquivosDaRemessa())
        tipos << a.tipo;
    return tipos;
}

/// A word of the argument list: usually an option or a value of the kind the options take.
QString Palavra(FuzzedDataProvider& dados)
{
    const QString& pasta = fuzz::PastaDeTrabalho();
    const QString opcoes[] = {u"--mes"_s, u"--empresa"_s, u"--codigo-tce"_s, u"--pasta"_s, u"--arquivos"_s,
                              u"--relatorio-erros"_s, u"--help"_s, u"-h"_s, u"-?"_s, u"--"_s, u"-"_s,
                              u"--mes=3"_s, u"--versao"_s, u"gerar"_s};
    const QString valores[] = {u"03"_s, u"12"_s, u"13"_s, u"0"_s, u" 7 "_s, u"2147483647"_s, u"2147483648"_s,
                               u"00000000000000000000001"_s, u"12345678901234567890"_s, QString(), u" "_s,
                               pasta, pasta + u"/nao-existe"_s, pasta + u"/r.pdf"_s, pasta + u"/arq"_s,
                               pasta + u"/nao-existe/r.pdf"_s, u"/dev/null"_s, u"."_s,
                               u"Empenhos,Liquidacao"_s, u"Empenhos,,Liquidacao"_s, u"empenhos"_s};
    switch (dados.ConsumeIntegralInRange(0, 2)) {
    case 0: return opcoes[dados.ConsumeIntegralInRange<std::size_t>(0, std::size(opcoes) - 1)];
    case 1: return valores[dados.ConsumeIntegralInRange<std::size_t>(0, std::size(valores) - 1)];
    default: return fuzz::Texto(dados, 12, kAlfabeto);
    }
}

/// Digits only, numerically at most `maximo` (leading zeros allowed).
bool InteiroAte(const QString& texto, unsigned long long maximo)
{
    if (!fuzz::SoDigitosAscii(texto))
        return false;
    QStringView significativo(texto);
    while (significativo.startsWith(u'0'))
        significativo = significativo.sliced(1);
    if (significativo.size() > 19)
        return false;
    return significativo.isEmpty() || significativo.toULongLong() <= maximo;
}

bool PastaGravavel(const QString& pasta)
{
    const QFileInfo info(pasta);
    return info.isDir() && info.isWritable();
}

/// Whether the documented rules accept the parsed options.
bool Aceitavel(const QCommandLineParser& p)
{
    if (p.positionalArguments().size() > 1)
        return false;
    const QString mes = p.value(u"mes"_s).trimmed();
    if (!InteiroAte(mes, 12) || mes.size() > 2 || mes.toInt() < 1)
        return false;
    if (p.isSet(u"empresa"_s) && p.isSet(u"codigo-tce"_s))
        return false;
    if (p.isSet(u"empresa"_s) && !InteiroAte(p.value(u"empresa"_s).trimmed(), 2147483647ULL))
        return false;
    if (p.isSet(u"codigo-tce"_s)) {
        const QString c = p.value(u"codigo-tce"_s).trimmed();
        if (!fuzz::SoDigitosAscii(c) || c.size() > 20)
            return false;
    }
    if (p.isSet(u"pasta"_s)) {
        const QString pasta = p.value(u"pasta"_s);
        if (pasta.trimmed().isEmpty() || !PastaGravavel(pasta))
            return false;
    }
    if (p.isSet(u"arquivos"_s)) {
        static const QStringList tipos = Tipos();
        for (const QString& k : p.value(u"arquivos"_s).split(u','))
            if (!tipos.contains(k.trimmed()))
                return false;
    }
    if (p.isSet(u"relatorio-erros"_s)) {
        const QString arquivo = p.value(u"relatorio-erros"_s);
        const QFileInfo info(arquivo);
        if (arquivo.trimmed().isEmpty() || info.isDir() || !PastaGravavel(info.absolutePath()))
            return false;
    }
    return true;
}

QStringList Conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    const QString& pasta = fuzz::PastaDeTrabalho();
    static const bool preparado = QDir(pasta).mkpath(u"arq"_s);   // a folder the lists can name
    FUZZ_EXIGIR(preparado, u"não criou a pasta de trabalho"_s);

    FuzzedDataProvider dados(bytes, tamanhoBytes);
    QStringList argumentos{u"vorb-tcero"_s, u"gerar"_s};
    for (int n = dados.ConsumeIntegralInRange(0, 8); n > 0 && dados.remaining_bytes() > 0; --n)
        argumentos << Palavra(dados);

    const QStringList antes = Conteudo(pasta);
    QString mensagens;
    QTextStream erro(&mensagens);
    const std::optional<int> fim = tcero::VerificarArgumentosGerar(argumentos, erro);
    erro.flush();

    QStringList visiveis;
    for (const QString& a : argumentos)
        visiveis << u"["_s + fuzz::Visivel(a) + u"]"_s;
    const QString caso = visiveis.join(u' ') + u" -> "_s + (fim ? QString::number(*fim) : u"aceito"_s) + u" "_s
                         + fuzz::Visivel(mensagens);

    // The same options, read on their own, and the rules checked here.
    QCommandLineParser p;
    p.addHelpOption();
    for (const char* nome : {"mes", "empresa", "codigo-tce", "pasta", "arquivos", "relatorio-erros"})
        p.addOption({QString::fromLatin1(nome), QString(), u"valor"_s});
    const bool esperado = p.parse(argumentos) && (p.isSet(u"help"_s) || Aceitavel(p));

    FUZZ_EXIGIR(esperado == !fim.has_value(), caso);
    FUZZ_EXIGIR(!fim || *fim == tcero::kSaidaArgumentos, caso);
    FUZZ_EXIGIR(fim.has_value() == !mensagens.isEmpty() && (mensagens.isEmpty() || mensagens.endsWith(u'\n')), caso);
    FUZZ_EXIGIR(Conteudo(pasta) == antes, u"a verificação mexeu no disco: "_s + caso);
    return 0;
}
