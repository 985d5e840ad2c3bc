/*
 * Turns the findings of the check into the rows of the printed report or into a fixed-width text
 * table. Both functions walk the findings in the order received, so any sorting has to be done
 * before.
 */
#include "verification/relatorio_verificacao.h"

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

QString Registro(const Achado& a)
{
    return a.registro > 0 ? QString::number(a.registro) : u"-"_s;
}

} // namespace

QString TituloVerificacao()
{
    return u"RELATÓRIO DE VERIFICAÇÃO DA REMESSA"_s;
}

DadosRelatorioErros RelatorioDaVerificacao(const std::vector<Achado>& achados, DadosRelatorioErros cabecalho)
{
    // Title and rows are replaced; the remaining header data passes through as received.
    cabecalho.titulo = TituloVerificacao();
    cabecalho.linhas.clear();
    for (const Achado& a : achados) {
        LinhaErro l;
        l.TIPO = a.arquivo;
        l.ID = a.chave;
        // The section already names the file: a finding about the whole file needs no prefix.
        QString onde;
        // Record 3 with key "num 5" reads "Registro 3 (num 5): " before the problem.
        if (a.registro > 0)
            onde = u"Registro %1"_s.arg(a.registro) + (a.chave.isEmpty() ? QString() : u" ("_s + a.chave + u")"_s);
        else
            onde = a.chave;
        l.ERRO = onde.isEmpty() ? a.problema : onde + u": "_s + a.problema;
        l.SOLUCAO = a.solucao;
        cabecalho.linhas.push_back(std::move(l));
    }
    return cabecalho;
}

QString TabelaDeAchados(const std::vector<Achado>& achados)
{
    constexpr int kArquivo = 28, kRegistro = 8, kChave = 40;
    // Pads to n - 1 and then adds a space. leftJustified does not cut longer text, so an overlong
    // key shifts the line but stays separated from the next column.
    const auto coluna = [](const QString& t, int n) { return t.leftJustified(n - 1, u' ') + u' '; };
    QString texto = coluna(u"ARQUIVO"_s, kArquivo) + coluna(u"REGISTRO"_s, kRegistro + 1) + coluna(u"CHAVE"_s, kChave)
        + u"PROBLEMA / SOLUÇÃO\n"_s;
    // Must equal the three column widths together, 28 + 9 + 40 = 77, to place the solution under
    // the problem.
    const QString recuo(kArquivo + kRegistro + 1 + kChave, u' ');
    for (const Achado& a : achados) {
        texto += coluna(a.arquivo, kArquivo) + coluna(Registro(a), kRegistro + 1) + coluna(a.chave, kChave) + a.problema + u'\n';
        texto += recuo + u"Solução: "_s + a.solucao + u'\n';
    }
    return texto;
}

} // namespace tcero
