/*
 * Resolves the two file paths first, then builds ModulosDados and reads the rest through its TDM.
 * Each value is flushed as its own line, so when a step throws, what was already printed shows how
 * far the start-up got. The mask lines must come after that construction, which installs the
 * account mask. A std::exception from any step ends in one catch that prints it and returns 3.
 */
#include "cli/ComandoInfo.h"

#include "accounts/IPCASP.h"
#include "accounts/mascara.h"
#include "cli/ApresentadorTerminal.h"
#include "composicao/ModulosDados.h"
#include "config/caminhos.h"
#include "config/traducoes.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "traducao/AppException.h"

namespace tcero {

namespace {

void Linha(QTextStream& saida, const char* chave, const QString& valor)
{
    saida << chave << '=' << valor << Qt::endl;
}

void MostrarErroTraduzido(const std::exception& e, QTextStream& erro)
{
    const Traducao t = TraduzirExcecao(e);
    for (const Mensagem& m : t.mensagens) {
        QString texto = m.texto;
        // A bare carriage return would send the terminal cursor back and let the next part
        // overwrite this one.
        texto.replace(QChar(13), QChar(10));
        erro << m.titulo << ": " << texto << Qt::endl;
    }
    // Without this fallback, an error with no translated message would end in code 3 with no
    // explanation.
    if (t.mensagens.empty())
        erro << QString::fromUtf8(e.what()) << Qt::endl;
}

} // namespace

int ExecutarInfo(const QStringList& /*argumentos*/, QTextStream& saida, QTextStream& erro)
{
    const TerminalInstalado terminal(erro);

    try {
        Linha(saida, "configuracao", camIniUsuario(QStringLiteral("VORB.INI"), false));
        const QString traducoes = ArquivoDasTraducoesQt();
        Linha(saida, "traducoes_qt", traducoes.isEmpty() ? QStringLiteral("ausentes: ") + AvisoSemTraducoesQt() : traducoes);
        // Lives inside the try, so the modules are already destroyed when the catch prints; dm
        // refers into it and must not outlive this block.
        ModulosDados modulos;
        TDM& dm = modulos.dm();
        dm.ConexaoPCASP.Banco();  // resolves the catalogue's location as its readings do
        Linha(saida, "base_ano", dm.Conexao.Params().local);
        Linha(saida, "base_catalogo", dm.ConexaoPCASP.Params().local);
        dm.ConexaoPCASP.Close();
        Linha(saida, "Exercicio", dm.CadCli->Exercicio());
        Linha(saida, "Estado", dm.CadCli->Estado());
        Linha(saida, "CNPJ", dm.CadCli->CNPJ());
        Linha(saida, "CLNT1", dm.CadCli->CLNT1());
        Linha(saida, "NOME_PLANO", NOME_PLANO());
        Linha(saida, "Mascara", GET_MASCARA());
        Linha(saida, "Tamanho", QString::number(GET_TAMANHO()));
        Linha(saida, "Nivel", QString::number(GET_NIVEL()));
        Linha(saida, "PlanoPadrao", dm.PCASP_OBJ->GetEstadoUtilizaPlanoPadrao() ? QStringLiteral("S") : QStringLiteral("N"));
        // The indexes follow the SELECT column order. An empty table prints no such line and still
        // returns 0.
        for (const FbLinha& e : dm.Conexao.Banco().Consultar(QStringLiteral("SELECT EMPRESA, CODAUDESP, NOME FROM TABEMPRESA ORDER BY EMPRESA")))
            saida << "entidade=" << e[0] << ';' << e[1] << ';' << e[2] << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        MostrarErroTraduzido(e, erro);
        return 3;
    }
}

} // namespace tcero
