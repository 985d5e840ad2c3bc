#include "traducao/Tratar_Erro.h"

#include "config/ambiente.h"
#include "errors/apresentador.h"
#include "traducao/AppException.h"

#include <limits>

namespace tcero {

namespace {

QString T(const char* utf8) { return QString::fromUtf8(utf8); }

std::unique_ptr<ILeitorSuporteErro>& leitorAtual()
{
    static std::unique_ptr<ILeitorSuporteErro> leitor;
    return leitor;
}

void Mostra(const QString& titulo, const QString& texto, TMsgDlgType tipo)
{
    Apresentador().Apresentar(Mensagem{titulo, texto, tipo, TMsgDlgBtn::mbOK});
}

void MostraErro(const QString& texto) { Mostra(T("Erro"), texto, TMsgDlgType::mtError); }

// Reads through the installed port; a missing port, std::nullopt and an exception all give nullopt.
template <typename F>
auto LeSeguro(F&& ler) -> decltype(ler(std::declval<ILeitorSuporteErro&>()))
{
    auto& leitor = leitorAtual();
    if (!leitor)
        return std::nullopt;
    try {
        return ler(*leitor);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void DefinirLeitorSuporteErro(std::unique_ptr<ILeitorSuporteErro> leitor)
{
    leitorAtual() = std::move(leitor);
}

bool Tratar_Erro(const QString& Msg)
{
    const QString U = MaiusculasAZ(Msg);
    bool Result = false;
    auto contem = [&U](const char* texto) { return U.contains(QString::fromUtf8(texto)); };

    // "\n" + Msg from position I up to and including the next double quote (or to the end).
    auto RETORNA = [&Msg](qint64 I) {
        const QString resto = CopiaTexto(Msg, I, std::numeric_limits<int>::max());
        const qint64 aspas = PosicaoTexto(QStringLiteral("\""), resto);
        return QString(QChar(10)) + (aspas > 0 ? CopiaTexto(resto, 1, aspas) : resto);
    };

    // 1. Unique-key violation of the receipt detail while inserting payment discounts.
    if (contem("UNQ1_DESCON_DETALHE") && contem("_RECEIT_DESCON_DETALHE") && contem("_DESCSUB")
        && contem("_SUBORD")) {
        const auto parametros = LeSeguro([](ILeitorSuporteErro& l) { return l.ParametrosDetalhe(); });
        if (parametros) {
            const QString receita = parametros->first.trimmed();
            const QString ctaPag = parametros->second.trimmed();
            if (receita == QLatin1String("N") || receita == QLatin1String("ME") || ctaPag == QLatin1String("N")) {
                Mostra(T("Atenção"),
                       T("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                         "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
                         "Detalhamento da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente "
                         "igual o Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do "
                         "Detalhamento da Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r")
                           + Msg,
                       TMsgDlgType::mtWarning);
                Result = true;
            }
        }
    }

    // 2. Deadlock: the program is ended after the message.
    if (contem("DEADLOCK")) {
        Mostra(T("Atenção"),
               T("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre "
                 "em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\r"
                 "Descrição do problema: \r")
                   + Msg,
               TMsgDlgType::mtWarning);
        Result = true;
        Apresentador().SolicitarEncerramento();
    }

    // 3. Check constraint: the change would leave a negative value after an annulment.
    if (contem("VALOR_MENOR_ANULADO")) {
        const QString C = RETORNA(PosicaoTexto(QStringLiteral("VALOR_MENOR_ANULADO"), U));
        MostraErro(T("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
                     "existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                   + C);
        Result = true;
    }

    // 4. Foreign key.
    if (contem("FK_")) {
        const QString C = RETORNA(PosicaoTexto(QStringLiteral("FK_"), U));
        MostraErro(T("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                     "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                   + C);
        Result = true;
    }

    // 5. Primary key or unique index.
    if (contem("UNIQUE INDEX") || contem("PK_")) {
        MostraErro(T("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r")
                   + U);
        Result = true;
    }

    // 6. Required field.
    if (contem("MUST HAVE A VALUE")) {
        MostraErro(T("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"));
        Result = true;
    }

    // 7. Column missing from the database structure.
    if (contem("COLUMN UNKNOWN")) {
        MostraErro(T("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                     "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\r"
                     "Erro Campo Não Encontrado:")
                   + U);
        Result = true;
    }

    // 8. Database locked for maintenance: tell who locked it and why.
    if (contem("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || contem("FALHA CATASTRóFICA")) {
        const auto bloqueio = LeSeguro([](ILeitorSuporteErro& l) { return l.Bloqueio(); });
        if (bloqueio) {
            const auto& [bloqBanco, bloqNome, bloqMsg] = *bloqueio;
            if (bloqBanco == QLatin1String("S"))
                MostraErro(T("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                             "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
                           + bloqNome + QChar(13) + T("Mensagem do usuário: ") + bloqMsg + QChar(13) + QChar(13)
                           + T("Erro:") + Msg);
            else
                MostraErro(Msg);
            Result = true;
        } else {
            Result = false;
        }
    }

    // 9. Nothing above was shown: the general message.
    if (!Result) {
        MostraErro(T("Ocorreram Problemas...\r") + Msg);
        Result = true;
    }
    return Result;
}

} // namespace tcero
