#pragma once
// Qt's own texts (standard buttons, print preview, file dialogs, the command line's "Usage:" and
// "Options:") in Brazilian Portuguese, from Qt's translation catalogue of the platform, and the
// Brazilian locale as the default for numbers and dates shown by Qt.

class QCoreApplication;

namespace tcero {

/// Loads and installs Qt's Brazilian Portuguese translations into the running application (looked
/// up in the program folder's "translations" folder, then in Qt's translations folder). Returns
/// whether they were found; without them Qt's texts stay in English.
bool CarregarTraducoesQt();

} // namespace tcero
