#include "traducao/causa_conexao.h"

#include "config/GravacaoAtomica.h"
#include "errors/DatabaseError.h"

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// GDS codes of the attachment failures that have a cause of their own.
constexpr std::int64_t kBadDbFormat = 335544323;    // not a database file
constexpr std::int64_t kIoError = 335544344;        // I/O error on the database file
constexpr std::int64_t kIoOpenErr = 335544734;      // the I/O error was opening the file
constexpr std::int64_t kUnavailable = 335544375;    // no engine or server
constexpr std::int64_t kLogin = 335544472;          // user name or password refused
constexpr std::int64_t kNetworkError = 335544721;   // server out of reach
constexpr std::int64_t kAlreadyOpened = 335545107;  // opened by another engine instance

QString PrimeiraLinha(const QString& texto)
{
    return texto.section(u'\n', 0, 0).trimmed();
}

QString CausaBanco(const DatabaseError& e)
{
    if (e.temCodigo(kLogin))
        return u"o usuário ou a senha do banco de dados não foram aceitos (chaves Usuario e Senha da seção "
               "[TCERO_BD] do VORB.INI, ou as variáveis TCERO_DB_USER e TCERO_DB_PASSWORD)"_s;
    if (std::optional<QString> arquivo = CausaFalhaArquivoBanco(e))
        return *std::move(arquivo);
    if (e.temCodigo(kNetworkError) || e.temCodigo(kUnavailable))
        return u"o servidor Firebird não respondeu (servidor desligado, endereço ou porta errados, ou rede "
               "indisponível): "_s + PrimeiraLinha(e.mensagem());
    return PrimeiraLinha(e.mensagem());
}

} // namespace

std::optional<QString> CausaFalhaArquivoBanco(const DatabaseError& e)
{
    if (e.temCodigo(kAlreadyOpened))
        return u"a base de dados está aberta por outro programa que não usa o servidor Firebird; feche esse "
               "programa, ou faça todos os programas usarem o servidor (chave Servidor do VORB.INI)"_s;
    if (e.temCodigo(kBadDbFormat))
        return u"o arquivo está danificado ou não é uma base de dados Firebird"_s;
    if (e.temCodigo(kNetworkError) || e.temCodigo(kUnavailable))
        return std::nullopt;  // the server, not the file
    if (e.temCodigo(kIoError)) {
        if (e.codigoSistema() == ENOENT)
            return u"o arquivo da base de dados não existe no local configurado"_s;
        if (e.codigoSistema() != 0)
            return u"o arquivo da base de dados não pôde ser aberto: "_s + DescreverErroSistema(e.codigoSistema());
        // Through a server the system's error comes as the server's own words, without its number:
        // the file could not be opened there (missing, or no permission), which is not damage.
        if (e.temCodigo(kIoOpenErr)) {
            QString motivo = e.mensagem().section(u'\n', -1).trimmed();
            if (motivo.startsWith(u'-'))
                motivo.remove(0, 1);
            return u"o servidor Firebird não conseguiu abrir o arquivo da base de dados no local configurado: "_s + motivo;
        }
        return u"o arquivo da base de dados está danificado ou incompleto (erro de leitura)"_s;
    }
    if (e.codigoSistema() == EACCES || e.codigoSistema() == EPERM)
        return u"permissão negada ao abrir a base de dados: "_s + PrimeiraLinha(e.mensagem());
    return std::nullopt;
}

QString CausaFalhaConexao(const std::exception& erro)
{
    if (const auto* db = dynamic_cast<const DatabaseError*>(&erro); db && !dynamic_cast<const ClientLibraryError*>(db))
        return CausaBanco(*db);
    if (const auto* t = dynamic_cast<const TceroError*>(&erro))
        return t->mensagem();
    return QString::fromUtf8(erro.what());
}

} // namespace tcero
