#pragma once
// Qt's own texts (standard buttons, print preview, file dialogs, the command line's "Usage:" and
// "Options:") in Brazilian Portuguese, from Qt's translation catalogue of the platform, and the
// Brazilian locale as the default for numbers and dates shown by Qt.

#include <QString>
#include <QStringList>

namespace tcero {

/// Where Qt's Brazilian Portuguese translations are looked for: the program folder's
/// "translations" folder, then Qt's own translations folder.
QStringList PastasDasTraducoesQt();

/// The translation file that CarregarTraducoesQt would load, or "" when there is none.
QString ArquivoDasTraducoesQt();

/// Loads and installs Qt's Brazilian Portuguese translations into the running application. Returns
/// the file loaded, or "" when none was found (Qt's texts then stay in English).
QString CarregarTraducoesQt();

/// The notice for a missing translation file: where it was looked for and how to get it.
QString AvisoSemTraducoesQt();

} // namespace tcero
