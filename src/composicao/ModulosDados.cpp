#include "composicao/ModulosDados.h"

#include "accounts/IPCASP.h"
#include "accounts/TPCASP.h"
#include "accounts/TPCASPDataVORB.h"
#include "accounts/TdmPCASP.h"
#include "accounts/mascara.h"
#include "balance/TDmBalanceteAUDESP.h"
#include "config/TIniFile.h"
#include "config/caminhos.h"
#include "config/interrupcao.h"
#include "db/LeitorSuporteErroBanco.h"
#include "db/TCadCli.h"
#include "db/TDM.h"
#include "traducao/AppException.h"

namespace tcero {

void CarregarContatoSuporte()
{
    const TIniFile ini(ArquivoVorbIni());
    ContatoSuporte contato;
    const QString secao = QStringLiteral("TCERO");
    contato.nome = ini.ReadString(secao, QStringLiteral("Suporte_Nome"), contato.nome);
    contato.email = ini.ReadString(secao, QStringLiteral("Suporte_Email"), contato.email);
    DefinirContatoSuporte(std::move(contato));
}

namespace {

// The chart-of-accounts rules for the client's state and exercise, shared by DM and dmPCASP, and
// the account mask computed from them.
void LigarPlanoDeContas(TDM& dm, TdmPCASP& pcasp)
{
    const QString est = dm.CadCli->Estado();
    const QString mexer = dm.CadCli->Exercicio();
    dm.PCASP_OBJ = std::make_shared<TPCASP>(est, -1, std::make_shared<TPCASPDataVORB>(dm), mexer);
    pcasp.PCASP_OBJ = dm.PCASP_OBJ;
    DefinirMascaraPlano(CalcularMascaraPlano({est, mexer.toInt()}, dm.PCASP_OBJ->GetEstadoUtilizaPlanoPadrao()));
}

} // namespace

ModulosDados::ModulosDados()
{
    CarregarContatoSuporte();
    DefinirLeitorSuporteErro(std::make_unique<LeitorSuporteErroBanco>());
    FPCASP = std::make_unique<TdmPCASP>();
    FDM = std::make_unique<TDM>();
    try {
        LigarPlanoDeContas(*FDM, *FPCASP);
    } catch (...) {
        // The rules object reads through DM: it goes before DM does.
        FPCASP->PCASP_OBJ.reset();
        FDM->PCASP_OBJ.reset();
        throw;
    }
    FFD = std::make_unique<TdmFD>();
    FBalancete = std::make_unique<TDmBalanceteAUDESP>(FDM->Conexao, *FDM->CadCli);
    InstalarPedidoDeInterrupcao();  // after the engine's own handlers, installed at the first attachment
}

ModulosDados::~ModulosDados()
{
    FBalancete.reset();
    FFD.reset();
    // The rules object reads through DM's connections: nobody may keep it once DM is gone.
    if (FPCASP)
        FPCASP->PCASP_OBJ.reset();
    FDM.reset();
    FPCASP.reset();
    DefinirLeitorSuporteErro(nullptr);
}

} // namespace tcero
