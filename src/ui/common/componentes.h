#pragma once
// Small widgets the windows share: a panel used as a button (with the Tag the rounding routine
// looks for and hover colours), a collapsible navigation group, a scrolling marquee, and the look
// of the entity grids (alternating rows, orange selection, gradient column titles).

#include <QFrame>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace tcero {

/// A panel that acts as a button: a caption, a normal and a hover colour, a click callback.
class TPainelBotao : public QFrame {
public:
    TPainelBotao(const QString& nome, const QString& caption, QWidget* parent = nullptr);

    /// The panel's tag; the main window rounds the corners of the panels whose Tag is 20.
    int Tag = 0;
    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    void setCor(const QColor& cor);
    QColor cor() const;
    /// The caption's colour while the panel is enabled; a disabled panel's caption is grey.
    void setCorTexto(const QColor& cor);
    QString caption() const { return FCaption->text(); }
    QLabel* rotulo() const { return FCaption; }
    /// Clips the panel to a rounded rectangle with corner ellipses of 2*raio pixels, kept when the
    /// panel is resized.
    void Arredondar(double raio);
    /// The corner radius set by Arredondar (0: square corners).
    double raio() const { return FRaio; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    /// Enter, Return and Space act as a click, as on a button.
    void keyPressEvent(QKeyEvent* e) override;
    /// The keyboard focus is drawn as a dotted frame inside the panel.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void AplicarMascara();
    QLabel* FCaption;
    double FRaio = 0;
};

/// A navigation group: a header button with its caption that opens and closes the items below it.
class TGrupoNavegacao : public QWidget {
public:
    TGrupoNavegacao(const QString& nome, const QString& caption, bool aberto, QWidget* parent = nullptr);
    void adicionar(QWidget* item);
    bool aberto() const;
    void setAberto(bool aberto);
    QToolButton* cabecalho() const { return FCabecalho; }

private:
    QToolButton* FCabecalho;
    QWidget* FItens;
    QVBoxLayout* FLayoutItens;
};

/// A text that scrolls from right to left, repeating.
class TLetreiro : public QWidget {
public:
    explicit TLetreiro(const QString& texto, QWidget* parent = nullptr);
    QString texto() const { return FTexto; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString FTexto;
    QTimer FTimer;
    int FDeslocamento = 0;
};

/// Cells of the entity grids: black text; background RGB(218,218,197) on rows with an odd record
/// number (the first row is 1) and RGB(249,249,247) on even ones; a selected or focused cell in
/// orange RGB(255,182,108).
class TDelegadoZebrado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;

    /// The background of a cell of that row, selected (or focused) or not.
    static QColor Fundo(int linha, bool selecionada);
};

/// Style sheet of the grids' column titles: white text on the gradient RGB(64,128,128) to
/// RGB(83,166,167).
QString EstiloTitulosGrade();

} // namespace tcero
