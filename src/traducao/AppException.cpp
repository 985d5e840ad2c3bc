#include "traducao/AppException.h"

#include "config/ambiente.h"
#include "errors/DatabaseError.h"
#include "errors/TceroError.h"
#include "traducao/causa_conexao.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace tcero {

namespace {

constexpr qint64 kAteOFim = std::numeric_limits<int>::max();
const QChar CR(13);
const QChar LF(10);

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// The name that Firebird puts on the line after the words ("Table unknown\n-CADXYZ\n-At line 1,
// column 15"): each later line of its message starts with "-", and the "At line" lines locate
// the error in the statement, they are not names.
QString NomeNaLinha(const QString& s)
{
    for (const QString& linha : s.split(LF)) {
        QString nome = linha.trimmed();
        while (nome.startsWith(u'-'))
            nome = nome.mid(1).trimmed();
        if (!nome.startsWith(QLatin1String("At line")))
            return nome;
    }
    return {};
}

Mensagem Msg(const QString& titulo, const QString& texto, TMsgDlgType tipo)
{
    return Mensagem{titulo, texto, tipo, TMsgDlgBtn::mbOK};
}

Mensagem Atencao(const QString& texto, TMsgDlgType tipo = TMsgDlgType::mtInformation)
{
    return Msg(T("Atenção"), texto, tipo);
}

// The other-error message.
Mensagem ErroOcorreu(const QString& texto)
{
    return Atencao(T("O seguinte erro ocorreu...\rErro:") + texto);
}

Mensagem ErroDeEstrutura(const QString& texto)
{
    return Msg(T("ERRO DE ESTRUTURA"), texto, TMsgDlgType::mtInformation);
}

// Client-error table: code, message, whether the exception's own message is appended.
struct CodigoCliente {
    std::int64_t codigo;
    const char* texto;
    bool anexaMensagem;
};

const CodigoCliente kCodigosCliente[] = {
    {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
    {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
    {335544346, "Tabelas de Sistema Corrompidas", false},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
    {335544375,
     "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r"
     "(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo "
     "ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo",
     false},
    {335544402, "Internal ERROR. ", true},
    {335544415, "Internal ERROR. ", true},
    {335544404, nullptr, false}, // built with the support contact
    {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário", false},
    {335544466, "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos", false},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
    {335544517, "Exceção encontrata no banco de dados. ", true},
    {335544531, "Voce não pode entrar com um Registro NULO.", false},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
    {335544676, "Falta de Memória no Servidor Interbase", false},
    {335544706, "O Nome do Servidor não foi Encontrado ", true},
    {335544721, "O servidor de rede selecionado no QuireVon não foi encontrado ", true},
    {335544722, "Erro na Conexão de Rede Local ", true},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
    {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde.", false},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
    {335544753, "Usuário Já Existente no Interbase", false},
    {335544754, "Erro Adicionando Usuário", false},
    {335544755, "Erro Modificando dados do Usuário", false},
    {335544756, "Erro deletando Usuário do Servidor Interbase", false},
};

const CodigoCliente* BuscaCodigo(std::int64_t codigo)
{
    for (const auto& c : kCodigosCliente)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

QString TextoDoCodigo(const CodigoCliente& c, const QString& M)
{
    if (c.codigo == 335544404)
        return T("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ")
            + ContatoSuporteAtual().nome + T("\rou email ") + ContatoSuporteAtual().email;
    QString texto = T(c.texto);
    if (c.anexaMensagem)
        texto += M;
    return texto;
}

// Text shared by the "field / table not found" structure messages.
QString AtualizeEstrutura() { return T("Atualize a estrutura dos arquivos!!!"); }
QString ComoAtualizar()
{
    return T("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
}

// Range message: "'V' is not a valid value for field 'F'. The allowed range is A to B".
QString MensagemFaixa(const QString& M)
{
    const qint64 P1 = PosicaoTexto(QStringLiteral("is not a valid value for field"), M);
    const qint64 P2 = PosicaoTexto(QStringLiteral("The allowed range is"), M);
    const qint64 P3 = PosicaoTexto(QStringLiteral("to"), M);
    const QString valor = CopiaTexto(M, 1, P1 - 1).trimmed();
    QString campo = CopiaTexto(M, P1 + 32, P2 - P1 - 35).trimmed();
    const QString minimo = CopiaTexto(M, P2 + 20, P3 - P2 - 20).trimmed();
    const QString maximo = CopiaTexto(M, P3 + 2, kAteOFim).trimmed();
    if (campo == QLatin1String("PercConsumo"))
        campo = QStringLiteral("Percentual de Consumo");
    else if (campo == QLatin1String("PercPerda"))
        campo = QStringLiteral("Percentual da Perda");
    return T("O Valor Informado de: <") + valor + T("%> é Inválido!!  O Valor do Campo  <") + campo
        + T(">  deve estar entre  <") + minimo + T(">  e  <") + maximo + T("%>");
}

// Table name (T) and field name (N) of "TABELA: Field 'CAMPO' ..." for the structure messages.
std::pair<QString, QString> TabelaECampo(const QString& M)
{
    const qint64 p = PosicaoTexto(QStringLiteral("Field"), M);
    const QString tabela = CopiaTexto(M, 1, p - 3);
    const QString resto = CopiaTexto(M, p + 7, kAteOFim);
    const qint64 apostrofo = PosicaoTexto(QStringLiteral("'"), resto);
    const QString campo = apostrofo > 0 ? CopiaTexto(resto, 1, apostrofo - 1) : resto;
    return {tabela, campo};
}

Traducao RegrasErroBanco(const QString& M)
{
    Traducao t;
    auto mostra = [&t](Mensagem m) { t.mensagens.push_back(std::move(m)); return t; };
    const QString U = MaiusculasAZ(M);

    if (M.contains(QLatin1String("Field")) && U.contains(QLatin1String("NOT FOUND"))) {
        const auto [tabela, campo] = TabelaECampo(M);
        return mostra(ErroDeEstrutura(T("O Campo \"") + campo + T("\" não foi encontrado na tabela ") + tabela + T("!! ")
            + CR + AtualizeEstrutura() + CR + ComoAtualizar() + CR + CR
            + T("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.")));
    }
    if (M.contains(QLatin1String("Field")) && U.contains(QLatin1String("IS NOT OF THE EXPECTED TYPE"))) {
        const QString campo = TabelaECampo(M).second;
        return mostra(ErroDeEstrutura(T("O Tipo do Campo \"") + campo + T("\" foi modificado !!  ") + CR
            + AtualizeEstrutura() + CR
            + T("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!")
            + CR + CR
            + T("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.")));
    }
    if (M == QLatin1String("Key violation"))
        return mostra(Atencao(T("Não foi possível inserir este Registro. Violação de Chave!!"), TMsgDlgType::mtWarning));
    if (M == QLatin1String("Master has detail records. Cannot delete or modify."))
        return mostra(Atencao(T("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                                "Verifique e tente novamente...")));
    if (M.contains(QLatin1String("a valid date")))
        return mostra(Atencao(T("Data inválida, favor redigitá-la.")));
    if (M.contains(QLatin1String("must have a value"))) {
        const qint64 S = PosicaoTexto(QStringLiteral("must have a value"), M);
        const QString F1 = CopiaTexto(M, 7, (S - 2) - 7 + 1);
        return mostra(Atencao(T("O Campo ") + F1 + T(" deve ser preenchido!!")));
    }
    if (M.contains(QLatin1String("Record locked by another user")))
        return mostra(Atencao(T("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
                                "Verifique, ou tente mais tarde.")));
    if (M == QLatin1String("Record/Key deleted"))
        return mostra(Atencao(T("Este registro foi excluído por outro usuário!!")));
    if (M.contains(QLatin1String("Field value required"))) {
        const qint64 p = PosicaoTexto(QStringLiteral("Field:"), M);
        const QString F2 = CopiaTexto(M, p + 7, p + 27);
        return mostra(Atencao(T("O Campo ") + F2 + T(" deve ser preenchido!!")));
    }
    if (M == QLatin1String("Cannot perform this operation on a closed dataset"))
        return mostra(Atencao(T("Um Arquivo utilizado por esta janela não está Aberto!!")));
    if (M.contains(QLatin1String("There is no default printer currently selected")))
        return mostra(Atencao(T("ATENÇÃO! Não existe impressora instala ou definida como padrão.")));
    if (M.contains(QLatin1String("Table does not exist"))) {
        const QString F3 = CopiaTexto(M, PosicaoTexto(QStringLiteral("File:"), M) + 6, kAteOFim);
        return mostra(Atencao(T("O Arquivo não existe. -> ") + F3));
    }
    if (M.contains(QLatin1String("Dataset not in edit or insert mode")))
        return mostra(Atencao(T("O Arquivo não está em modo edição ou inserção!!")));
    if (M.contains(QLatin1String("Cannot focus a disable")))
        return mostra(Atencao(T("Não é possível focar uma janela invisível ou inexistente!!")));
    if (M.contains(QLatin1String("empty dataset")))
        return mostra(Atencao(T("Operação inválida em uma tabela vazia!!")));
    if (M.contains(QLatin1String("Circular datalinks are not")))
        return mostra(Atencao(T("Ocorreu um Circular Datalink!!")));
    if (M.contains(QLatin1String("is not a valid floating point")))
        return mostra(Atencao(T("Número inválido favor redigitá-lo!")));
    if (M.contains(QLatin1String("Key violation")))
        return mostra(Atencao(T("Violação de chave primária! Código já existe! Verifique! \r") + M));
    if (M.contains(QLatin1String("Invalid input value.")))
        return mostra(Atencao(T("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
                                "conteúdo anterior")));
    if (M.contains(QLatin1String("is not a valid value for field")))
        return mostra(Atencao(MensagemFaixa(M)));
    if (U.contains(QLatin1String("UNABLE TO COMPLETE"))) {
        t.reconectarComMarca = 1;
        return mostra(Atencao(T("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + M));
    }
    if (!M.isEmpty())
        return mostra(Atencao(M));
    return t;
}

QString MensagemDe(const std::exception& e)
{
    if (const auto* te = dynamic_cast<const TceroError*>(&e))
        return te->mensagem();
    return QString::fromUtf8(e.what());
}

std::function<void(int)>& reconexaoAtual()
{
    static std::function<void(int)> reconectar;
    return reconectar;
}

// Shows the messages, then reopens the connection when asked. A failing reopening is dropped:
// the handler must never raise, and showing its error here could ask for yet another reopening.
void Executar(const Traducao& t) noexcept
{
    try {
        for (const Mensagem& m : t.mensagens)
            Apresentador().Apresentar(m);
        if (t.reconectarComMarca != 0)
            if (auto& reconectar = reconexaoAtual())
                reconectar(t.reconectarComMarca);
    } catch (...) {
    }
}

// GDS codes of a connection that is gone: the server stopped, the network dropped, the attachment
// was shut down. Firebird reports "Unable to complete network request" only when a connection is
// being opened; a statement on a lost one gets one of these.
constexpr std::int64_t kConexaoPerdida[] = {
    335544648, // conn_lost
    335544721, // network_error
    335544726, // net_read_err
    335544727, // net_write_err
    335544741, // lost_db_connection
    335544856, // att_shutdown
};

bool ConexaoPerdida(const DatabaseError& e)
{
    return std::any_of(std::begin(kConexaoPerdida), std::end(kConexaoPerdida), [&](std::int64_t c) { return e.temCodigo(c); });
}

// The "UNABLE TO COMPLETE" rule of the other errors: the message, then reopening with mark 33.
Traducao FalhaDeConexao(const QString& M)
{
    return Traducao{{Atencao(T("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + M)}, 33};
}

} // namespace

QString CopiaTexto(const QString& S, qint64 Index, qint64 Count)
{
    if (Index < 1)
        Index = 1;
    const qint64 tamanho = S.size();
    if (Count <= 0 || Index > tamanho)
        return {};
    const qint64 n = std::min(Count, tamanho - Index + 1);
    return S.mid(static_cast<qsizetype>(Index - 1), static_cast<qsizetype>(n));
}

qint64 PosicaoTexto(const QString& Sub, const QString& S)
{
    if (Sub.isEmpty())
        return 0;
    return static_cast<qint64>(S.indexOf(Sub)) + 1;
}

Traducao TraduzirOutroErro(const QString& M)
{
    Traducao t;
    const QString U = MaiusculasAZ(M);
    if (U.contains(QLatin1String("TABLE UNKNOWN"))) {
        const QString resto = CopiaTexto(M, PosicaoTexto(QStringLiteral("TABLE UNKNOWN"), U) + 14, kAteOFim);
        const QString tabela = NomeNaLinha(resto);
        t.mensagens.push_back(ErroDeEstrutura(T("A Tabela \"") + tabela + T("\" não foi encontrada no banco de dados !! ")
            + CR + AtualizeEstrutura() + CR + ComoAtualizar() + CR + CR
            + T("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                "atualizador automático ou pela internet no site. ")));
    } else if (U.contains(QLatin1String("COLUMN UNKNOWN"))) {
        const QString resto = CopiaTexto(M, PosicaoTexto(QStringLiteral("UNKNOWN"), U) + 8, 19999);
        const QString coluna = NomeNaLinha(resto);
        t.mensagens.push_back(ErroDeEstrutura(T("O Campo \"") + coluna + T("\" não foi encontrado na tabela !! ")
            + CR + AtualizeEstrutura() + CR + ComoAtualizar() + CR + CR
            + T("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
                "do módulo \"atualizador automático via internet\" ou pelo site.")));
    } else if (U.contains(QLatin1String("UNABLE TO COMPLETE"))) {
        t = FalhaDeConexao(M);
    } else {
        t.mensagens.push_back(ErroOcorreu(M));
    }
    return t;
}

namespace {
ContatoSuporte& contatoSuporte()
{
    static ContatoSuporte contato;
    return contato;
}
} // namespace

void DefinirContatoSuporte(ContatoSuporte contato)
{
    contatoSuporte() = std::move(contato);
}

const ContatoSuporte& ContatoSuporteAtual()
{
    return contatoSuporte();
}

bool DepuradorPresente()
{
#ifdef Q_OS_WIN
    return IsDebuggerPresent();
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("TracerPid:"))
            return linha.mid(10).trimmed() != "0";
    return false;
#endif
}

ClasseErro ClassificarErro(const std::exception& e)
{
    if (dynamic_cast<const ErroClienteInterBase*>(&e))
        return ClasseErro::ClienteInterBase;
    if (const auto* db = dynamic_cast<const DatabaseError*>(&e))
        return db->codigosGds().empty() ? ClasseErro::BancoDeDados : ClasseErro::Outro;
    if (dynamic_cast<const ConversionError*>(&e))
        return ClasseErro::Conversao;
    if (dynamic_cast<const AccessViolationError*>(&e))
        return ClasseErro::ViolacaoDeAcesso;
    return ClasseErro::Outro;
}

Traducao TraduzirExcecao(const std::exception& e)
{
    if (dynamic_cast<const AbortoSilencioso*>(&e))
        return {};
    const QString M = MensagemDe(e);
    switch (ClassificarErro(e)) {
    case ClasseErro::ClienteInterBase: {
        const CodigoCliente* c = BuscaCodigo(static_cast<const ErroClienteInterBase&>(e).codigo());
        return c ? Traducao{{Atencao(TextoDoCodigo(*c, M))}, 0} : Traducao{};
    }
    case ClasseErro::BancoDeDados:
        return RegrasErroBanco(M);
    case ClasseErro::Conversao:
        return Traducao{{Atencao(T("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                                   "permitida! O seguinte Erro Ocorreu:") + M)}, 0};
    case ClasseErro::ViolacaoDeAcesso:
        if (!DepuradorPresente())
            return {};
        return Traducao{{Atencao(T("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o "
                                   "módulo que você está operando\r e contate seu representante...\r\r") + M)}, 0};
    case ClasseErro::Outro:
        if (const auto* db = dynamic_cast<const DatabaseError*>(&e)) {
            if (ConexaoPerdida(*db))
                return FalhaDeConexao(M);
            // The database file itself failed (damaged or truncated during the run, removed, no
            // permission): the cause the connection test gives, not Firebird's English.
            if (const std::optional<QString> causa = CausaFalhaArquivoBanco(*db))
                return Traducao{{ErroOcorreu(*causa)}, 0};
        }
        return TraduzirOutroErro(M);
    }
    return {};
}

void AppException(const std::exception& e)
{
    Traducao t;
    try {
        t = TraduzirExcecao(e);
    } catch (...) {
        return;
    }
    Executar(t);
}

void TratarExcecaoAtual()
{
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const std::exception& e) {
        AppException(e);
    } catch (...) {
        try {
            Executar(TraduzirOutroErro(QString()));
        } catch (...) {
        }
    }
}

void DefinirReconexao(std::function<void(int marca)> reconectar)
{
    reconexaoAtual() = std::move(reconectar);
}

} // namespace tcero
