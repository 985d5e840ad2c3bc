// One operation that writes to the database, run alone so that the kill campaign (scripts/faults)
// can kill it (SIGKILL) at a random moment: reads the databases of PASTA/VORB.INI, prints "INICIO"
// just before the operation and "FIM" once it committed.
//   tcero-operacao-falha PASTA OPERACAO [MES]
//   renumeracao   renumbers the month's journal of every entity (the accounting entries' step)
//   conciliacao   rebuilds the reconciliation working tables of every court code
//   entidade      saves entity 1 with its type changed (2 <-> 99), as the entities window does
//   balancete     recomputes the month's stored balances of entity 1 (the trial balance's step)
//   tcero-operacao-falha xml ARQUIVO...
//   checks that every file is a complete, well-formed XML document (exit 1 naming the first that
//   is not), for the campaign's check of the output folder after a kill.
// MES: 01 to 12, default 03; the exercise is the configuration's. Exits 1 with the message on
// standard error when the operation fails.

#include "balance/TDmBalanceteAUDESP.h"
#include "composicao/ModulosDados.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "ui/entities/entidades_tce.h"
#include "files/accounting/conc_bancaria.h"
#include "files/accounting/sequencia_sagres.h"
#include "format/datas.h"
#include "generator/TdmGerador.h"
#include "support/Filho.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>
#include <string_view>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Periodo {
    QString exercicio;  // "2024"
    QString mes;        // "03"
    QString inicio;     // "01.03.2024"
    QString fim;        // "31.03.2024"
};

Periodo PeriodoDoMes(const QString& mes)
{
    bool ok = false;
    const int m = mes.toInt(&ok);
    if (!ok || m < 1 || m > 12 || mes.size() != 2)
        throw ConversionError(u"Mês inválido: \"%1\"."_s.arg(mes));
    const QString exercicio = DM()->CadCli->Exercicio();
    const int ultimo = retorna_ultimo_dia_mes(static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(exercicio.toInt()));
    return {exercicio, mes, u"01."_s + mes + u'.' + exercicio, u"%1."_s.arg(ultimo, 2, 10, QLatin1Char('0')) + mes + u'.' + exercicio};
}

void Renumerar(const Periodo& p)
{
    FbConexao& banco = DM()->Conexao.Banco();
    teste::Marcar("INICIO");
    AcertaSequenciaSAGRES(banco, p.inicio, p.fim, QString());
}

void Conciliar(const Periodo& p)
{
    TdmGerador g(dmFD()->FDCnx);
    g.FiltroTela.Mexer = p.exercicio;
    g.FiltroTela.Mes = p.mes;
    g.FiltroTela.DtIni = p.inicio;
    g.FiltroTela.DtFim = p.fim;
    const DefinicaoArquivo arquivo = ArquivoConcBancaria();
    teste::Marcar("INICIO");
    arquivo.preparar(g);
}

void SalvarEntidade(const Periodo&)
{
    ConexaoGerenciada& conexao = DM()->Conexao;
    const FbLinha linha = conexao.Banco().Consultar(u"SELECT NOME, TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"_s).front();
    const FbValor antigo = ValorLido(linha, u"TIPO_TCE"_s);
    const qint64 novo = linha[u"TIPO_TCE"_s] == u"2"_s ? 99 : 2;
    teste::Marcar("INICIO");
    if (SalvarRelacionamento(conexao, {1, linha[u"NOME"_s], {{u"TIPO_TCE"_s, antigo, FbValor{novo}}}}) != ResultadoSalvamento::Salvo)
        throw DatabaseError(u"o salvamento da entidade não foi concluído"_s);
}

void Balancear(const Periodo& p)
{
    teste::Marcar("INICIO");
    DmBalanceteAUDESP()->CALCULA_BALANCETE(p.mes.toInt(), 0, u"1"_s);
}

/// 0 when every file is well-formed XML with one root element, 1 otherwise.
int VerificarXml(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        QFile arquivo(QString::fromLocal8Bit(argv[i]));
        if (!arquivo.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: não foi possível ler\n", argv[i]);
            return 1;
        }
        QXmlStreamReader leitor(&arquivo);
        while (!leitor.atEnd())
            leitor.readNext();
        if (leitor.hasError()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(leitor.errorString()));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::string_view(argv[1]) == "xml")
        return VerificarXml(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fputs("uso: tcero-operacao-falha PASTA OPERACAO [MES]\n", stderr);
        return 2;
    }
    const std::map<QString, std::function<void(const Periodo&)>> operacoes{
        {u"renumeracao"_s, Renumerar}, {u"conciliacao"_s, Conciliar}, {u"entidade"_s, SalvarEntidade}, {u"balancete"_s, Balancear}};
    const auto operacao = operacoes.find(QString::fromLocal8Bit(argv[2]));
    if (operacao == operacoes.end()) {
        std::fputs("operação desconhecida\n", stderr);
        return 2;
    }
    teste::DefinirPastaDoPrograma(argv[1]);
    teste::InstalarApresentadorDoFilho({teste::MensagensDoFilho::ErroPadrao});
    try {
        ModulosDados modulos;
        operacao->second(PeriodoDoMes(argc == 4 ? QString::fromLatin1(argv[3]) : u"03"_s));
        teste::Marcar("FIM");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
