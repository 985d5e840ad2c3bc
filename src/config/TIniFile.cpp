#include "config/TIniFile.h"

#include "config/GravacaoAtomica.h"
#include "config/ambiente.h"
#include "errors/TceroError.h"
#include "format/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// SimpleIni works on UTF-8 bytes here; case-insensitive names (CSimpleIniA).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <string>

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
    case CodificacaoIni::Win1252: return ParaWin1252(QString::fromUtf8(utf8));
    }
    return utf8;
}

// Far above any real profile file; a bigger one is not a configuration file.
constexpr qint64 kTamanhoMaximo = 1024 * 1024;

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
        throw FileSystemError(u"O arquivo de configuração %1 é grande demais (%2 bytes; o limite é %3 bytes)."_s
                                  .arg(nome).arg(info.size()).arg(kTamanhoMaximo));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return arquivo.read(kTamanhoMaximo);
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
        FIni.LoadData(utf8.constData(), static_cast<size_t>(utf8.size()));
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
            nomes << QString::fromUtf8(chave.pItem);
        return nomes;
    }

    void Definir(const QString& secao, const QString& chave, const QString& valor)
    {
        FIni.SetValue(secao.toUtf8().constData(), chave.toUtf8().constData(), valor.toUtf8().constData());
    }

    QByteArray Texto() const
    {
        std::string saida;
        FIni.Save(saida, false);
        return QByteArray::fromStdString(saida);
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
    return valor ? QString::fromUtf8(valor).trimmed() : padrao;
}

bool TIniFile::SectionExists(const QString& secao) const
{
    return FDoc->TemSecao(secao);
}

QStringList TIniFile::ReadSection(const QString& secao) const
{
    return FDoc->Chaves(secao);
}

void TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor)
{
    const QByteArray atual = LerBytes(FCaminho);
    const CodificacaoIni codificacao = atual.isEmpty() ? CodificacaoPadrao() : DetectarCodificacao(atual);
    auto doc = std::make_unique<Documento>(ParaUtf8(atual, codificacao));
    doc->Definir(secao, chave, valor);

    GravarArquivoAtomico(FCaminho, DeUtf8(doc->Texto(), codificacao), QStringLiteral("o arquivo de configuração"));
    FDoc = std::move(doc);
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
