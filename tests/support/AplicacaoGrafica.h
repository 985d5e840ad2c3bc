#pragma once
// The GUI application that fonts, PDF reports and print previews need in a test program: created
// on first use, offscreen unless the environment chose a platform, and kept for the whole program.

namespace tcero::teste {

void GarantirAplicacaoGrafica();

} // namespace tcero::teste
