#pragma once
// Start-up of the database side, in the documented order, and the one place that wires its modules
// together: the error handler's settings and its database reader, the chart-of-accounts module
// dmPCASP, then the data module DM (year and catalogue databases, client parameters) with the
// chart-of-accounts rules object and the account mask for the client's state and exercise, then
// dmFD, then the trial-balance module DmBalanceteAUDESP (on DM's connection). Owns the modules
// until destroyed; DM(), dmFD() and DmBalanceteAUDESP() reach them meanwhile.

#include <memory>

namespace tcero {

class TDM;
class TDmBalanceteAUDESP;
class TdmFD;
class TdmPCASP;

class ModulosDados {
public:
    /// Creates the modules. Throws what their creation throws (the messages of the connections are
    /// shown first); nothing is left half-created.
    ModulosDados();
    ~ModulosDados();
    ModulosDados(const ModulosDados&) = delete;
    ModulosDados& operator=(const ModulosDados&) = delete;

    TDM& dm() const { return *FDM; }
    TdmFD& fd() const { return *FFD; }
    TdmPCASP& pcasp() const { return *FPCASP; }
    TDmBalanceteAUDESP& balancete() const { return *FBalancete; }

private:
    std::unique_ptr<TdmPCASP> FPCASP;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TdmFD> FFD;
    std::unique_ptr<TDmBalanceteAUDESP> FBalancete;
};

/// Reads the support contact of the error messages (section "TCERO", keys "Suporte_Nome" and
/// "Suporte_Email" of the configuration file; defaults when absent) and installs it.
void CarregarContatoSuporte();

} // namespace tcero
