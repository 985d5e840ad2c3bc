// The entities window in a process of its own, for the test that kills it in the middle of a save.
// Usage: tcero-filho-entidades PASTA_DO_PROGRAMA EMPRESA TEXTO_DA_ESPECIFICACAO
// Opens the data modules from PASTA_DO_PROGRAMA/VORB.INI, shows the window (offscreen), writes
// "salvando" and picks the type for the entity's row; "salvo" when the save returned. Messages go
// to standard error.

#include "composicao/ModulosDados.h"
#include "ui/entities/TFrmEntidades.h"
#include "support/Filho.h"

#include <QApplication>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

using namespace tcero;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("uso: tcero-filho-entidades PASTA_DO_PROGRAMA EMPRESA TEXTO_DA_ESPECIFICACAO\n", stderr);
        return 2;
    }
    teste::DefinirPastaDoPrograma(argv[1]);
    teste::InstalarApresentadorDoFilho({teste::MensagensDoFilho::ErroPadrao});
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
    teste::Marcar("salvando");
    janela.cdsEntidadeTIPO_TCENOMESetText(texto);
    teste::Marcar("salvo");
    InstalarApresentador(nullptr);
    return 0;
}
