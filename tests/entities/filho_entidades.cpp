// The entities window in a process of its own, for the test that kills it in the middle of a save.
// Usage: tcero-filho-entidades PASTA_DO_PROGRAMA EMPRESA TEXTO_DA_ESPECIFICACAO
// Opens the data modules from PASTA_DO_PROGRAMA/VORB.INI, shows the window (offscreen), writes
// "salvando" and picks the type for the entity's row; "salvo" when the save returned. Messages go
// to standard error.

#include "config/ambiente.h"
#include "db/ModulosDados.h"
#include "entities/TFrmEntidades.h"
#include "ui/common/ApresentadorQt.h"

#include <QApplication>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

using namespace tcero;

namespace {

class ApresentadorErroPadrao final : public IApresentador {
public:
    TModalResult Apresentar(const Mensagem& m) override
    {
        QTextStream(stderr) << m.titulo << ": " << TextoExibido(m.texto) << Qt::endl;
        return TModalResult::mrOk;
    }
    void SolicitarEncerramento() override { QTextStream(stderr) << "encerramento solicitado" << Qt::endl; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("uso: tcero-filho-entidades PASTA_DO_PROGRAMA EMPRESA TEXTO_DA_ESPECIFICACAO\n", stderr);
        return 2;
    }
    QString pasta = QString::fromLocal8Bit(argv[1]);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    DefinirPastaPrograma(pasta);
    InstalarApresentador(std::make_unique<ApresentadorErroPadrao>());
    const QString empresa = QString::fromLocal8Bit(argv[2]);
    const QString texto = QString::fromUtf8(argv[3]);

    ModulosDados modulos;
    TFrmEntidades janela;
    janela.show();
    int linha = -1;
    for (std::size_t i = 0; i < janela.cdsEntidade().size(); ++i) {
        if (janela.cdsEntidade()[i][QStringLiteral("EMPRESA")] == empresa)
            linha = static_cast<int>(i);
    }
    if (linha < 0) {
        std::fputs("entidade não encontrada\n", stderr);
        return 3;
    }
    janela.DBGrid1->setCurrentIndex(janela.DBGrid1->model()->index(linha, TFrmEntidades::colEspecificacao));
    std::fputs("salvando\n", stdout);
    std::fflush(stdout);
    janela.cdsEntidadeTIPO_TCENOMESetText(texto);
    std::fputs("salvo\n", stdout);
    std::fflush(stdout);
    InstalarApresentador(nullptr);
    return 0;
}
