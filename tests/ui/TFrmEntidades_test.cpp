// The entities window, offscreen: its layout and colours, the type picked or cleared in the pick
// list and the court code typed in the grid (saved at once, shown again after the grid is read),
// the lock dates kept by every save, also one the database refuses, no row insertion, values
// outside the list, a court code with letters refused; "Entidades" of the main window opens it.

#include "app/TFrmPrincipal.h"
#include "ui/entities/TFrmEntidades.h"
#include "ui/JanelaDeTeste.h"
#include "ui/common/componentes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the window as a user would, with keys and clicks on its grid, and then checks the outcome
// by querying the year database directly, so a value that only looks right in the grid does not
// pass. Each test builds its own window on top of the fixture's environment, acts through the
// editing helpers, and compares the stored row, the cell's text and the recorded messages. Grid
// rows count from 0 while the entities are numbered from 1, so row 1 is entity 2 and row 3 is
// entity 4.
const QString kOutras = u"99 - Outras Unidades que não se enquadrem em nenhuma das mencionadas anteriormente"_s;

class Entidades : public ::testing::Test {
protected:
    /// "TRAVA|TRAVADIARIO|CODAUDESP|TIPO_TCE" of one entity ("-" for null).
    QString Estado(int empresa) const
    {
        // Reads the table rather than the window's data set. The entity must exist, because the
        // first row is taken without a check. Dates come back as day/month/year: a lock stored as
        // '2024-01-31' reads "31/01/2024".
        const auto l = ambiente.base.Ano().Consultar(u"SELECT TRAVA, TRAVADIARIO, CODAUDESP, TIPO_TCE FROM TABEMPRESA WHERE EMPRESA = ?"_s,
                                                     FbParametros{qint64(empresa)});
        QStringList partes;
        for (int i = 0; i < 4; ++i)
            partes << (l.at(0).nulo(i) ? u"-"_s : l.at(0)[i]);
        return partes.join(u'|');
    }
    /// The record version of an entity: unchanged when nothing was written to it.
    QString Versao(int empresa) const
    {
        // Firebird gives a row a new record version on every update, even one that writes back the
        // same values, so comparing versions detects a write that Estado() cannot show.
        return ambiente.base.Ano()
            .Consultar(u"SELECT RDB$RECORD_VERSION FROM TABEMPRESA WHERE EMPRESA = ?"_s, FbParametros{qint64(empresa)})
            .at(0)[0];
    }
    void Executar(const QString& sql) const { ambiente.base.Ano().Executar(sql); }
    int Entidades_() const { return ambiente.base.Ano().Consultar(u"SELECT COUNT(*) FROM TABEMPRESA"_s).at(0)[0].toInt(); }

    QString Celula(TFrmEntidades& j, int linha, int coluna) const { return j.DBGrid1->model()->index(linha, coluna).data().toString(); }

    /// Opens the cell's editor as a double-click does.
    template <class Editor>
    Editor* Editar(TFrmEntidades& j, int linha, int coluna) const
    {
        // The cell is made current before its editor is opened. The result is null when no editor
        // opened or when it is of another class than Editor, so callers check it before use.
        const QModelIndex celula = j.DBGrid1->model()->index(linha, coluna);
        j.DBGrid1->setCurrentIndex(celula);
        j.DBGrid1->edit(celula);
        return qobject_cast<Editor*>(j.DBGrid1->indexWidget(celula));
    }
    /// Picks in the "Especificação" pick list with a key (End: the last type; Home: the blank).
    void EscolherComTecla(TFrmEntidades& j, int linha, Qt::Key tecla) const
    {
        auto* lista = Editar<QComboBox>(j, linha, TFrmEntidades::colEspecificacao);
        // A fatal assertion returns only from this helper; the calling test carries on and its own
        // checks then run on an unchanged cell.
        ASSERT_NE(lista, nullptr);
        // On a closed combo box, End and Home change the selected item at once, without opening
        // the popup. No Enter follows, so tests that read the database next also prove that the
        // pick alone saves.
        QTest::keyClick(lista, tecla);
    }
    /// Types the court code into the cell's editor and confirms with Enter.
    void Digitar(TFrmEntidades& j, int linha, const QString& texto) const
    {
        auto* campo = Editar<QLineEdit>(j, linha, TFrmEntidades::colCodigoTce);
        ASSERT_NE(campo, nullptr);
        campo->setFocus();  // as after a double-click on the cell
        // Selecting everything and pressing Backspace empties the field first, so an empty text,
        // for which no key is typed afterwards, confirms a blank code.
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
    }

    // googletest builds a new fixture for each test, so rows updated or constraints added by one
    // test do not reach the next. The windows are locals of the test bodies and are destroyed
    // before this member, which holds the database and the data modules.
    teste::JanelaDeTeste ambiente;
};

} // namespace

TEST_F(Entidades, JanelaColunasEListaDeEspecificacoes)
{
    TFrmEntidades j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    EXPECT_EQ(j.size(), QSize(1022, 563));
    EXPECT_EQ(j.PnTitulo->text(), u"  Entidades"_s);
    EXPECT_TRUE(j.PnTitulo->font().bold());
    EXPECT_EQ(j.PnTitulo->font().pointSize(), 15);
    EXPECT_EQ(j.btnOK->text(), u"&OK"_s);
    EXPECT_EQ(j.btncancelar->text(), u"&Voltar"_s);
    EXPECT_FALSE(j.spHelp->isVisible());
    // Neither button flag may be set: the expression is non-zero as soon as one of them is.
    EXPECT_FALSE(j.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const QAbstractItemModel* m = j.DBGrid1->model();
    // Expected columns in grid order; the loop below uses the array position as the column number.
    // "destaque" stands for a header that is both bold and underlined, which goes with the
    // editable columns.
    const struct {
        const char* titulo;
        int largura;
        Qt::Alignment alinhamento;
        bool editavel;
        bool destaque;
    } colunas[] = {
        {"Empresa", 62, Qt::AlignRight, false, false},
        {"Descrição da Unidade", 412, Qt::AlignLeft, false, false},
        {"Código TCE RO", 112, Qt::AlignLeft, true, true},
        {"Especificação", 378, Qt::AlignRight, true, true},
    };
    ASSERT_EQ(m->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(colunas[c].titulo);
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(colunas[c].titulo));
        EXPECT_EQ(j.DBGrid1->columnWidth(c), colunas[c].largura);
        const auto alinhamento = Qt::Alignment(m->index(0, c).data(Qt::TextAlignmentRole).toInt());
        // The mask drops the vertical part of the alignment, so only left or right is compared.
        EXPECT_EQ(alinhamento & Qt::AlignHorizontal_Mask, colunas[c].alinhamento);
        EXPECT_EQ(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), colunas[c].editavel);
        const QFont titulo = m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
        EXPECT_EQ(titulo.bold() && titulo.underline(), colunas[c].destaque);
    }
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(Celula(j, 1, 1), u"CÂMARA MUNICIPAL"_s);
    EXPECT_EQ(Celula(j, 1, 2), u"1413"_s);
    EXPECT_EQ(j.DBGrid1->currentIndex().row(), 0) << "on the first row";

    auto* lista = Editar<QComboBox>(j, 0, TFrmEntidades::colEspecificacao);
    ASSERT_NE(lista, nullptr);
    // One blank plus 17 types. The codes checked here from 01 to 16 sit at the index equal to
    // their number, but 99 sits at index 17, so an index cannot be used as the code.
    ASSERT_EQ(lista->count(), 18);
    EXPECT_TRUE(lista->itemText(0).isEmpty()) << "the blank that clears the type";
    EXPECT_EQ(lista->itemText(1), u"01 - Prefeitura Municipal"_s);
    EXPECT_EQ(lista->itemText(2), u"02 - Câmara Municipal"_s);
    EXPECT_EQ(lista->itemText(5), u"05 - Fundo Municipal da Infância e Adolescência/Criança e Adolescência"_s);
    EXPECT_EQ(lista->itemText(13), u"13 - Fundo/Fundação/Autarquia Municipal de Saneamento/Água e Esgoto"_s);
    EXPECT_EQ(lista->itemText(16), u"16 - Sociedade de Economia Mista Municipal"_s);
    EXPECT_EQ(lista->itemText(17), kOutras);
}

TEST_F(Entidades, LinhasAlternadasECelulaSelecionadaLaranja)
{
    TFrmEntidades j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    // Moves the selection away from the first row, where the window starts, so the last check can
    // show that the old cell went back to its row colour.
    j.DBGrid1->setCurrentIndex(j.DBGrid1->model()->index(2, TFrmEntidades::colCodigoTce));
    const QImage imagem = j.DBGrid1->viewport()->grab().toImage();
    // Samples a point just inside the cell's top left corner, clear of the cell's edge. All
    // samples come from the one image grabbed above, so the selection must be set before the grab.
    const auto cor = [&](int linha, int coluna) {
        const QRect r = j.DBGrid1->visualRect(j.DBGrid1->model()->index(linha, coluna));
        return imagem.pixelColor(r.topLeft() + QPoint(2, 2) * imagem.devicePixelRatio());
    };
    // The colours follow the record number, not the row index: row 0 is record 1 and row 2 is
    // record 3, both odd, so they share the darker colour.
    EXPECT_EQ(cor(0, 1), QColor(218, 218, 197)) << "record 1: odd";
    EXPECT_EQ(cor(1, 1), QColor(249, 249, 247));
    EXPECT_EQ(cor(2, 1), QColor(218, 218, 197));
    EXPECT_EQ(cor(2, TFrmEntidades::colCodigoTce), QColor(255, 182, 108)) << "the selected cell, not its row";
    EXPECT_EQ(cor(2, TFrmEntidades::colEspecificacao), QColor(218, 218, 197));
    EXPECT_EQ(cor(0, 0), QColor(218, 218, 197)) << "the first cell is no longer selected";
}

TEST_F(Entidades, Escolher99GravaEMostraOTextoDeNovoELimparGravaNulo)
{
    TFrmEntidades j;
    j.show();
    EscolherComTecla(j, 1, Qt::Key_End);
    EXPECT_EQ(Estado(2), u"-|-|1413|99"_s) << "stored at once";
    EXPECT_EQ(j.cdsEntidade()[1][u"TIPO_TCE"_s], u"99"_s) << "read again from the database";
    EXPECT_EQ(Celula(j, 1, TFrmEntidades::colEspecificacao), kOutras);
    EXPECT_EQ(j.DBGrid1->currentIndex(), j.DBGrid1->model()->index(1, TFrmEntidades::colEspecificacao)) << "still on the same cell";

    // Home selects the blank at index 0, which must be stored as null ("-" in Estado), not as 0 or
    // an empty text. The court code 1413 stays as it was through both picks.
    EscolherComTecla(j, 1, Qt::Key_Home);
    EXPECT_EQ(Estado(2), u"-|-|1413|-"_s);
    EXPECT_TRUE(Celula(j, 1, TFrmEntidades::colEspecificacao).isEmpty());
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());
}

// One combination of the two lock dates. Inputs are written year first, while the expected text is
// in the day/month/year form that Estado() returns, with "-" for a null.
struct CasoTravas {
    const char* nome;
    const char* trava;  // nullptr: no lock
    const char* travaDiario;
    const char* esperado;  // TRAVA|TRAVADIARIO after the saves
};

class TravasDaEntidade : public Entidades, public ::testing::WithParamInterface<CasoTravas> {};

TEST_P(TravasDaEntidade, CadaSalvamentoMantemAsDatas)
{
    const CasoTravas& c = GetParam();
    // Null pointers become empty FbValor parameters, which store null, so one statement serves all
    // four cases.
    ambiente.base.Ano().Executar(u"UPDATE TABEMPRESA SET TRAVA = ?, TRAVADIARIO = ? WHERE EMPRESA = 2"_s,
                                 {c.trava ? FbValor{QString::fromLatin1(c.trava)} : FbValor{},
                                  c.travaDiario ? FbValor{QString::fromLatin1(c.travaDiario)} : FbValor{}});
    // Entity 3 is recorded before any save, to show later that the updates are limited to the
    // edited entity.
    const QString outra = Estado(3);
    TFrmEntidades j;
    j.show();
    // Two separate saves, first the type and then the code. Each could drop the dates by itself,
    // and the second must also keep the type 99 stored by the first.
    EscolherComTecla(j, 1, Qt::Key_End);
    Digitar(j, 1, u"2024"_s);
    EXPECT_EQ(Estado(2), QString::fromLatin1(c.esperado) + u"|2024|99"_s);
    EXPECT_EQ(Celula(j, 1, TFrmEntidades::colCodigoTce), u"2024"_s);
    // Nothing is being edited any more, so OK has to leave the row exactly as the two saves left
    // it.
    j.btnOK->click();
    EXPECT_EQ(Estado(2), QString::fromLatin1(c.esperado) + u"|2024|99"_s);
    EXPECT_EQ(Estado(3), outra) << "no other entity is touched";
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());
}

// Covers both dates, each one alone, and none. The case name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, TravasDaEntidade,
                         ::testing::Values(CasoTravas{"AsDuas", "2024-01-31", "2024-03-31", "31/01/2024|31/03/2024"},
                                           CasoTravas{"SoAGeral", "2023-12-31", nullptr, "31/12/2023|-"},
                                           CasoTravas{"SoADoDiario", nullptr, "2024-02-29", "-|29/02/2024"},
                                           CasoTravas{"Nenhuma", nullptr, nullptr, "-|-"}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(Entidades, SalvamentoRecusadoPeloBancoMantemAsTravasEMostraTratarErro)
{
    // Makes the database itself refuse one well-formed code, 666, which the window has no reason
    // to reject. IS DISTINCT FROM is also true for a null code, so blank codes still satisfy the
    // constraint.
    Executar(u"ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE_CODIGO CHECK (CODAUDESP IS DISTINCT FROM '666')"_s);
    Executar(u"UPDATE TABEMPRESA SET TRAVA = '2024-01-31', TRAVADIARIO = '2024-03-31' WHERE EMPRESA = 2"_s);
    TFrmEntidades j;
    j.show();
    Digitar(j, 1, u"666"_s);
    EXPECT_EQ(Estado(2), u"31/01/2024|31/03/2024|1413|-"_s);
    EXPECT_EQ(Celula(j, 1, TFrmEntidades::colCodigoTce), u"1413"_s) << "the grid shows what the database holds";
    // Fatal, because the lines below read the first message.
    ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
    EXPECT_EQ(ambiente.gravador->mensagens[0].titulo, u"Erro"_s);
    EXPECT_TRUE(ambiente.gravador->mensagens[0].texto.startsWith(u"Ocorreram Problemas...\r"_s));
    EXPECT_TRUE(ambiente.gravador->mensagens[0].texto.contains(u"CK_TESTE_CODIGO"_s)) << ambiente.gravador->mensagens[0].texto.toStdString();

    // A refused save must not block the next one: 667 satisfies the constraint, is stored with
    // both dates intact, and adds no second message.
    Digitar(j, 1, u"667"_s);
    EXPECT_EQ(Estado(2), u"31/01/2024|31/03/2024|667|-"_s);
    EXPECT_EQ(ambiente.gravador->mensagens.size(), 1u);
}

TEST_F(Entidades, InsertOuDescerDaUltimaLinhaNaoAcrescentaNada)
{
    TFrmEntidades j;
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    j.DBGrid1->setFocus();
    QTest::keyClick(j.DBGrid1, Qt::Key_Insert);
    // Row 4 is the last of the five, so both Down presses try to go past the end of the grid.
    j.DBGrid1->setCurrentIndex(j.DBGrid1->model()->index(4, TFrmEntidades::colCodigoTce));
    QTest::keyClick(j.DBGrid1, Qt::Key_Down);
    QTest::keyClick(j.DBGrid1, Qt::Key_Down);
    QTest::keyClick(j.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(j.DBGrid1->model()->rowCount(), 5);
    EXPECT_EQ(j.DBGrid1->currentIndex().row(), 4);
    // Asks the model directly as well, so the refusal does not rest only on how the grid handles
    // keys.
    EXPECT_FALSE(j.DBGrid1->model()->insertRows(5, 1));
    j.btnOK->click();
    EXPECT_EQ(j.DBGrid1->model()->rowCount(), 5);
    EXPECT_EQ(Entidades_(), 5);
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());
}

TEST_F(Entidades, TipoForaDaListaMostraEspecificacaoVazia)
{
    // 42 and 0 have no entry in the pick list, while 16 has one and serves as the control. Entity
    // 1 keeps its null type, which gives the fourth case.
    Executar(u"UPDATE TABEMPRESA SET TIPO_TCE = 42 WHERE EMPRESA = 3"_s);
    Executar(u"UPDATE TABEMPRESA SET TIPO_TCE = 0 WHERE EMPRESA = 4"_s);
    Executar(u"UPDATE TABEMPRESA SET TIPO_TCE = 16 WHERE EMPRESA = 5"_s);
    TFrmEntidades j;
    j.show();
    EXPECT_TRUE(Celula(j, 0, TFrmEntidades::colEspecificacao).isEmpty()) << "null";
    EXPECT_TRUE(Celula(j, 2, TFrmEntidades::colEspecificacao).isEmpty()) << "42";
    EXPECT_TRUE(Celula(j, 3, TFrmEntidades::colEspecificacao).isEmpty()) << "0";
    EXPECT_EQ(Celula(j, 4, TFrmEntidades::colEspecificacao), u"16 - Sociedade de Economia Mista Municipal"_s);

    auto* lista = Editar<QComboBox>(j, 2, TFrmEntidades::colEspecificacao);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->currentIndex(), 0) << "the pick list opens on the blank";
}

TEST_F(Entidades, CodigoComLetrasRecusadoComMensagemClaraENadaGravado)
{
    Executar(u"UPDATE TABEMPRESA SET TRAVA = '2023-12-31' WHERE EMPRESA = 2"_s);
    // Taken after the UPDATE above, since that statement itself creates a new record version.
    const QString versao = Versao(2);
    TFrmEntidades j;
    j.show();
    // A letter, a sign and a separator. "1.413" matters most: read with a thousands separator it
    // would equal the stored 1413, yet it must be refused like the others.
    for (const QString& texto : {u"14A3"_s, u"-5"_s, u"1.413"_s}) {
        SCOPED_TRACE(texto.toStdString());
        // Emptied on each pass so that exactly one message is expected and index 0 belongs to the
        // current text.
        ambiente.gravador->mensagens.clear();
        Digitar(j, 1, texto);
        ASSERT_EQ(ambiente.gravador->mensagens.size(), 1u);
        const Mensagem& m = ambiente.gravador->mensagens[0];
        EXPECT_EQ(m.tipo, TMsgDlgType::mtWarning);
        EXPECT_EQ(m.texto, u"Código TCE RO inválido: \""_s + texto
                               + u"\".\rO código deve ser um número inteiro, só com algarismos (de 0 a 2147483647).\rNada foi gravado."_s);
        EXPECT_EQ(Celula(j, 1, TFrmEntidades::colCodigoTce), u"1413"_s);
    }
    EXPECT_EQ(Versao(2), versao) << "nothing was written to the entity";
    EXPECT_EQ(Estado(2), u"31/12/2023|-|1413|-"_s);

    ambiente.gravador->mensagens.clear();
    // Blank is a valid entry, unlike the texts above: it stores null, shows no message and keeps
    // the lock date.
    Digitar(j, 1, QString());
    EXPECT_EQ(Estado(2), u"31/12/2023|-|-|-"_s) << "a blank code clears it";
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());
}

TEST_F(Entidades, OkGravaACelulaEmEdicaoEVoltarOuEscFecham)
{
    TFrmEntidades j;
    j.show();
    auto* campo = Editar<QLineEdit>(j, 3, TFrmEntidades::colCodigoTce);
    ASSERT_NE(campo, nullptr);
    // The text is set without Enter and the editor stays open. A programmatic click() does not
    // move the focus, so the value can reach the database only if the OK action commits the open
    // editor itself.
    campo->setText(u"9000"_s);
    j.btnOK->click();
    EXPECT_EQ(Estado(4), u"-|-|9000|-"_s);
    EXPECT_EQ(j.DBGrid1->indexWidget(j.DBGrid1->model()->index(3, TFrmEntidades::colCodigoTce)), nullptr) << "the editor was closed";
    EXPECT_TRUE(j.isVisible()) << "OK saves; it does not close";

    j.btncancelar->click();
    EXPECT_FALSE(j.isVisible());
    // The same window object is shown again after "Voltar", so that Esc is tested on a visible
    // window.
    j.show();
    QTest::keyClick(&j, Qt::Key_Escape);
    EXPECT_FALSE(j.isVisible());
    EXPECT_TRUE(ambiente.gravador->mensagens.empty());
}

TEST_F(Entidades, BotaoEntidadesDaJanelaPrincipalAbreAJanelaModal)
{
    RegistrarJanelaEntidades();
    TFrmPrincipal principal;
    principal.show();
    principal.GrupoConfiguracoes->setAberto(true);
    std::size_t linhas = 0;
    bool modal = false;
    // Must be armed before the click below, which does not return while the modal window is open.
    // The action runs inside that window's event loop, so capturing locals by reference is valid,
    // and its click on "Voltar" is what lets the test go on.
    teste::QuandoAparecer<TFrmEntidades>([&](TFrmEntidades* d) {
        linhas = d->cdsEntidade().size();
        modal = d->isModal();
        d->btncancelar->click();
    });
    principal.PnEntidadesClick();
    DefinirJanelaEntidades({});
    // Stays 0 if the window never appeared, so this check also proves that the action ran.
    EXPECT_EQ(linhas, 5u);
    EXPECT_TRUE(modal);
    EXPECT_EQ(principal.Gerador(), nullptr);
}
