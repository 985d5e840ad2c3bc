#pragma once
// The parameters of one generation run, copied in from the window (or the command) before it.

#include <QString>

namespace tcero {

struct TFiltroTela {
    QString DtIni;              // first day of the month, "dd.mm.yyyy"
    QString DtFim;              // last day of the month, "dd.mm.yyyy"
    QString Mes;                // "01".."12"
    QString Mexer;              // exercise, four digits
    QString LblStatusCaption;   // caption of the file being generated
    QString EdCaminho;          // output folder, ending with a separator (a plain prefix of each file name)
    QString CbMes;              // month text, e.g. "03 - MARÇO"
    QString EdDoc;              // CNPJ of the chosen entity
    QString EdCodAudesp;        // the entity's court code ("" = every entity)
    QString EdEmpresa;          // the suite's entity code
    bool ComErro = false;       // a data problem was logged in this run
    bool CkGrupoContabil = true;
    bool CkGrupoOrcamento = true;
    bool CkGrupoContratos = true;
    bool CkGrupoObras = true;
};

} // namespace tcero
