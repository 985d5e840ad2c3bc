#include "db/ModulosDados.h"

#include "accounts/IPCASP.h"
#include "accounts/TdmPCASP.h"
#include "balance/TDmBalanceteAUDESP.h"
#include "config/TIniFile.h"
#include "config/caminhos.h"
#include "config/interrupcao.h"
#include "db/LeitorSuporteErroBanco.h"
#include "db/TDM.h"
#include "errors/AppException.h"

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

ModulosDados::ModulosDados()
{
    CarregarContatoSuporte();
    DefinirLeitorSuporteErro(std::make_unique<LeitorSuporteErroBanco>());
    FPCASP = std::make_unique<TdmPCASP>();
    FDM = std::make_unique<TDM>();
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
