#include "files/arquivos.h"

namespace tcero {

std::vector<DefinicaoArquivo> ArquivosDaRemessa()
{
    std::vector<DefinicaoArquivo> arquivos;
    return arquivos;
}

} // namespace tcero
