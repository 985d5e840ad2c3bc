#include "generator/TdmGerador.h"

#include "generator/ContagemEmParalelo.h"
#include "generator/remessas_anteriores.h"
#include "config/TIniFile.h"
#include "config/caminhos.h"
#include "accounts/IPCASP.h"
#include "config/GravacaoAtomica.h"
#include "config/ambiente.h"
#include "db/ConexaoGerenciada.h"
#include "db/TDM.h"
#include "db/codigo_tce.h"
#include "db/concorrencia.h"
#include "errors/TceroError.h"
#include "format/mensagens.h"
#include "format/ret.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace tcero {

namespace {

// Condition codes EscreveStatusXML takes; kGerando opens a file's grid row and the other three
// close it.
const QString kGerando = QStringLiteral("2");
const QString kGerado = QStringLiteral("1");
const QString kVazio = QStringLiteral("3");
const QString kComProblemas = QStringLiteral("0");

bool SoDigitos(const QString& texto)
{
    // The emptiness test is needed because all_of is true for an empty text. Only ASCII digits
    // pass, not the digits of other scripts that QChar::isDigit() accepts.
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}


/// The records of an ordinary file: the rows of its query, one record element each, read from
/// the cursor one at a time. The per-file bar's total is the engine's count of the rows, made
/// while the run wrote the files before (or, when that count is missing, here in the run's
/// snapshot). The query is logged once it runs.
class FonteConsulta final : public FonteRegistros {
public:
    // Needs the run's snapshot: Leitura() throws when there is none. Asking for the parallel count
    // may wait until the counter reaches this file.
    FonteConsulta(TdmGerador& g, const DefinicaoArquivo& arquivo, const QString& sql)
        : FEscrever(arquivo.escrever), FTransacao(g.Leitura())
    {
        const std::optional<qint64> contadas = g.QuantidadeContada(arquivo.tipo);
        const qint64 linhas = contadas ? *contadas : FTransacao.ContarLinhas(sql);
        // The progress bar works with int, so a count of 3,000,000,000 is shown as 2,147,483,647
        // instead of wrapping to a negative total.
        FQuantidade = static_cast<int>(std::min<qint64>(linhas, std::numeric_limits<int>::max()));
        FCursor.emplace(FTransacao.Preparar(sql).Abrir());
        g.SetSqlMemo(arquivo.tipo + QStringLiteral(".xml"), sql);
    }

    int Quantidade() const override { return FQuantidade; }

    bool Proximo(std::span<const FbLinha>& linhas) override
    {
        if (!FCursor->Proxima())
            return false;
        // A span of one over the cursor's own row, not a copy; GerarArquivo finishes with it
        // before asking for the next.
        linhas = std::span<const FbLinha>(&FCursor->Linha(), 1);
        return true;
    }

    void Escrever(IZavXmlSaxBuilder& xml, const FbLinha& linha) override { FEscrever(xml, linha); }

private:
    // Refers to the function inside the DefinicaoArquivo, which therefore has to outlive this
    // source.
    const std::function<void(IZavXmlSaxBuilder&, const FbLinha&)>& FEscrever;
    FbTransacao& FTransacao;
    std::optional<FbCursor> FCursor;
    int FQuantidade = 0;
};

/// The message when the run's deadline passed while others kept changing what it prepared.
QString MensagemPreparacoesRefeitas(int segundos, const std::vector<const DefinicaoArquivo*>& refazer)
{
    QStringList arquivos;
    for (const DefinicaoArquivo* arquivo : refazer)
        arquivos << arquivo->titulo;
    return QStringLiteral("Outra estação ou outro usuário continuou mudando, por mais de %1 segundo(s), os dados que esta geração preparou "
                          "(%2: saldos do balancete, numeração dos lançamentos ou conciliação bancária), que foram refeitos a cada vez: "
                          "os arquivos não foram gerados.\rTente novamente quando a outra estação ou o outro usuário terminar.")
        .arg(segundos)
        .arg(arquivos.join(QStringLiteral(", ")));
}

} // namespace

TdmGerador::TdmGerador(ConexaoGerenciada& qryAux, std::vector<DefinicaoArquivo> arquivos)
    : FQryAux(qryAux), FArquivos(std::move(arquivos))
{
}

FbConexao& TdmGerador::Banco()
{
    return FQryAux.Banco();
}

std::shared_ptr<IPCASP> TdmGerador::getPCASP_OBJ() const
{
    // Rules set on this object take precedence over those of the shared data module; with neither,
    // the run cannot go on.
    if (FPCASP)
        return FPCASP;
    if (TDM* dm = DM(); dm && dm->PCASP_OBJ)
        return dm->PCASP_OBJ;
    throw TceroError(QStringLiteral("As regras do plano de contas (PCASP) não foram carregadas."));
}

QString TdmGerador::CaminhoLogErros()
{
    return PastaPrograma() + QStringLiteral("LOG_ERROS.XML");
}

QString TdmGerador::CaminhoLogDaExecucao() const
{
    // The log goes beside the generated files. A blank output folder falls back to the program
    // folder, and a separator is added only when the folder does not already end with one.
    const QString pasta = FiltroTela.EdCaminho.trimmed();
    if (pasta.isEmpty())
        return CaminhoLogErros();
    return pasta.endsWith(BarraDir()) || pasta.endsWith(QLatin1Char('/')) ? pasta + QStringLiteral("LOG_ERROS.XML")
                                                                          : pasta + BarraDir() + QStringLiteral("LOG_ERROS.XML");
}

void TdmGerador::CriaCDSErros()
{
    // The submission the folder holds (the one sent, maybe) is kept before anything is written over it.
    FRemessaAnterior.clear();
    if (const QString pasta = FiltroTela.EdCaminho.trimmed(); !pasta.isEmpty()) {
        std::vector<QString> tipos;
        for (const DefinicaoArquivo& a : FArquivos)
            tipos.push_back(a.tipo);
        FRemessaAnterior = GuardarRemessaAnterior(pasta, tipos, LerRemessasAnteriores(TIniFile(ArquivoVorbIni())), QDateTime::currentDateTime());
    }
    FErros.Limpar();
    FErros.Salvar(CaminhoLogDaExecucao());
}

void TdmGerador::SalvaCDSErros() const
{
    const QString proprio = CaminhoLogDaExecucao();
    FErros.Salvar(proprio);
    const QString copia = CaminhoLogErros();
    if (QDir::cleanPath(QFileInfo(proprio).absoluteFilePath()) == QDir::cleanPath(QFileInfo(copia).absoluteFilePath()))
        return;
    // The run's own log is what counts: a program folder that cannot be written (read-only, the
    // copy in use on Windows) costs the copy, never the run.
    try {
        FErros.Salvar(copia);
    } catch (const FileSystemError& e) {
        uniShowMessage(QStringLiteral("O registro de erros desta geração foi gravado em %1, mas a cópia na pasta do programa não pôde "
                                      "ser gravada.\r")
                               .arg(QDir::toNativeSeparators(proprio))
                           + e.mensagem(),
                       TMsgDlgType::mtWarning);
    }
}

void TdmGerador::GeraArquivos()
{
    GeraArquivos(Arquivos());
}

void TdmGerador::GeraArquivos(const std::vector<DefinicaoArquivo>& arquivos)
{
    // A folder typed without a final separator is still the folder: the files go inside it.
    if (!FiltroTela.EdCaminho.isEmpty())
        FiltroTela.EdCaminho = ComBarraFinal(FiltroTela.EdCaminho);
    FGerando.clear();
    FPreparacoes.clear();
    FPreparacoes.reserve(arquivos.size());
    // The reading ends with the run, however the run ends.
    struct FimDaLeitura {
        TdmGerador& g;
        ~FimDaLeitura()
        {
            g.FContagem.reset();
            g.FContados.clear();
            g.FLeitura.reset();
            g.FEmPreparacao = nullptr;
        }
    } fimDaLeitura{*this};
    if (FParar)
        return;
    PrazoDeEspera prazo(Banco().esperaMaxima());
    // What a writer killed in an earlier run left in the folder goes first (the window and the
    // command both start here); the files of runs writing there now, on other workstations, stay.
    if (!FiltroTela.EdCaminho.trimmed().isEmpty())
        RemoverTemporariosAbandonados(FiltroTela.EdCaminho);
    // A stop asked during a preparation ends the run before any file is read.
    for (const DefinicaoArquivo& arquivo : arquivos) {
        PrepararArquivo(arquivo);
        if (FParar)
            throw AbortoSilencioso();
    }
    AbrirLeitura();
    ContarEmParalelo(arquivos);
    for (const DefinicaoArquivo& arquivo : arquivos) {
        if (FParar)
            break;
        GerarArquivo(arquivo);
    }
}

void TdmGerador::ContarEmParalelo(const std::vector<DefinicaoArquivo>& arquivos)
{
    // comandos and FContados grow together: the type at position i names the statement at position
    // i, which is how QuantidadeContada finds its count. Files with a source of their own or not
    // selected are in neither list.
    std::vector<QString> comandos;
    try {
        for (const DefinicaoArquivo& arquivo : arquivos) {
            if (arquivo.fonte || !Selecionado(arquivo.tipo))
                continue;
            // Set before the SQL is built, as GerarArquivo does, so that both build the statement
            // under the same entity filter.
            DefinirFiltroEmpresa();
            comandos.push_back(arquivo.sql(*this));
            FContados.push_back(arquivo.tipo);
        }
    } catch (const std::exception&) {
        // A statement that cannot be built fails in its own file, where the run reports it.
        FContados.clear();
        return;
    }
    if (comandos.empty())
        return;
    try {
        FContagem = std::make_shared<ContagemEmParalelo>(FQryAux.Params(), std::move(comandos));
    } catch (const std::exception&) {
        // No second attachment (the server refused one more): each file counts its own rows.
        FContados.clear();
    }
}

std::optional<qint64> TdmGerador::QuantidadeContada(const QString& tipo)
{
    const auto it = std::find(FContados.begin(), FContados.end(), tipo);
    if (!FContagem || it == FContados.end())
        return std::nullopt;
    // A short wait that sees Cancel (and Ctrl+C) meanwhile; a count not ready by then is counted
    // by the file itself.
    return FContagem->Quantidade(static_cast<std::size_t>(it - FContados.begin()), [this] { Aguardando(); });
}

bool TdmGerador::Selecionado(const QString& arquivo) const
{
    const auto selecao = std::find_if(mtbGerarArquivos.begin(), mtbGerarArquivos.end(),
                                      [&](const SelecaoArquivo& s) { return s.Arquivo == arquivo; });
    // A file missing from the selection list counts as not selected; one that is listed is
    // generated unless Gerar is exactly "N".
    return selecao != mtbGerarArquivos.end() && selecao->Gerar != u"N";
}

void TdmGerador::PrepararArquivo(const DefinicaoArquivo& arquivo)
{
    const QString& K = arquivo.tipo;
    if (!arquivo.preparar || !Selecionado(K))
        return;
    Preparacao* p = PreparacaoDe(K);
    if (!p)
        p = &FPreparacoes.emplace_back();
    *p = Preparacao{&arquivo, false, {}, {}};
    FiltroTela.LblStatusCaption = arquivo.titulo;
    FEmPreparacao = p;
    try {
        DefinirFiltroEmpresa();
        p->problemas = arquivo.preparar(*this);
        FEmPreparacao = nullptr;
        if (OnPreparado)
            OnPreparado(K);
    } catch (...) {
        FEmPreparacao = nullptr;
        // The file was not written: its row shows the error, with what its preparation logged.
        RegistrarErrosDaPreparacao(*p);
        EscreveStatusXML(K, K, kGerando, 0);
        Progresso2();
        EscreveStatusXML(K, K, kComProblemas, 0);
        if (FParar)
            throw AbortoSilencioso();
        throw;
    }
    FEmPreparacao = nullptr;
}

TdmGerador::Preparacao* TdmGerador::PreparacaoDe(const QString& tipo)
{
    const auto p = std::find_if(FPreparacoes.begin(), FPreparacoes.end(), [&](const Preparacao& x) { return x.arquivo->tipo == tipo; });
    return p == FPreparacoes.end() ? nullptr : &*p;
}

void TdmGerador::RegistrarErrosDaPreparacao(const Preparacao& p)
{
    // Goes through EscreveErro so that ComErro is set as well; FEmPreparacao must be null at this
    // point.
    for (const LinhaErro& erro : p.erros.Linhas())
        EscreveErro(erro.SEQ, erro.TIPO, erro.ID, erro.ERRO, erro.SOLUCAO);
}

void TdmGerador::AbrirLeitura()
{
    for (;;) {
        FLeitura = std::make_shared<FbTransacao>(Banco().TransacaoDeLeitura());
        std::vector<const DefinicaoArquivo*> refazer;
        for (const Preparacao& p : FPreparacoes)
            if (p.confirmar && !p.confirmar(*FLeitura))
                refazer.push_back(p.arquivo);
        if (refazer.empty())
            return;
        FLeitura.reset();
        // Preparing again is a wait for the others: it counts against the run's deadline.
        PrazoDeEspera* prazo = PrazoDeEspera::Atual();
        if (prazo && !prazo->Esperar())
            throw EsperaEsgotada(MensagemPreparacoesRefeitas(prazo->segundos(), refazer));
        Aguardando();
        for (const DefinicaoArquivo* arquivo : refazer) {
            if (FParar)
                throw AbortoSilencioso();
            PrepararArquivo(*arquivo);
        }
    }
}

void TdmGerador::Aguardando()
{
    // The callback comes before the check, so a stop it sets takes effect in this same call.
    if (OnAguardando)
        OnAguardando();
    if (FParar)
        throw AbortoSilencioso();
}

void TdmGerador::ConfirmarNaLeitura(std::function<bool(FbTransacao& leitura)> confirmar)
{
    // A preparation run on its own (outside GeraArquivos) has no reading after it to check.
    if (FEmPreparacao)
        FEmPreparacao->confirmar = std::move(confirmar);
}

FbTransacao& TdmGerador::Leitura()
{
    if (!FLeitura)
        throw TceroError(QStringLiteral("A leitura da geração só existe durante a geração dos arquivos."));
    return *FLeitura;
}

LinhaStatus* TdmGerador::LinhaDoElemento(const QString& elemento)
{
    const auto it = std::find_if(FGerando.begin(), FGerando.end(), [&](const LinhaStatus& l) { return l.ELEMENTO == elemento; });
    // Points into FGerando and is valid only until the next row is added there.
    return it == FGerando.end() ? nullptr : &*it;
}

bool TdmGerador::EscreveStatusXML(const QString& AElemento, const QString& AArquivo, const QString& ACondicao, int ARegistros)
{
    // False tells GerarArquivo to skip the file: it is not selected, or a stop was asked before it
    // began.
    if (!Selecionado(AArquivo))
        return false;
    // A stop prevents starting a file; the file in progress still gets its final status.
    if (FParar && ACondicao == kGerando)
        return false;

    if (ACondicao == kGerando) {
        FGerando.push_back({2, AElemento, {}, {}});
        return true;
    }
    // A closing status without an opened row has nothing to update and still counts as accepted.
    LinhaStatus* linha = LinhaDoElemento(AElemento);
    if (!linha)
        return true;
    // For file EMPENHO, condition "1" with 25 records gives {1, "EMPENHO", "25", "EMPENHO.xml"}.
    // Condition "0" gives the ERRO row even when records were written.
    if (ACondicao == kVazio)
        *linha = {3, AElemento, QStringLiteral(" VAZIO "), QStringLiteral(" - ")};
    else if (ACondicao == kGerado && ARegistros > 0)
        *linha = {1, AElemento, QString::number(ARegistros), AArquivo + QStringLiteral(".xml")};
    else
        *linha = {0, AElemento, QStringLiteral(" ERRO "), QStringLiteral(" ERRO ")};
    return true;
}

void TdmGerador::EscreveErro(int SEQ, const QString& TIPO, const QString& ID, const QString& Erro, const QString& Solucao)
{
    // A preparation's problems wait for its file: a preparation done again logs them afresh.
    if (FEmPreparacao) {
        FEmPreparacao->erros.Adicionar({SEQ, QStringLiteral("E"), TIPO, ID, Erro, Solucao});
        return;
    }
    // Only problems that reach the run's own log set ComErro; those of a preparation set it once
    // they are passed on.
    FErros.Adicionar({SEQ, QStringLiteral("E"), TIPO, ID, Erro, Solucao});
    FiltroTela.ComErro = true;
}

void TdmGerador::SetSqlMemo(const QString& Arquivo, const QString& SQL)
{
    if (!EventMemo)
        return;
    for (const QString& linha : {QStringLiteral(" "), QStringLiteral("--############ (") + Arquivo + QStringLiteral(") ############"),
                                 QStringLiteral(" "), SQL, QStringLiteral(" "), QStringLiteral(" ")})
        EventMemo(linha);
}

void TdmGerador::Progresso1(bool adicionar, bool incrementar, int total) const
{
    if (OnProgresso1)
        OnProgresso1(adicionar, incrementar, total);
}

void TdmGerador::Progresso2() const
{
    if (OnProgresso2)
        OnProgresso2(false, true, 0);
}

void TdmGerador::DefinirFiltroEmpresa()
{
    const QString codigo = FiltroTela.EdCodAudesp.trimmed();
    if (codigo.isEmpty()) {
        FiltroEmpresa.clear();
        return;
    }
    // The court code reaches the SQL text only as a validated run of digits.
    if (!SoDigitos(codigo))
        throw ConversionError(QStringLiteral("Código TCE RO inválido: \"%1\" (informe somente dígitos).").arg(codigo));
    FiltroEmpresa = QStringLiteral(" AND ") + SqlCodigoTceNormalizado(QStringLiteral("TABEMPRESA.CODAUDESP")) + QStringLiteral(" = '")
        + CodigoTceNormalizado(codigo) + QStringLiteral("' ");
}

QString TdmGerador::FiltroData(const QString& coluna) const
{
    // Both ends are included. For column DATA and March 2024 the result is " AND DATA >=
    // '01.03.2024' AND DATA <= '31.03.2024' ".
    return QStringLiteral(" AND ") + coluna + QStringLiteral(" >= '") + FiltroTela.DtIni + QStringLiteral("' AND ") + coluna
        + QStringLiteral(" <= '") + FiltroTela.DtFim + QStringLiteral("' ");
}

DadosRelatorioErros CabecalhoDoRelatorio(FbConexao& banco, const QString& exercicio)
{
    DadosRelatorioErros dados;
    const auto clientes = banco.Consultar(QStringLiteral("SELECT * FROM CADCLI"));
    // Only the first CADCLI row is used; an empty table leaves the three header fields empty.
    if (!clientes.empty()) {
        dados.cliente = clientes.front()[QStringLiteral("CLNT1")];
        dados.endereco = clientes.front()[QStringLiteral("ENDERE")];
        dados.cnpj = clientes.front()[QStringLiteral("CGC")];
    }
    dados.exercicio = exercicio;
    return dados;
}

DadosRelatorioErros TdmGerador::ImprimirErros() const
{
    DadosRelatorioErros dados = CabecalhoDoRelatorio(FQryAux.Banco(), FiltroTela.Mexer);
    dados.linhas = FErros.OrdenadasParaRelatorio();
    return dados;
}

QString PastaAutomatica(const QString& VarLocalServidor, const QString& empresa, const QString& Mexer, const QString& Mes)
{
    // Without an entity the folder uses 999. Entity "5", exercise "2024" and month "3" give the
    // levels 005 and 202403. VarLocalServidor is joined as it stands, so it must already end with
    // a separator.
    const QString UG = empresa.trimmed().isEmpty() ? QStringLiteral("999") : empresa;
    return VarLocalServidor + Ret(QStringLiteral("N"), UG, 3) + BarraDir() + Ret(QStringLiteral("N"), Mexer, 4) + Ret(QStringLiteral("N"), Mes, 2) +
           BarraDir();
}

QString CriarPastaAutomatica(const QString& VarLocalServidor, const QString& empresa, const QString& Mexer, const QString& Mes)
{
    const QString pasta = PastaAutomatica(VarLocalServidor, empresa, Mexer, Mes);
    // cleanPath() removes the final separator; with it, path() would return the month folder
    // itself instead of the entity folder above it.
    const QString pastaEntidade = QFileInfo(QDir::cleanPath(pasta)).path();
    // From the outermost level inward, because mkdir() creates one level and needs its parent to
    // exist.
    for (const QString& nivel : {VarLocalServidor, pastaEntidade, pasta})
        if (!QFileInfo(nivel).isDir())
            QDir().mkdir(nivel);
    return pasta;
}

void TdmGerador::GerarArquivo(const DefinicaoArquivo& arquivo)
{
    const QString& K = arquivo.tipo;
    if (!EscreveStatusXML(K, K, kGerando, 0))
        return;
    FiltroTela.LblStatusCaption = arquivo.titulo;
    QString StatusXML = kGerado;
    const QString FileName = FiltroTela.EdCaminho + K + QStringLiteral(".xml");
    DefinirFiltroEmpresa();
    const QString sql = arquivo.fonte ? QString() : arquivo.sql(*this);

    int Registros = 0;
    // Closing steps: the overall bar, the grid row's final status and the stop check run however
    // the file ends. A file interrupted by an error was not written: its row shows the error.
    const auto encerrar = [&](const QString& status) {
        Progresso2();
        EscreveStatusXML(K, K, status, Registros);
        if (FParar)
            throw AbortoSilencioso();
    };
    if (const Preparacao* p = PreparacaoDe(K)) {
        RegistrarErrosDaPreparacao(*p);
        if (p->problemas)
            StatusXML = kComProblemas;
    }
    try {
        // The document goes to the temporary file as it is written; build() moves it into place.
        XmlDocNovo = TZavXmlSaxBuilder::CreateEmFluxo(FileName);
        IZavXmlSaxBuilder& xml = *XmlDocNovo;
        xml.configEncoding(XmlEncoding::Utf8).configIndent();
        const std::unique_ptr<FonteRegistros> fonte =
            arquivo.fonte ? arquivo.fonte(*this) : std::make_unique<FonteConsulta>(*this, arquivo, sql);

        QString fim = FiltroTela.DtFim;
        fim.replace(QLatin1Char('.'), QLatin1Char('/'));
        xml.beginTag(QStringLiteral("Raiz"))
            .beginTag(QStringLiteral("MesAnoMovimento"))
            .tagValue(Ret(QStringLiteral("D"), fim, 10))
            .endTag(QStringLiteral("MesAnoMovimento"));
        if (const int total = fonte->Quantidade(); total > 0)
            Progresso1(false, false, total);
        std::span<const FbLinha> linhas;
        while (fonte->Proximo(linhas)) {
            for (const FbLinha& linha : linhas) {
                xml.beginTag(arquivo.elemento);
                fonte->Escrever(xml, linha);
                xml.endTag(arquivo.elemento);
                if (arquivo.validar && arquivo.validar(*this, linha))
                    StatusXML = kComProblemas;
            }
            ++Registros;
            Progresso1(false, true, 0);
        }
        if (fonte->ComProblemas())
            StatusXML = kComProblemas;
        if (Registros == 0 && StatusXML != kComProblemas)
            StatusXML = kVazio;
        xml.endTag(QStringLiteral("Raiz"));
        xml.build();
        XmlDocNovo.reset();
    } catch (...) {
        XmlDocNovo.reset();  // removes the temporary file; an earlier file stays as it was
        encerrar(kComProblemas);
        throw;
    }
    encerrar(StatusXML);
}

} // namespace tcero
