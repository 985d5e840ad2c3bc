#pragma once
// What the entity search dialog (TFrmPesquisaEmpresa) asks of the database and remembers: its two
// list statements and the "Mostrar Todas Entidades" switch kept in "TCEPIPARAM.ini" of the year's
// working folder (section "PCEPI", key "MOSTRA_EMP", -1 true / 0 false).

#include <QString>

namespace tcero {

/// The list when the dialog is shown: every entity, or only the types 1, 2 and 8.
QString SqlEmpresasAoMostrar(bool todas);

/// The list after the user toggles the box: every entity, or only the types 1 and 2.
QString SqlEmpresasAoAlternar(bool todas);

/// CaminhoDB("D") + "TCEPIPARAM.ini". Throws what CaminhoDB throws.
QString ArquivoParametrosPesquisa();

/// "MOSTRA_EMP" read as a Boolean; a missing file, key or non-numeric value reads as false.
bool LerMostraEmp(const QString& arquivo);

/// Writes "MOSTRA_EMP" as -1 or 0 (creating the file). Throws FileSystemError.
void GravarMostraEmp(const QString& arquivo, bool todas);

} // namespace tcero
