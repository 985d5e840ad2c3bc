/*
 * Keeps the message twice: as UTF-8 for what(), unchanged for mensagem().
 */
#include "errors/TceroError.h"

namespace tcero {

TceroError::TceroError(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem)
{
}

} // namespace tcero
