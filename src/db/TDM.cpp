/*
 * Sets up the program's connections to the year database and to the catalogue TCE_PCASP.FDB at the
 * moment they open. Every connection has a before-connect handler that reads the ini file again,
 * checks the client library, closes the connection and fills its Params; all but the one of FDCnx
 * first probe the database with a throwaway attachment. A failed check or probe shows a message
 * and requests termination, yet the handler returns normally. The constructors publish their
 * objects in two global pointers, through which the free functions and Reconectar find them.
 */
#include "db/TDM.h"

#include "config/TIniFile.h"
#include "config/ambiente.h"
#include "config/caminhos.h"
#include "db/TCadCli.h"
#include "db/credenciais.h"
#include "db/travas_entidade.h"
#include "traducao/AppException.h"
#include "traducao/causa_conexao.h"
#include "format/datas.h"
#include "format/mensagens.h"
#include "format/ret.h"

#include <QDir>
#include <QFileInfo>

namespace tcero {

namespace {

// Neither pointer owns its object. gDM is set before the TDM constructor has finished, so DM() can
// return an object whose CadCli is still null; gDmFD is set only once FDCnx has opened.
TDM* gDM = nullptr;
TdmFD* gDmFD = nullptr;

const QString kSecao = QStringLiteral("VORB");
const QString kTituloErroBase = QStringLiteral("Erro na Base de Dados");
const QString kCatalogo = QStringLiteral("TCE_PCASP.FDB");

/// The configuration file as camIniUsuario locates it.
TIniFile ArquivoConfiguracao()
{
    return TIniFile(ArquivoVorbIni());
}

QString LerComPadrao(const TIniFile& ini, const QString& chave, const QString& padrao)
{
    const QString valor = ini.ReadString(kSecao, chave, padrao);
    // Covers a key that is present but empty: "DLL=" gives the default just as a missing key does.
    return valor.isEmpty() ? padrao : valor;
}

QString TextoBibliotecaAusente(const QString& arquivo)
{
    return QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (")
        + arquivo
        + QStringLiteral(") !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
                         "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.");
}

/// The client library must be loadable (it stands for the driver file next to the program).
/// When it is not: the message, then termination is requested; the caller goes on.
void VerificarBiblioteca(const QString& biblioteca, const QString& arquivoNaMensagem, TMsgDlgType tipo)
{
    if (ClienteFirebirdDisponivel(biblioteca))
        return;
    // The message names arquivoNaMensagem, which need not be the library that was tried.
    Apresentador().Apresentar({kTituloErroBase, TextoBibliotecaAusente(arquivoNaMensagem), tipo, TMsgDlgBtn::mbOK});
    Apresentador().SolicitarEncerramento();
}

/// The missing-database message, with the real cause on a line of its own, then termination.
void FinalizarPorBaseAusente(const QString& texto, const std::optional<QString>& causa)
{
    const QString completo = causa ? texto + QChar(13) + QStringLiteral("Motivo: ") + *causa : texto;
    Apresentador().Apresentar({kTituloErroBase, completo, TMsgDlgType::mtError, TMsgDlgBtn::mbOK});
    Apresentador().SolicitarEncerramento();
}

/// Sets what every connection of the program shares: credentials and the role.
void DefinirAcesso(ConexaoGerenciada& conexao, const TIniFile& ini)
{
    // Leaves biblioteca, local and aparaChar to the calling handler, since they differ between
    // connections. An invalid wait setting is not caught here, so its ConversionError leaves the
    // handler.
    const Credenciais c = LerCredenciais(ini);
    conexao.Params().usuario = c.usuario;
    conexao.Params().senha = c.senha;
    conexao.Params().papel = QStringLiteral("RoleName");
    conexao.Params().esperaMaxima = LerEsperaMaxima(ini);
    conexao.Params().respostaMaxima = LerRespostaMaxima(ini);
}

} // namespace

// --- test connection -------------------------------------------------------------------------

std::optional<QString> FalhaStatusConexao(const QString& Caminho, const QString& Tipo)
{
    // An empty result means success; a value is the reason for the failure. Problems with the ini
    // file, the credentials or the attach all end up as text, so callers need no handler of their
    // own.
    try {
        const QString arquivoIni = ArquivoVorbIni();
        if (const QString problema = ProblemaComVorbIni(); !problema.isEmpty())
            return problema;
        const TIniFile ini(arquivoIni);
        const QString dll = ini.ReadString(kSecao, QStringLiteral("DLL"), QString());
        QString tipo = Tipo;
        // Only the first D changes: "D" becomes "B" and "TD" becomes "TB", the same folders the
        // handlers use for the real connections. The probe must look where the connection will
        // look, or its answer means nothing.
        if (const qsizetype d = tipo.indexOf(QLatin1Char('D')); d >= 0)
            tipo[d] = QLatin1Char('B');

        ParametrosConexao p;
        const Credenciais c = LerCredenciais(ini);
        p.usuario = c.usuario;
        p.senha = c.senha;
        // A server that does not answer fails the test within the same bound as the connection; an
        // invalid value is reported when the connection itself is set up.
        try {
            // If this throws, p keeps its initial kRespostaMaximaPadrao, 120 seconds.
            p.respostaMaxima = LerRespostaMaxima(ini);
        } catch (const ConversionError&) {
        }
        p.biblioteca = dll.isEmpty() ? QStringLiteral("fbclient.dll") : dll;
        p.local = CaminhoDB(tipo) + Caminho;
        p.aparaChar = false;
        // The constructor attaches or throws. On success teste is destroyed on return, so the
        // probe has detached before the caller goes on.
        FbConexao teste(p);
        return std::nullopt;
    } catch (const std::exception& e) {
        return CausaFalhaConexao(e);
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

bool StatusConexao(const QString& Caminho, const QString& Tipo)
{
    return !FalhaStatusConexao(Caminho, Tipo).has_value();
}

// --- TDM -------------------------------------------------------------------------------------

TDM* DM()
{
    return gDM;
}

TDM::TDM()
{
    // The handlers capture this, so the object must stay at its address for as long as its
    // connections can open.
    Conexao.DefinirAntesDeConectar([this](ConexaoGerenciada& c) { ConexaoBeforeConnect(c); });
    ConexaoPCASP.DefinirAntesDeConectar([this](ConexaoGerenciada& c) { ConexaoPCASPBeforeConnect(c); });
    gDM = this;
    DefinirReconexao([this](int marca) { Reconectar(marca); });
    try {
        // The first statement opens the connection, its before-connect step running first.
        Conexao.Banco().Consultar(QStringLiteral("SELECT * FROM CADCLI"));
        // With -1, TCadCli uses the connection only if it is already open, so the query above has
        // to come first; otherwise the parameters would not be loaded.
        CadCli = std::make_unique<TCadCli>(Conexao, -1);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the hook and the global
        // pointer, both leading to this object, are withdrawn here.
        DefinirReconexao(nullptr);
        gDM = nullptr;
        throw;
    }
}

TDM::~TDM()
{
    // The hook captures this and must go before the members do. The pointer is cleared only while
    // it still refers to this object, so a TDM created later keeps its own registration.
    DefinirReconexao(nullptr);
    if (gDM == this)
        gDM = nullptr;
}

void TDM::Reconectar(int marca)
{
    // The other connection to the year database went down with this one: closed, it reopens
    // (before-connect step included) at its next use.
    if (TdmFD* fd = dmFD())
        fd->FDCnx.Close();
    Conexao.Tag = 1;
    Conexao.Close();
    // The mark has to be in place before Open, because ConexaoBeforeConnect reads it there. With
    // 33 a failed probe does not stop the parameters from being set; with another value it leads
    // to the missing-database message and a termination request.
    if (marca == 33)
        Conexao.Tag = 33;
    Conexao.Open();
}

void TDM::ConexaoBeforeConnect(ConexaoGerenciada& conexao)
{
    const TIniFile ini = ArquivoConfiguracao();
    const QString dll = LerComPadrao(ini, QStringLiteral("DLL"), QStringLiteral("FBCLIENT.DLL"));
    VerificarBiblioteca(dll, QStringLiteral("dbxfb.dlll"), TMsgDlgType::mtError);
    conexao.Close();

    const QString diretorio = ini.ReadString(kSecao, QStringLiteral("Diretorio_Servidor"), PastaVorb8Padrao());
    VarLocalServidor = ComBarraFinal(diretorio) + QStringLiteral("TCE_RO") + BarraDir();
    VarLocalArquivos = VarLocalServidor;
    // mkdir creates just the last level, so the configured directory itself must already exist.
    if (!QFileInfo(VarLocalServidor).isDir())
        QDir().mkdir(VarLocalServidor);  // a failure is noticed when files are written there

    const QString arquivo = ArquivoBaseDoAno(ini);
    const std::optional<QString> falha = FalhaStatusConexao(arquivo, QStringLiteral("D"));
    // Tag 33 comes from Reconectar and lets the real attach go ahead, whatever the probe said.
    if (!falha || conexao.Tag == 33) {
        conexao.Close();
        DefinirAcesso(conexao, ini);
        conexao.Params().biblioteca = dll;
        conexao.Params().local = CaminhoDB(QStringLiteral("B")) + arquivo;
        conexao.Params().aparaChar = true;
        return;
    }
    // On this path Params keeps its earlier values and the mark is dropped, so a 33 from before
    // cannot carry over to a later attempt.
    conexao.Tag = 0;
    FinalizarPorBaseAusente(QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo
                            + QStringLiteral("!!! O Sistema será finalizado."), falha);
}

void TDM::ConexaoPCASPBeforeConnect(ConexaoGerenciada& conexao)
{
    const TIniFile ini = ArquivoConfiguracao();
    const QString dll = LerComPadrao(ini, QStringLiteral("DLL"), QStringLiteral("FBCLIENT.DLL"));
    VerificarBiblioteca(dll, QStringLiteral("dbxfb.dlll"), TMsgDlgType::mtError);
    conexao.Close();

    const std::optional<QString> falha = FalhaStatusConexao(kCatalogo, QStringLiteral("TD"));
    if (!falha) {
        conexao.Close();
        DefinirAcesso(conexao, ini);
        conexao.Params().biblioteca = dll;
        conexao.Params().local = CaminhoDB(QStringLiteral("TB")) + kCatalogo;
        // CHAR values of the catalogue keep their trailing blanks here, whereas FDCnxPCasp trims
        // them; a comparison between values from the two connections must allow for that.
        conexao.Params().aparaChar = false;
        return;
    }
    FinalizarPorBaseAusente(QStringLiteral("Base de Dados do sistema não encontrada ") + kCatalogo
                            + QStringLiteral("!!! O Sistema será finalizado."), falha);
}

int TDM::QUANTOS_NIVEIS(const QString& X)
{
    // Counts dots plus one: "1.1.2" has 3 levels, an empty text has 1, and a trailing dot adds a
    // level.
    return static_cast<int>(X.count(QLatin1Char('.'))) + 1;
}

QString TDM::RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO)
{
    const auto linhas = Conexao.Banco().Consultar(
        // Cast so that a text longer than the column finds no row instead of failing.
        QStringLiteral("SELECT A.* FROM CONFIG_VORB A WHERE A.modulo = CAST(? AS VARCHAR(32765)) "
                       "AND A.parametro = CAST(? AS VARCHAR(32765)) "), {MODULO, PARAMETRO});
    // A missing parameter and a blank one both give "", so callers cannot tell them apart. If
    // several rows match, the first one returned counts.
    return linhas.empty() ? QString() : linhas.front()[QStringLiteral("VALOR")].trimmed();
}

// --- entity locks ----------------------------------------------------------------------------

void TDM::TiraTravaEntidade(const QString& Tipo, const QString& E)
{
    FbTransacao t = Conexao.Banco().Transacao();
    // The tcero:: prefix is needed because this method hides the free function of the same name.
    // If the call throws, t rolls back in its destructor and the locks stay as they were.
    tcero::TiraTravaEntidade(t, Tipo, E);
    t.Commit();
}

void TDM::PoeTravaEntidade(const QString& Tipo, const QString& E, const QString& DT)
{
    FbTransacao t = Conexao.Banco().Transacao();
    tcero::PoeTravaEntidade(t, Tipo, E, DT);
    t.Commit();
}

// --- TdmFD -----------------------------------------------------------------------------------

TdmFD* dmFD()
{
    return gDmFD;
}

TdmFD::TdmFD()
{
    FDCnx.DefinirAntesDeConectar([this](ConexaoGerenciada& c) { FDCnxBeforeConnect(c); });
    FDCnxPCasp.DefinirAntesDeConectar([this](ConexaoGerenciada& c) { FDCnxPCaspBeforeConnect(c); });
    FDCnx.Open();
    // Published only after Open has succeeded: if it throws, gDmFD was never set and there is
    // nothing to undo. Until then Reconectar finds null and skips this connection.
    gDmFD = this;
}

TdmFD::~TdmFD()
{
    if (gDmFD == this)
        gDmFD = nullptr;
}

void TdmFD::FDCnxBeforeConnect(ConexaoGerenciada& conexao)
{
    const TIniFile ini = ArquivoConfiguracao();
    // The FireDAC side uses the layer's default client library, not the "DLL" key.
    VerificarBiblioteca(QString(), QStringLiteral("dbxfb.dll"), TMsgDlgType::mtInformation);
    conexao.Close();
    // There is no probe on this path, so a missing year database comes to light only when the
    // connection attaches after the handler.
    DefinirAcesso(conexao, ini);
    conexao.Params().biblioteca.clear();
    conexao.Params().local = CaminhoDB(QStringLiteral("B")) + ArquivoBaseDoAno(ini);
    conexao.Params().aparaChar = true;
}

void TdmFD::FDCnxPCaspBeforeConnect(ConexaoGerenciada& conexao)
{
    const TIniFile ini = ArquivoConfiguracao();
    VerificarBiblioteca(QString(), QStringLiteral("dbxfb.dll"), TMsgDlgType::mtInformation);
    conexao.Close();
    const std::optional<QString> falha = FalhaStatusConexao(kCatalogo, QStringLiteral("TD"));
    if (!falha) {
        DefinirAcesso(conexao, ini);
        conexao.Params().biblioteca.clear();
        conexao.Params().local = CaminhoDB(QStringLiteral("TB")) + kCatalogo;
        conexao.Params().aparaChar = true;
        return;
    }
    FinalizarPorBaseAusente(QStringLiteral("Base de Dados do PCASP (") + kCatalogo
                            + QStringLiteral(") não encontrada na pasta TABDEF!!! O Sistema será finalizado."), falha);
}

// --- unit-level filter -----------------------------------------------------------------------

QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO)
{
    TDM* dm = DM();
    // CadCli is still null while the TDM constructor runs, its own first load included. The empty
    // text leaves a query unrestricted instead of making it fail.
    if (!dm || !dm->CadCli)
        return {};
    return dm->CadCli->FiltraDB(ALIAS, TPFILTRO);
}

} // namespace tcero
