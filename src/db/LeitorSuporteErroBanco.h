#pragma once
// What the update-error translation reads from the database, through a second connection of its
// own opened for each reading (as the test connection: CHAR kept) and closed right after.

#include "traducao/Tratar_Erro.h"

namespace tcero {

class LeitorSuporteErroBanco final : public ILeitorSuporteErro {
public:
    std::optional<std::pair<QString, QString>> ParametrosDetalhe() override;
    std::optional<std::tuple<QString, QString, QString>> Bloqueio() override;
};

} // namespace tcero
