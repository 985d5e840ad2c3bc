#pragma once
// The chart-of-accounts data module: holds the rules object that the data module DM builds at its
// creation, for the parts that reach it through dmPCASP(). Created first at start-up.

#include <memory>

namespace tcero {

class IPCASP;

class TdmPCASP {
public:
    /// Makes itself the instance dmPCASP() returns.
    TdmPCASP();
    ~TdmPCASP();
    TdmPCASP(const TdmPCASP&) = delete;
    TdmPCASP& operator=(const TdmPCASP&) = delete;

    std::shared_ptr<IPCASP> PCASP_OBJ;
};

/// The chart-of-accounts data module; nullptr before it exists and after it is destroyed.
TdmPCASP* dmPCASP();

} // namespace tcero
