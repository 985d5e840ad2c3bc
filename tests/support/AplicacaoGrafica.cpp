/*
 * Creates the program's one QGuiApplication on the first call; later calls find it and return.
 */
#include "support/AplicacaoGrafica.h"

#include <QGuiApplication>

namespace tcero::teste {

void GarantirAplicacaoGrafica()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because Qt keeps using argc and argv after the constructor.
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    new QGuiApplication(argc, argv);   // lives until the program ends
}

} // namespace tcero::teste
