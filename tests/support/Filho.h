#pragma once
// What the helper processes of the kill tests share (tcero-operacao-falha, tcero_balancete_filho,
// tcero_renumeracao_filho, tcero-filho-entidades): a presenter that turns messages and the wait
// window into lines the driving test or script reads, the marks they print, and the program folder
// taken from an argument.

#include "errors/apresentador.h"

#include <QString>

#include <memory>

namespace tcero::teste {

/// Where a helper writes the messages shown to it.
enum class MensagensDoFilho {
    Nenhuma,     ///< not written
    SaidaPadrao, ///< "MENSAGEM <texto>" on standard output
    ErroPadrao,  ///< "<título>: <texto>" on standard error (and "encerramento solicitado")
};

struct ComportamentoDoFilho {
    MensagensDoFilho mensagens = MensagensDoFilho::ErroPadrao;
    /// The wait window prints "PROGRESSO n m" at each step and "AGUARDANDO" once when it waits for
    /// another workstation; off, a run shows no wait window.
    bool progresso = false;
    /// After the first step: "PAUSA", then a line is read from standard input before going on.
    bool pausar = false;
};

/// Installs the helper's presenter; every message is answered OK.
void InstalarApresentadorDoFilho(ComportamentoDoFilho comportamento);

/// Prints one line on standard output at once (the marks the driver waits for).
void Marcar(const char* marca);

/// The program folder named by a helper's argument, with its final separator; it becomes the
/// program folder (where VORB.INI is read).
QString DefinirPastaDoPrograma(const char* argumento);

} // namespace tcero::teste
