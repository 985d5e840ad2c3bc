/*
 * Keeps one unowned pointer to the latest TdmPCASP, cleared only by that instance's destruction.
 */
#include "accounts/TdmPCASP.h"

#include "accounts/IPCASP.h"

namespace tcero {

namespace {
TdmPCASP* gDmPCASP = nullptr;
}

TdmPCASP::TdmPCASP()
{
    gDmPCASP = this;
}

TdmPCASP::~TdmPCASP()
{
    if (gDmPCASP == this)
        gDmPCASP = nullptr;
}

TdmPCASP* dmPCASP()
{
    return gDmPCASP;
}

} // namespace tcero
