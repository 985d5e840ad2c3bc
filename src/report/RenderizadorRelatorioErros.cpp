#include "report/RenderizadorRelatorioErros.h"

#include "config/GravacaoAtomica.h"
#include "errors/TceroError.h"
#include "report/pagina.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <functional>
#include <numeric>
#include <memory>

using namespace Qt::StringLiterals;

namespace tcero {
namespace {

const QColor kVerdeDinheiro(0xC0, 0xDC, 0xC0); // the band colour of the group header
const QColor kVermelho(0xC0, 0x00, 0x00);
const QColor kAzul(0x00, 0x00, 0xC0);
const QString kFamilia = u"Arial"_s; // fontconfig substitutes a metric-compatible sans face

/// Fonts and measures of the report in device pixels of the paint device being used.
struct Estilo {
    QPaintDevice* dispositivo;
    double dpi;
    QFont cliente, normal, titulo, pagina, banda, rotulo, texto, tabela, tabelaTitulo;

    explicit Estilo(QPaintDevice* d) : dispositivo(d), dpi(d->logicalDpiY())
    {
        cliente = fonte(12, true);
        normal = fonte(9, false);
        titulo = fonte(14, true);
        pagina = fonte(8, false);
        banda = fonte(10, true);
        rotulo = fonte(9, true);
        texto = fonte(9, false);
        tabela = fonte(8, false);
        tabelaTitulo = fonte(8, true);
    }
    double mm(double milimetros) const { return milimetros * dpi / 25.4; }
    double pt(double pontos) const { return pontos * dpi / 72.0; }
    QFontMetricsF metricas(const QFont& f) const { return QFontMetricsF(f, dispositivo); }

private:
    static QFont fonte(double pontos, bool negrito)
    {
        QFont f(kFamilia);
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        f.setStyleHint(QFont::SansSerif);
        return f;
    }
};

/// One indivisible horizontal strip of the report body: its height and how to paint it with its
/// top at y (body coordinates: 0 is the top of the page body).
struct Faixa {
    double altura = 0;
    std::function<void(QPainter&, double y)> pintar;
};

/// Strips that stay on one page when they fit there (a band, or one logged row). A block taller
/// than a page body is split between its strips.
struct Bloco {
    std::vector<Faixa> faixas;
    bool manterComProximo = false; // the group band: never the last thing on a page
    bool novaPaginaDepois = false; // the summary table: the rows start on the next page
    double Altura() const
    {
        double total = 0;
        for (const Faixa& f : faixas)
            total += f.altura;
        return total;
    }
};

/// A text broken into lines of at most `largura` pixels; carriage returns and line feeds in the
/// text are line breaks. The layouts are shared by the strips that paint their lines.
struct TextoQuebrado {
    std::vector<std::shared_ptr<QTextLayout>> paragrafos;
    std::vector<std::pair<std::shared_ptr<QTextLayout>, int>> linhas; // layout, line index
};

TextoQuebrado Quebrar(const QString& texto, const QFont& fonte, double largura,
                      QPaintDevice* dispositivo)
{
    static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
    TextoQuebrado resultado;
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragrafo : texto.split(quebra)) {
        auto layout = std::make_shared<QTextLayout>(paragrafo, fonte, dispositivo);
        layout->setTextOption(opcao);
        layout->beginLayout();
        double y = 0;
        for (QTextLine linha = layout->createLine(); linha.isValid(); linha = layout->createLine()) {
            linha.setLineWidth(largura);
            linha.setPosition(QPointF(0, y));
            y += linha.height();
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i)
            resultado.linhas.emplace_back(layout, i);
        resultado.paragrafos.push_back(std::move(layout));
    }
    return resultado;
}

/// Draws line `indice` of `layout` with its top at (x, y).
void PintarLinha(QPainter& p, const QTextLayout& layout, int indice, double x, double y)
{
    const QTextLine linha = layout.lineAt(indice);
    linha.draw(&p, QPointF(x, y - linha.y()));
}

/// The body of the report: a band per TIPO, then a block per row.
std::vector<Bloco> MontarBlocos(const DadosRelatorioErros& dados, const Estilo& e, double largura)
{
    std::vector<Bloco> blocos;
    const double folgaBanda = e.mm(1.2);
    const double alturaBanda = e.metricas(e.banda).height() + 2 * folgaBanda;
    const double recuoTexto = e.mm(1.5);
    const double espacoEntreLinhas = e.mm(1.5);
    // The ERRO and SOLUÇÃO texts start in one column, after the wider of the two labels.
    const QString rotuloErro = dados.rotuloErro;
    const QString rotuloSolucao = dados.rotuloSolucao;
    const QFontMetricsF mRotulo = e.metricas(e.rotulo);
    const double colunaTexto = recuoTexto
        + std::max(mRotulo.horizontalAdvance(rotuloErro), mRotulo.horizontalAdvance(rotuloSolucao))
        + e.mm(1);
    const double larguraTexto = largura - colunaTexto;

    QString tipoAtual;
    bool primeiro = true;
    for (const LinhaErro& linha : dados.linhas) {
        if (primeiro || linha.TIPO != tipoAtual) {
            primeiro = false;
            tipoAtual = linha.TIPO;
            Bloco banda;
            banda.manterComProximo = true;
            const QString rotulo = u"ARQUIVO: "_s + linha.TIPO;
            const double topo = blocos.empty() ? 0 : e.mm(2); // space above every band but the first
            banda.faixas.push_back({topo + alturaBanda, [=, &e](QPainter& p, double y) {
                const QRectF area(0, y + topo, largura, alturaBanda);
                p.fillRect(area, kVerdeDinheiro);
                p.setFont(e.banda);
                p.setPen(Qt::black);
                p.drawText(area.adjusted(recuoTexto, 0, -recuoTexto, 0),
                           Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                           QFontMetricsF(e.banda, p.device())
                               .elidedText(rotulo, Qt::ElideRight, area.width() - 2 * recuoTexto));
            }});
            blocos.push_back(std::move(banda));
        }

        Bloco bloco;
        // "ERRO:" in red, the problem text beside it (wrapped when longer than the line).
        const TextoQuebrado erro = Quebrar(linha.ERRO, e.texto, larguraTexto, e.dispositivo);
        // A row without a solution text has no solution label either.
        const TextoQuebrado solucao = linha.SOLUCAO.isEmpty() ? TextoQuebrado{}
                                                              : Quebrar(linha.SOLUCAO, e.texto, larguraTexto, e.dispositivo);
        const double folgaTopo = e.mm(1);
        for (std::size_t i = 0; i < erro.linhas.size(); ++i) {
            // Plain variables, not a structured binding: clang 14 (the fuzzing build) cannot capture those.
            const std::shared_ptr<QTextLayout> layout = erro.linhas[i].first;
            const int indice = erro.linhas[i].second;
            const bool comRotulo = i == 0;
            const double extra = comRotulo ? folgaTopo : 0;
            const double depois = solucao.linhas.empty() && i + 1 == erro.linhas.size() ? espacoEntreLinhas : 0;
            bloco.faixas.push_back({extra + layout->lineAt(indice).height() + depois,
                                    [=, &e](QPainter& p, double y) {
                if (comRotulo) {
                    p.setFont(e.rotulo);
                    p.setPen(kVermelho);
                    p.drawText(QPointF(recuoTexto, y + extra + QFontMetricsF(e.rotulo, p.device()).ascent()),
                               rotuloErro);
                }
                p.setPen(Qt::black);
                PintarLinha(p, *layout, indice, colunaTexto, y + extra);
            }});
        }
        // "SOLUÇÃO: " in blue, the text below the problem, growing over as many lines as needed.
        for (std::size_t i = 0; i < solucao.linhas.size(); ++i) {
            // Plain variables, not a structured binding: clang 14 (the fuzzing build) cannot capture those.
            const std::shared_ptr<QTextLayout> layout = solucao.linhas[i].first;
            const int indice = solucao.linhas[i].second;
            const bool comRotulo = i == 0;
            const bool ultima = i + 1 == solucao.linhas.size();
            const double depois = ultima ? espacoEntreLinhas : 0;
            bloco.faixas.push_back({layout->lineAt(indice).height() + depois,
                                    [=, &e](QPainter& p, double y) {
                if (comRotulo) {
                    p.setFont(e.rotulo);
                    p.setPen(kAzul);
                    p.drawText(QPointF(recuoTexto, y + QFontMetricsF(e.rotulo, p.device()).ascent()),
                               rotuloSolucao);
                }
                p.setPen(Qt::black);
                PintarLinha(p, *layout, indice, colunaTexto, y);
            }});
        }
        blocos.push_back(std::move(bloco));
    }
    return blocos;
}

/// The summary table: a title row on the band's colour, then one block per row. The middle
/// columns (counts) are right-aligned; the last one takes the width left and wraps.
std::vector<Bloco> MontarTabela(const TabelaDoRelatorio& tabela, const Estilo& e, double largura)
{
    std::vector<Bloco> blocos;
    const int colunas = static_cast<int>(tabela.colunas.size());
    if (colunas == 0)
        return blocos;
    const double folga = e.mm(1.2);
    const QFontMetricsF mTitulo = e.metricas(e.tabelaTitulo);
    const QFontMetricsF mCelula = e.metricas(e.tabela);
    const auto celula = [](const QStringList& linha, int i) { return i < linha.size() ? linha[i] : QString(); };

    // Every column but the last is as wide as its widest text; the last takes the rest.
    std::vector<double> larguras(static_cast<std::size_t>(colunas), 0);
    double usada = 0;
    for (int c = 0; c + 1 < colunas; ++c) {
        double maior = mTitulo.horizontalAdvance(tabela.colunas[c]);
        for (const QStringList& linha : tabela.linhas)
            maior = std::max(maior, mCelula.horizontalAdvance(celula(linha, c)));
        larguras[static_cast<std::size_t>(c)] = maior + 2 * folga;
        usada += larguras[static_cast<std::size_t>(c)];
    }
    larguras.back() = std::max(largura - usada, e.mm(20));
    const double larguraUltima = larguras.back() - 2 * folga;
    const double larguraTotal = std::accumulate(larguras.begin(), larguras.end(), 0.0);

    const auto linhaDaTabela = [&](const QStringList& textos, bool titulo) {
        const QFont& fonte = titulo ? e.tabelaTitulo : e.tabela;
        const TextoQuebrado ultima = Quebrar(celula(textos, colunas - 1), fonte, larguraUltima, e.dispositivo);
        const double alturaLinha = (titulo ? mTitulo : mCelula).lineSpacing();
        const double altura = std::max<double>(1, static_cast<double>(ultima.linhas.size())) * alturaLinha + 2 * folga;
        Bloco bloco;
        bloco.manterComProximo = titulo;
        bloco.faixas.push_back({altura, [=, &e](QPainter& p, double y) {
            double x = 0;
            if (titulo)
                p.fillRect(QRectF(0, y, larguraTotal, altura), kVerdeDinheiro);
            p.setPen(QPen(Qt::gray, e.pt(0.5)));
            p.drawRect(QRectF(0, y, larguraTotal, altura));
            p.setFont(fonte);
            const QFontMetricsF m(fonte, p.device());
            for (int c = 0; c < colunas; ++c) {
                const double w = larguras[static_cast<std::size_t>(c)];
                if (c > 0) {
                    p.setPen(QPen(Qt::gray, e.pt(0.5)));
                    p.drawLine(QPointF(x, y), QPointF(x, y + altura));
                }
                p.setPen(Qt::black);
                if (c + 1 < colunas) {
                    const QRectF area(x + folga, y + folga, w - 2 * folga, m.lineSpacing());
                    const Qt::Alignment lado = c == 0 || titulo ? Qt::AlignLeft : Qt::AlignRight;
                    p.drawText(area, lado | Qt::AlignVCenter | Qt::TextSingleLine,
                               m.elidedText(celula(textos, c), Qt::ElideRight, area.width()));
                } else {
                    for (std::size_t i = 0; i < ultima.linhas.size(); ++i)
                        PintarLinha(p, *ultima.linhas[i].first, ultima.linhas[i].second, x + folga,
                                    y + folga + static_cast<double>(i) * m.lineSpacing());
                }
                x += w;
            }
        }});
        blocos.push_back(std::move(bloco));
    };
    linhaDaTabela(tabela.colunas, true);
    for (const QStringList& linha : tabela.linhas)
        linhaDaTabela(linha, false);
    blocos.back().novaPaginaDepois = true;
    return blocos;
}

struct Colocada {
    const Faixa* faixa;
    double y;
};
using Pagina = std::vector<Colocada>;

/// First pass: places every strip on a page. A block goes whole to the next page when it does
/// not fit in what is left but fits on an empty page; otherwise it is split between strips. A
/// band needs room for the block that follows it (or, when that block is taller than a page,
/// for its first strip).
std::vector<Pagina> Paginar(const std::vector<Bloco>& blocos, double alturaCorpo)
{
    std::vector<Pagina> paginas(1);
    double y = 0;
    const auto novaPagina = [&] {
        paginas.emplace_back();
        y = 0;
    };
    for (std::size_t i = 0; i < blocos.size(); ++i) {
        const Bloco& bloco = blocos[i];
        const double altura = bloco.Altura();
        // Room needed before starting the block here: all of it when it fits on a page,
        // otherwise its first strip (the rest is split over the following pages).
        double necessaria = altura <= alturaCorpo || bloco.faixas.empty() ? altura
                                                                         : bloco.faixas.front().altura;
        if (bloco.manterComProximo && i + 1 < blocos.size()) {
            const Bloco& proximo = blocos[i + 1];
            const double alturaProximo = proximo.Altura();
            if (altura + alturaProximo <= alturaCorpo)
                necessaria += alturaProximo;
            else if (!proximo.faixas.empty())
                necessaria += proximo.faixas.front().altura;
        }
        if (y > 0 && y + necessaria > alturaCorpo)
            novaPagina();
        for (const Faixa& faixa : bloco.faixas) {
            if (y > 0 && y + faixa.altura > alturaCorpo)
                novaPagina();
            paginas.back().push_back({&faixa, y});
            y += faixa.altura;
        }
        if (bloco.novaPaginaDepois && i + 1 < blocos.size())
            novaPagina();
    }
    return paginas;
}

/// Page header: client (bold), address, CNPJ, exercise, title and "Página n de m"; returns its
/// height. With `p` null only measures.
double PintarCabecalho(QPainter* p, const DadosRelatorioErros& dados, const Estilo& e,
                       double largura, int pagina, int totalPaginas)
{
    const QFontMetricsF mCliente = e.metricas(e.cliente);
    const QFontMetricsF mNormal = e.metricas(e.normal);
    const QFontMetricsF mTitulo = e.metricas(e.titulo);
    const QFontMetricsF mPagina = e.metricas(e.pagina);
    const QString textoPagina = u"Página %1 de %2"_s.arg(pagina).arg(totalPaginas);
    const QString textoExercicio = u"Exercício: "_s + dados.exercicio;
    const QString& titulo = dados.titulo;
    const double folga = e.mm(4);

    double y = 0;
    const auto linha = [&](const QFont& fonte, const QFontMetricsF& m, const QString& esquerda,
                           const QString& direita, const QFontMetricsF& mDireita, const QFont& fonteDireita) {
        const double larguraDireita = direita.isEmpty() ? 0 : mDireita.horizontalAdvance(direita) + folga;
        if (p) {
            p->setPen(Qt::black);
            p->setFont(fonte);
            p->drawText(QPointF(0, y + m.ascent()),
                        m.elidedText(esquerda, Qt::ElideRight, largura - larguraDireita));
            if (!direita.isEmpty()) {
                p->setFont(fonteDireita);
                p->drawText(QPointF(largura - mDireita.horizontalAdvance(direita), y + m.ascent()),
                            direita);
            }
        }
        y += m.lineSpacing();
    };
    linha(e.cliente, mCliente, dados.cliente, textoPagina, mPagina, e.pagina);
    linha(e.normal, mNormal, dados.endereco, {}, mNormal, e.normal);
    // A comparison of two folders has no single entity: no empty "CNPJ:" label then.
    linha(e.normal, mNormal, dados.cnpj.isEmpty() ? QString() : u"CNPJ: "_s + dados.cnpj, textoExercicio, mNormal, e.normal);

    y += e.mm(1.5);
    if (p) {
        p->setFont(e.titulo);
        p->setPen(Qt::black);
        p->drawText(QPointF((largura - mTitulo.horizontalAdvance(titulo)) / 2, y + mTitulo.ascent()),
                    titulo);
    }
    y += mTitulo.lineSpacing() + e.mm(1);
    if (p) {
        p->setPen(QPen(Qt::black, e.pt(1)));
        p->drawLine(QPointF(0, y), QPointF(largura, y));
    }
    y += e.mm(2.5);
    return y;
}

} // namespace

int RenderizarRelatorioErros(const DadosRelatorioErros& dados, QPagedPaintDevice& dispositivo)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw TceroError(u"O relatório de erros precisa de uma aplicação gráfica (QGuiApplication)."_s);

    dispositivo.setPageLayout(LayoutPaginaRelatorio());
    // The painter's origin is the top-left of the printable area; width()/height() measure it.
    const Estilo e(&dispositivo);
    const double largura = dispositivo.width();
    const double altura = dispositivo.height();

    const double alturaRodape = e.mm(4);
    const double alturaCabecalho = PintarCabecalho(nullptr, dados, e, largura, 1, 1);
    const double alturaCorpo = altura - alturaCabecalho - alturaRodape;

    std::vector<Bloco> blocos = MontarTabela(dados.resumo, e, largura);
    for (Bloco& b : MontarBlocos(dados, e, largura))
        blocos.push_back(std::move(b));
    const std::vector<Pagina> paginas = Paginar(blocos, alturaCorpo);
    const int total = static_cast<int>(paginas.size());

    QPainter p;
    if (!p.begin(&dispositivo))
        throw TceroError(u"Não foi possível iniciar a impressão do relatório de erros."_s);
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < total; ++n) {
        if (n > 0)
            dispositivo.newPage();
        PintarCabecalho(&p, dados, e, largura, n + 1, total);
        for (const Colocada& c : paginas[static_cast<std::size_t>(n)])
            c.faixa->pintar(p, alturaCabecalho + c.y);
        // Footer: a line across the page at the bottom of the printable area.
        p.setPen(QPen(Qt::black, e.pt(1)));
        const double yRodape = altura - alturaRodape / 2;
        p.drawLine(QPointF(0, yRodape), QPointF(largura, yRodape));
    }
    p.end();
    return total;
}

void GravarRelatorioErrosPdf(const DadosRelatorioErros& dados, const QString& caminhoPdf)
{
    GravacaoAtomica arquivo(caminhoPdf, u"o relatório de erros"_s);
    arquivo.Abrir();
    {
        QPdfWriter pdf(&arquivo);
        pdf.setTitle(dados.titulo);
        pdf.setCreator(u"vorb-tcero"_s);
        RenderizarRelatorioErros(dados, pdf);
    } // the writer finishes the document before the file is committed
    arquivo.Confirmar();
}

} // namespace tcero
