#include "config/TIniFile.h"

#include "config/GravacaoAtomica.h"
#include "config/ambiente.h"
#include "errors/TceroError.h"
#include "format/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// SimpleIni works on UTF-8 bytes here; case-insensitive names (CSimpleIniA).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <string>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// How a profile file stores its text. Files without any non-ASCII byte take the host's usual
// form: the ANSI code page on Windows (as the rest of the suite writes them), UTF-8 elsewhere.
enum class CodificacaoIni { Utf8ComBom, Utf8, Win1252 };

constexpr char kBom[] = "\xEF\xBB\xBF";

CodificacaoIni CodificacaoPadrao()
{
#ifdef Q_OS_WIN
    return CodificacaoIni::Win1252;
#else
    return CodificacaoIni::Utf8;
#endif
}

bool SoAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

/// Text of the parsed file; a U+FEFF at its start is part of it (QString::fromUtf8 would drop it).
/// Stateless: a name or value that ends in the middle of a UTF-8 sequence (a file marked as UTF-8
/// holding other bytes) reads with a replacement character instead of losing its last byte, which
/// made "[TCEROXML\xDD]" read as "TCEROXML" while a write to TCEROXML went to a new section.
QString TextoUtf8(QByteArrayView utf8)
{
    QStringDecoder decodificador(QStringConverter::Utf8,
                                 QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decodificador.decode(utf8);
}

CodificacaoIni DetectarCodificacao(const QByteArray& bytes)
{
    if (bytes.startsWith(kBom))
        return CodificacaoIni::Utf8ComBom;
    if (SoAscii(bytes))
        return CodificacaoPadrao();
    return EhUtf8Valido(bytes) ? CodificacaoIni::Utf8 : CodificacaoIni::Win1252;
}

QByteArray ParaUtf8(const QByteArray& bytes, CodificacaoIni codificacao)
{
    switch (codificacao) {
    case CodificacaoIni::Utf8ComBom: return bytes.mid(3);
    case CodificacaoIni::Utf8: return bytes;
    case CodificacaoIni::Win1252: return DeWin1252(bytes).toUtf8();
    }
    return bytes;
}

QByteArray DeUtf8(const QByteArray& utf8, CodificacaoIni codificacao)
{
    switch (codificacao) {
    case CodificacaoIni::Utf8ComBom: return QByteArray(kBom) + utf8;
    case CodificacaoIni::Utf8: return utf8;
    case CodificacaoIni::Win1252: return ParaWin1252(TextoUtf8(utf8));
    }
    return utf8;
}

// Far above any real profile file; a bigger one is not a configuration file.
constexpr qint64 kTamanhoMaximo = 1024 * 1024;

[[noreturn]] void GrandeDemais(const QString& nome, qint64 tamanho)
{
    throw FileSystemError(u"O arquivo de configuração %1 é grande demais (%2 bytes; o limite é %3 bytes)."_s
                              .arg(nome).arg(tamanho).arg(kTamanhoMaximo));
}

/// The file's bytes; a missing or unreadable file reads as empty, as the profile routines do. A
/// device, a folder or a huge file is refused: reading one would hang or exhaust memory.
QByteArray LerBytes(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        return {};
    const QString nome = QDir::toNativeSeparators(caminho);
    if (!info.isFile())
        throw FileSystemError(u"O arquivo de configuração %1 não é um arquivo de texto comum."_s.arg(nome));
    if (info.size() > kTamanhoMaximo)
        GrandeDemais(nome, info.size());
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    // readAll allocates the file's size, not the limit; a file that grew past the limit since the
    // check above is refused like any other.
    QByteArray bytes = arquivo.readAll();
    if (bytes.size() > kTamanhoMaximo)
        GrandeDemais(nome, bytes.size());
    return bytes;
}

/// Line breaks and NUL end a profile line; a surrogate without its pair is no character at all.
bool ForaDeUmaLinha(const QString& texto)
{
    if (texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n')) || texto.contains(QChar(0)))
        return true;
    return !QStringView(texto).isValidUtf16();
}

bool BrancoNasPontas(const QString& texto)
{
    const auto branco = [](QChar c) { return c == u' ' || c == u'\t'; };
    return !texto.isEmpty() && (branco(texto.front()) || branco(texto.back()));
}

/// A profile line holds one name and one value: a name or value that would end the line, end
/// the name early or be trimmed away cannot be written (it would change or add other keys).
void ExigirGravavel(const QString& secao, const QString& chave, const QString& valor)
{
    if (secao.isEmpty() || ForaDeUmaLinha(secao) || secao.contains(QLatin1Char(']')) || BrancoNasPontas(secao))
        throw TceroError(u"O arquivo de configuração não pode guardar a seção \"%1\" (vazia, com \"]\", quebra de "
                         u"linha, caractere inválido ou brancos nas pontas)."_s.arg(secao));
    if (chave.isEmpty() || ForaDeUmaLinha(chave) || chave.contains(QLatin1Char('=')) || BrancoNasPontas(chave)
        || chave.startsWith(QLatin1Char(';')) || chave.startsWith(QLatin1Char('#')) || chave.startsWith(QLatin1Char('[')))
        throw TceroError(u"O arquivo de configuração não pode guardar a chave \"%1\" (vazia, com \"=\", quebra de "
                         u"linha, caractere inválido, brancos nas pontas ou começando com \";\", \"#\" ou \"[\")."_s.arg(chave));
    if (ForaDeUmaLinha(valor))
        throw TceroError(u"O valor de %1 na seção [%2] tem quebra de linha ou caractere inválido, que o "
                         u"arquivo de configuração não pode guardar."_s.arg(chave, secao));
}

/// In a Windows-1252 file a character the code page lacks is written as "?": a value keeps the
/// rest of its text, but a name so written would no longer be found.
void ExigirNomesEmWin1252(const QString& secao, const QString& chave)
{
    for (const QString& nome : {secao, chave}) {
        if (DeWin1252(ParaWin1252(nome)) != nome)
            throw TceroError(u"O nome \"%1\" tem caracteres que o arquivo de configuração, gravado na página de "
                             u"código Windows-1252, não pode guardar."_s.arg(nome));
    }
}

/// Whether reading the value back would change it: blanks at its ends are trimmed and one pair
/// of enclosing double quotes is removed, so such a value is written inside quotes.
bool PrecisaDeAspas(std::string_view valor)
{
    if (valor.empty())
        return false;
    const auto branco = [](char c) { return c == ' ' || c == '\t'; };
    return branco(valor.front()) || branco(valor.back())
           || (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"');
}

/// The text as the parser gets it. A NUL byte becomes a blank: SimpleIni would stop reading there,
/// and the next write would drop the rest of the file. A section line that lacks its "]" is blanked
/// out: it is skipped like any other line that is neither a section nor a key, and the keys after
/// it stay in the section before it (SimpleIni would instead file them under a section named after
/// the following lines, and writing the file would break it further).
QByteArray TextoParaAnalise(QByteArray texto)
{
    texto.replace('\0', ' ');
    // A U+FEFF that begins the text (after the file's own byte-order mark, if any) belongs to the
    // first line; SimpleIni would take it for a mark and drop it, losing that line's key.
    if (texto.startsWith(kBom))
        texto.prepend(' ');
    const auto fimDeLinha = [](char c) { return c == '\n' || c == '\r'; };
    for (qsizetype inicio = 0; inicio < texto.size();) {
        qsizetype fim = inicio;
        while (fim < texto.size() && !fimDeLinha(texto[fim]))
            ++fim;
        qsizetype primeiro = inicio;
        while (primeiro < fim && (texto[primeiro] == ' ' || texto[primeiro] == '\t'))
            ++primeiro;
        if (primeiro < fim && texto[primeiro] == '[' && !QByteArrayView(texto).sliced(primeiro, fim - primeiro).contains(']'))
            std::fill(texto.begin() + primeiro, texto.begin() + fim, ' ');
        inicio = fim + 1;
    }
    return texto;
}

/// One line of the file's text and the line end that follows it ("" on a last line without one).
struct LinhaIni {
    QByteArray texto;
    QByteArray fim;
};

std::vector<LinhaIni> Linhas(const QByteArray& texto)
{
    std::vector<LinhaIni> linhas;
    for (qsizetype inicio = 0; inicio < texto.size();) {
        qsizetype fim = inicio;
        while (fim < texto.size() && texto[fim] != '\n' && texto[fim] != '\r')
            ++fim;
        qsizetype depois = fim;
        if (depois < texto.size() && texto[depois] == '\r')
            ++depois;
        if (depois < texto.size() && texto[depois] == '\n' && (depois == fim || texto[depois - 1] == '\r'))
            ++depois;
        linhas.push_back({texto.mid(inicio, fim - inicio), texto.mid(fim, depois - fim)});
        inicio = depois;
    }
    return linhas;
}

/// The section a line opens (its name between "[" and "]", trimmed), as the parser reads it.
std::optional<QString> SecaoDaLinha(const QByteArray& linha)
{
    const QByteArray t = linha.trimmed();
    if (!t.startsWith('[') || !t.contains(']'))
        return std::nullopt;
    return TextoUtf8(t.mid(1, t.indexOf(']') - 1).trimmed());
}

/// The key a line sets (the name before "=", trimmed), as the parser reads it.
std::optional<QString> ChaveDaLinha(const QByteArray& linha)
{
    const QByteArray t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('[') || !t.contains('='))
        return std::nullopt;
    return TextoUtf8(t.left(t.indexOf('=')).trimmed());
}

bool MesmoNome(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The text with key `chave` of section `secao` set by `linhaNova`: the key's line replaced where
/// it is, or the line added after the section's last line, or the section added at the end; every
/// other line, blank lines, comments and line ends (CR LF as the suite writes the file) as they
/// were. A new file takes CR LF.
QByteArray ComChaveDefinida(const QByteArray& texto, const QString& secao, const QString& chave, const QByteArray& linhaNova)
{
    std::vector<LinhaIni> linhas = Linhas(texto);
    QByteArray fimPadrao = "\r\n";
    for (const LinhaIni& l : linhas)
        if (!l.fim.isEmpty()) {
            fimPadrao = l.fim;
            break;
        }
    std::optional<QString> atual;
    std::optional<std::size_t> ultimaDaSecao;  // the section's last line that is not blank
    bool trocada = false;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (const std::optional<QString> s = SecaoDaLinha(linhas[i].texto)) {
            atual = s;
            if (MesmoNome(*s, secao))
                ultimaDaSecao = i;
            continue;
        }
        if (!atual || !MesmoNome(*atual, secao))
            continue;
        if (!linhas[i].texto.trimmed().isEmpty())
            ultimaDaSecao = i;
        if (const std::optional<QString> c = ChaveDaLinha(linhas[i].texto); c && MesmoNome(*c, chave)) {
            linhas[i].texto = linhaNova;
            trocada = true;
        }
    }
    if (!trocada) {
        if (ultimaDaSecao) {
            LinhaIni& antes = linhas[*ultimaDaSecao];
            if (antes.fim.isEmpty())
                antes.fim = fimPadrao;
            linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(*ultimaDaSecao) + 1, LinhaIni{linhaNova, fimPadrao});
        } else {
            if (!linhas.empty() && linhas.back().fim.isEmpty())
                linhas.back().fim = fimPadrao;
            if (!linhas.empty() && !linhas.back().texto.trimmed().isEmpty())
                linhas.push_back({QByteArray(), fimPadrao});
            linhas.push_back({'[' + secao.toUtf8() + ']', fimPadrao});
            linhas.push_back({linhaNova, fimPadrao});
        }
    }
    QByteArray saida;
    for (const LinhaIni& l : linhas)
        saida += l.texto + l.fim;
    return saida;
}

QString ResolverCaminho(const QString& caminho)
{
    const qsizetype corte = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(BarraDir()));
    return ArquivoSemCaixa(caminho.left(corte + 1), caminho.mid(corte + 1));
}

} // namespace

// The parsed file (SimpleIni, UTF-8 text).
class TIniFile::Documento {
public:
    explicit Documento(const QByteArray& utf8)
    {
        FIni.SetUnicode(true);
        FIni.SetMultiKey(false);
        FIni.SetQuotes(true);
        FIni.SetSpaces(false);
        const QByteArray texto = TextoParaAnalise(utf8);
        FIni.LoadData(texto.constData(), static_cast<size_t>(texto.size()));
    }

    const char* Valor(const QString& secao, const QString& chave) const
    {
        return FIni.GetValue(secao.toUtf8().constData(), chave.toUtf8().constData(), nullptr);
    }

    bool TemSecao(const QString& secao) const
    {
        return FIni.GetSection(secao.toUtf8().constData()) != nullptr;
    }

    QStringList Chaves(const QString& secao) const
    {
        CSimpleIniA::TNamesDepend chaves;
        FIni.GetAllKeys(secao.toUtf8().constData(), chaves);
        chaves.sort(CSimpleIniA::Entry::LoadOrder());
        QStringList nomes;
        for (const auto& chave : chaves)
            nomes << TextoUtf8(chave.pItem);
        return nomes;
    }

    QStringList Secoes() const
    {
        CSimpleIniA::TNamesDepend secoes;
        FIni.GetAllSections(secoes);
        secoes.sort(CSimpleIniA::Entry::LoadOrder());
        QStringList nomes;
        for (const auto& secao : secoes)
            nomes << TextoUtf8(secao.pItem);
        return nomes;
    }

private:
    CSimpleIniA FIni;
};

TIniFile::TIniFile(const QString& caminho)
    : FCaminho(ResolverCaminho(caminho))
{
    const QByteArray bytes = LerBytes(FCaminho);
    FDoc = std::make_unique<Documento>(ParaUtf8(bytes, DetectarCodificacao(bytes)));
}

TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const
{
    const char* valor = FDoc->Valor(secao, chave);
    return valor ? TextoUtf8(valor) : padrao;
}

bool TIniFile::SectionExists(const QString& secao) const
{
    return FDoc->TemSecao(secao);
}

QStringList TIniFile::ReadSection(const QString& secao) const
{
    return FDoc->Chaves(secao);
}

QStringList TIniFile::ReadSections() const
{
    return FDoc->Secoes();
}

void TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor)
{
    ExigirGravavel(secao, chave, valor);
    const QByteArray atual = LerBytes(FCaminho);
    const CodificacaoIni codificacao = atual.isEmpty() ? CodificacaoPadrao() : DetectarCodificacao(atual);
    if (codificacao == CodificacaoIni::Win1252)
        ExigirNomesEmWin1252(secao, chave);
    // Only the key's line changes: the file is shared with the suite's other modules, which keep
    // it with CR LF, their blank lines and their comments.
    const QByteArray escrito = valor.toUtf8();
    const QByteArray linha = chave.toUtf8() + '=' + (PrecisaDeAspas(escrito.toStdString()) ? '"' + escrito + '"' : escrito);
    QByteArray bytes = DeUtf8(ComChaveDefinida(ParaUtf8(atual, codificacao), secao, chave, linha), codificacao);
    // A UTF-8 text that now begins with U+FEFF (a first key once preceded by blanks): alone, the
    // next reader would take it for the byte-order mark; a mark written before it keeps it.
    if (codificacao == CodificacaoIni::Utf8 && bytes.startsWith(kBom))
        bytes.prepend(kBom);
    // The next reader tells the encoding from the bytes alone: accented bytes that are valid UTF-8,
    // or a first line that now begins with the UTF-8 byte-order mark, would make it read the whole
    // file as UTF-8.
    if (codificacao == CodificacaoIni::Win1252 && !SoAscii(bytes) && DetectarCodificacao(bytes) != codificacao)
        throw TceroError(u"O arquivo de configuração %1 está na página de código Windows-1252 e, gravado assim, seria "
                         u"lido como UTF-8, mudando os textos acentuados; nada foi gravado."_s
                             .arg(QDir::toNativeSeparators(FCaminho)));

    GravarArquivoAtomico(FCaminho, bytes, QStringLiteral("o arquivo de configuração"));
    FDoc = std::make_unique<Documento>(ParaUtf8(bytes, DetectarCodificacao(bytes)));   // reads as the file now reads
}

QString TIniFile::ProblemaDeLeitura(const QString& caminho)
{
    const QString real = ResolverCaminho(caminho);
    const QString nome = QDir::toNativeSeparators(real);
    if (!QFileInfo::exists(real))
        return u"o arquivo de configuração %1 não foi encontrado"_s.arg(nome);
    QFile arquivo(real);
    if (!arquivo.open(QIODevice::ReadOnly))
        return u"o arquivo de configuração %1 não pode ser lido (%2)"_s.arg(
            nome, QFileInfo(real).isReadable() ? arquivo.errorString() : u"permissão negada"_s);
    return {};
}

} // namespace tcero
