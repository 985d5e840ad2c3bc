// The configuration-file reader and writer: an arbitrary file (bytes, encodings, broken lines),
// then a few WriteString calls with arbitrary sections, keys and values. Properties:
// - reading any file never fails (a regular small file);
// - WriteString refuses, changing nothing, exactly the names and values a profile line cannot hold
//   (line breaks, NUL and surrogates without their pair anywhere; "]" in a section; "=" or a leading ";", "#" or "[" in a key; blanks
//   around a name; an empty name; in a Windows-1252 file, a name with a character it lacks);
// - an accepted value reads back exactly, through the same object and a new one (a Windows-1252
//   file keeps its code page, so a character it lacks reads back as "?");
// - every other section and key keeps its value;
// - a Windows-1252 file may refuse a write that would leave it readable as UTF-8 (its accented
//   texts would change meaning), and then nothing changes.

#include "comum.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "errors/TceroError.h"
#include "format/win1252.h"

#include <QDir>
#include <QFile>

#include <map>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAlfabetoNome = u"abcXYZ_0129 \t[]=;#\"'.é\r\n"_s;
const QString kAlfabetoValor = u"ab cZ09 \t\"\"\"''=;#[]\\/:.-éÇã€中\r\n"_s;

using Instantaneo = std::map<std::pair<QString, QString>, QString>;

/// Every section and key of the file with its value, as a new reader sees them.
Instantaneo Fotografa(const tcero::TIniFile& ini)
{
    Instantaneo r;
    for (const QString& secao : ini.ReadSections())
        for (const QString& chave : ini.ReadSection(secao))
            r[{secao, chave}] = ini.ReadString(secao, chave, u"\x01ausente"_s);
    return r;
}

/// Names compare as the profile routines do here: letters A to Z without regard to case.
bool MesmoNome(const QString& a, const QString& b)
{
    return tcero::MaiusculasAZ(a) == tcero::MaiusculasAZ(b);
}

/// A line break, a NUL or a surrogate without its pair: what no profile line holds.
bool ForaDeUmaLinha(const QString& t)
{
    return t.contains(u'\r') || t.contains(u'\n') || t.contains(QChar(0)) || !QStringView(t).isValidUtf16();
}

bool BrancoNasPontas(const QString& t)
{
    const auto branco = [](QChar c) { return c == u' ' || c == u'\t'; };
    return !t.isEmpty() && (branco(t.front()) || branco(t.back()));
}

bool SecaoValida(const QString& s)
{
    return !s.isEmpty() && !ForaDeUmaLinha(s) && !s.contains(u']') && !BrancoNasPontas(s);
}

bool ChaveValida(const QString& k)
{
    return !k.isEmpty() && !ForaDeUmaLinha(k) && !k.contains(u'=') && !BrancoNasPontas(k) && !k.startsWith(u';')
           && !k.startsWith(u'#') && !k.startsWith(u'[');
}

QString Nome(FuzzedDataProvider& dados, std::initializer_list<QString> comuns)
{
    if (dados.ConsumeBool())
        return *(comuns.begin() + dados.ConsumeIntegralInRange<std::size_t>(0, comuns.size() - 1));
    return fuzz::Texto(dados, 8, kAlfabetoNome);
}

QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t tamanhoBytes)
{
    FuzzedDataProvider dados(bytes, tamanhoBytes);
    const QString pasta = fuzz::PastaDeTrabalho() + u"/ini"_s;
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QString arquivo = pasta + u"/VORB.INI"_s;
    static const QString kGrafias[] = {u"VORB.INI"_s, u"vorb.ini"_s, u"Vorb.ini"_s};
    const QString aberto = pasta + u'/' + kGrafias[dados.ConsumeIntegralInRange<std::size_t>(0, 2)];

    const int escritas = dados.ConsumeIntegralInRange(1, 3);
    std::vector<std::tuple<QString, QString, QString>> pedidos;
    for (int i = 0; i < escritas; ++i) {
        QString secao = Nome(dados, {u"TCEROXML"_s, u"tceroxml"_s, u"VORB"_s, u"Seção"_s});
        QString chave = Nome(dados, {u"LOCAL"_s, u"EMPRESA"_s, u"local"_s, u"Ano"_s});
        pedidos.emplace_back(std::move(secao), std::move(chave), fuzz::Texto(dados, 24, kAlfabetoValor));
    }
    const QByteArray inicial = QByteArray::fromStdString(dados.ConsumeRemainingBytesAsString());
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(inicial) != inicial.size())
            fuzz::Falha("preparo", u"não gravou o arquivo inicial"_s);
    }

    tcero::TIniFile ini(aberto);
    FUZZ_EXIGIR(QFileInfo(ini.FileName()) == QFileInfo(arquivo), u"não achou o arquivo pela outra grafia"_s);
    for (const auto& [secao, chave, valor] : pedidos) {
        const tcero::TIniFile anterior(arquivo);
        const Instantaneo antes = Fotografa(anterior);
        const QByteArray bytesAntes = Le(arquivo);
        // A file that is not UTF-8 is in Windows-1252, and a write keeps it so.
        const bool win1252 = !bytesAntes.startsWith("\xEF\xBB\xBF") && !tcero::EhUtf8Valido(bytesAntes);
        const auto emWin1252 = [](const QString& nome) { return tcero::DeWin1252(tcero::ParaWin1252(nome)) == nome; };
        const bool recusar = !SecaoValida(secao) || !ChaveValida(chave) || ForaDeUmaLinha(valor)
                             || (win1252 && (!emWin1252(secao) || !emWin1252(chave)));
        const QString oQue = u"["_s + fuzz::Visivel(secao) + u"] "_s + fuzz::Visivel(chave) + u"="_s + fuzz::Visivel(valor);
        try {
            ini.WriteString(secao, chave, valor);
        } catch (const tcero::TceroError& e) {
            // A Windows-1252 file whose bytes, once written, would read as UTF-8 cannot be written.
            const bool ambiguo = win1252 && e.mensagem().contains(u"seria lido como UTF-8"_s);
            FUZZ_EXIGIR(recusar || ambiguo, oQue + u" recusado: "_s + e.mensagem());
            FUZZ_EXIGIR(Le(arquivo) == bytesAntes, oQue + u" recusado mas o arquivo mudou"_s);
            continue;
        }
        FUZZ_EXIGIR(!recusar, oQue + u" aceito; o arquivo ficou: "_s + fuzz::Visivel(QString::fromUtf8(Le(arquivo))));

        const QString esperado = win1252 ? tcero::DeWin1252(tcero::ParaWin1252(valor)) : valor;
        const tcero::TIniFile relido(arquivo);
        const QString lido = relido.ReadString(secao, chave, u"\x01ausente"_s);
        FUZZ_EXIGIR(lido == esperado, oQue + u" relido como ["_s + fuzz::Visivel(lido) + u"]; arquivo: "_s
                                          + fuzz::Visivel(QString::fromUtf8(Le(arquivo))));
        FUZZ_EXIGIR(ini.ReadString(secao, chave, u"\x01ausente"_s) == esperado, oQue + u" relido pelo mesmo objeto"_s);

        // Every other key as before; the written one with its new value.
        Instantaneo esperadoDepois = antes;
        bool achou = false;
        for (auto& [nome, v] : esperadoDepois) {
            if (MesmoNome(nome.first, secao) && MesmoNome(nome.second, chave)) {
                v = esperado;
                achou = true;
            }
        }
        const Instantaneo depois = Fotografa(relido);
        if (!achou) {
            // A new key: spelled as given, in the existing section's spelling when there is one.
            QString grafiaSecao = secao;
            for (const QString& existente : anterior.ReadSections())
                if (MesmoNome(existente, secao))
                    grafiaSecao = existente;
            esperadoDepois[{grafiaSecao, chave}] = esperado;
        }
        if (depois != esperadoDepois) {
            QString diferencas;
            for (const auto& [nome, v] : esperadoDepois)
                if (!depois.count(nome) || depois.at(nome) != v)
                    diferencas += u" perdeu ["_s + fuzz::Visivel(nome.first) + u"] "_s + fuzz::Visivel(nome.second) + u"=["_s
                                  + fuzz::Visivel(v) + u"]"_s;
            for (const auto& [nome, v] : depois)
                if (!esperadoDepois.count(nome))
                    diferencas += u" ganhou ["_s + fuzz::Visivel(nome.first) + u"] "_s + fuzz::Visivel(nome.second) + u"=["_s
                                  + fuzz::Visivel(v) + u"]"_s;
            fuzz::Falha("resto do arquivo", oQue + u":"_s + diferencas);
        }
    }
    return 0;
}
