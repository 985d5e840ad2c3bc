/*
 * Checks a submission folder against the layouts, across its own files and against the database,
 * and returns findings sorted by file and record. Executar reads each file once; a record goes
 * through VerificarRegistro for its form and then Acumular, which keeps sums and references
 * instead of the record. The rules that compare totals run after the last file. References are
 * judged while reading, so Empenhos and the two Rol files must come before the files that point at
 * them. Repeated problems share one finding, whose count is added before sorting because it is
 * located by position.
 */
#include "verification/verificacao.h"

#include "files/arquivos.h"
#include "verification/remessa.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// These names must match the tipo of the file definitions: Acumular chooses the rules by comparing
// them, and FArquivos is looked up with them. A name that differs would leave its file out of the
// rules across files.
const QString kBalancete = u"BalanceteVerificacao"_s;
const QString kLancamentos = u"LancContabil"_s;
const QString kEmpenhos = u"Empenhos"_s;
const QString kEstornoEmpenho = u"EstornoEmpenho"_s;
const QString kLiquidacao = u"Liquidacao"_s;
const QString kEstornoLiquidacao = u"EstornoLiquidacao"_s;
const QString kPagamento = u"PgtoDoEmpenho"_s;
const QString kEstornoPagamento = u"EstornoPgtoDoEmpenho"_s;
const QString kRolContratos = u"RolContratos"_s;
const QString kAcompContratos = u"AcompanhamentoContratos"_s;
const QString kRolObras = u"RolObras"_s;
const QString kAcompObras = u"AcompanhamentoObras"_s;

const QString kRefazer = u"Corrija o dado na origem e gere o arquivo de novo; não altere os arquivos da remessa fora do programa."_s;

// Accepts just '0' to '9', whereas QChar::isDigit would also take digits of other scripts. An
// empty text passes, so callers test the length as well.
bool SoDigitos(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// A date of the files: "yyyy-mm-dd" that exists.
std::optional<QDate> DataDoArquivo(const QString& t)
{
    // The length test comes first because t[4] and t[7] are read right after it. Testing the
    // digits separately matters too, since toInt alone would accept a sign or spaces.
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-' || !SoDigitos(QStringView(t).left(4)) || !SoDigitos(QStringView(t).mid(5, 2))
        || !SoDigitos(QStringView(t).mid(8, 2)))
        return std::nullopt;
    // QDate settles whether the day exists: "2023-02-29" has the right shape but gives an invalid
    // date, hence nullopt.
    const QDate d(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    return d.isValid() ? std::optional(d) : std::nullopt;
}

/// An amount of the files: optional "-", digits, "." and two decimals.
bool ValorValido(const QString& t)
{
    // Static, so the pattern is compiled once and not for each amount of the files. "1234.5" and
    // "1,234.56" do not match.
    static const QRegularExpression valor(u"^-?[0-9]+\\.[0-9]{2}$"_s);
    return valor.match(t).hasMatch();
}

/// The amount of a field, zero when it is not an amount (the layout check reports that).
Moeda Valor(const RegistroLido& r, const QString& campo)
{
    const QString t = r.valor(campo);
    if (!ValorValido(t))
        return {};
    // The files write a decimal point and the text is handed to Moeda with a comma: "1234.56" goes
    // in as "1234,56".
    return Moeda::TentarDeTexto(QString(t).replace(u'.', u',')).value_or(Moeda());
}

QString Dinheiro(Moeda m)
{
    return m.TextoDuasCasas();
}

QString Competencia(int mes, int ano)
{
    // Month 3 of 2024 becomes "03/2024".
    return u"%1/%2"_s.arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
}

class Verificador {
public:
    // Keeps references to both arguments, so they must outlive the object.
    Verificador(const ParametrosVerificacao& p, const DadosDaBase& base) : P(p), Base(base)
    {
        // First and last day of the month, both inclusive. Going one month ahead and one day back
        // handles months of any length, December included.
        Inicio = QDate(p.ano, p.mes, 1);
        Fim = Inicio.addMonths(1).addDays(-1);
    }

    // Runs once per object: the sums stay in the members and the findings are moved out at the
    // end.
    std::vector<Achado> Executar()
    {
        // One pass over each file, in the folder's order, without keeping its records: each
        // record is checked as it is read and leaves what the rules across files need.
        for (const DefinicaoArquivo& d : FTipos) {
            // The size before insertion is the file's rank: 0 for the first, 1 for the next. The
            // final sort uses it.
            FOrdem.insert(d.tipo + u".xml"_s, static_cast<int>(FOrdem.size()));
            ArquivoLido& a = FArquivos[d.tipo];
            // The callback uses this object while the file is still being read, and the result is
            // assigned to it only after LerArquivoRemessa returns. Without the name set here,
            // findings on records would carry an empty file name. The other fields are still at
            // their defaults inside the callback.
            a.nome = d.tipo + u".xml"_s;
            a = LerArquivoRemessa(P.pasta, d.tipo, [&](const RegistroLido& r) {
                const QString chave = Chave(d, r);
                VerificarRegistro(d, a, r, chave);
                Acumular(d, a, r, chave);
            });
            // Needs the finished result, since presence, XML errors and MesAnoMovimento are known
            // only after the assignment above.
            VerificarArquivo(d, a);
        }
        VerificarBalancete();
        VerificarLancamentos();
        VerificarLancamentosContraBalancete();
        VerificarExecucaoOrcamentaria();
        // Has to come before the sort: FIndiceGrupo holds positions in FAchados, and sorting would
        // make them point at other findings.
        FecharAgrupados();
        // Findings about a whole file have record 0 and so come first within it. The stable sort
        // keeps findings on the same record in the order they were made.
        std::stable_sort(FAchados.begin(), FAchados.end(), [this](const Achado& a, const Achado& b) {
            const int oa = FOrdem.value(a.arquivo), ob = FOrdem.value(b.arquivo);
            return oa != ob ? oa < ob : a.registro < b.registro;
        });
        return std::move(FAchados);
    }

private:
    // ---- what the rules across files keep ----------------------------------------------------

    /// A record named in a finding made after the files were read: its number and key.
    struct Lugar {
        // 0 means no record was seen, as records are numbered from 1.
        int numero = 0;
        QString chave;
    };
    // Sums of the analytic accounts of one CNPJ; saldo adds the signed final balances.
    struct TotaisBalancete {
        Moeda debito, credito, saldo;
    };
    // One account of one entity as each of the two accounting files shows it, filled by
    // AcumularBalancete and AcumularLancamento and compared at the end.
    struct Conta {
        DebitoCredito balancete, lancamentos;
        int noBalancete = 0;   // first record of the account in each file
        int noDiario = 0;
    };
    struct Lancamento {
        DebitoCredito soma;
        int primeiro = 0;
    };
    // The stages of one commitment. During reading they hold the month's amounts;
    // VerificarExecucaoOrcamentaria then adds the earlier ones. A payment reversal keeps no place
    // because it lowers the payments and cannot cause an excess.
    struct Estagios {
        Moeda empenhado, estornado, liquidado, liquidacaoEstornada, pago, pagamentoEstornado;
        bool noArquivoDeEmpenhos = false;
        Lugar ultimaLiquidacao, ultimoEstornoEmpenho, ultimoPagamento, ultimoEstornoLiquidacao;
    };

    // ---- findings ----------------------------------------------------------------------------

    void Registrar(const ArquivoLido& a, const RegistroLido* r, const QString& chave, const QString& problema, const QString& solucao)
    {
        // A null record stands for the file as a whole and is stored as number 0.
        RegistrarNoRegistro(a, r ? r->numero : 0, chave, problema, solucao);
    }

    void RegistrarNoRegistro(const ArquivoLido& a, int numero, const QString& chave, const QString& problema, const QString& solucao)
    {
        FAchados.push_back({a.nome, numero, chave, problema, solucao});
    }

    /// The same problem on many records (a whole file of a foreign CNPJ, a field wrong in every
    /// record) is one finding: the first record, and how many more have it.
    void RegistrarAgrupado(const QString& grupo, const ArquivoLido& a, const RegistroLido& r, const QString& chave, const QString& problema,
                           const QString& solucao)
    {
        // The file name is part of the key, so the same problem in two files gives two findings.
        // The control character keeps name and group from running into each other.
        const QString k = a.nome + u'\x1f' + grupo;
        if (auto it = FGrupos.find(k); it != FGrupos.end()) {
            // Counts the records after the first one, which already has the finding.
            ++it.value();
            return;
        }
        FGrupos.insert(k, 0);
        // The current size is the position the finding will take, so this line must stay ahead of
        // Registrar, which appends it.
        FIndiceGrupo.insert(k, FAchados.size());
        Registrar(a, &r, chave, problema, solucao);
    }

    // With five affected records the counter stands at 4 and the text says 4 more. A problem met
    // once keeps its text unchanged.
    void FecharAgrupados()
    {
        for (auto it = FGrupos.cbegin(); it != FGrupos.cend(); ++it)
            if (it.value() > 0)
                FAchados[FIndiceGrupo.value(it.key())].problema +=
                    u" O mesmo ocorre em mais %1 registro(s) deste arquivo."_s.arg(it.value());
    }

    /// "num 2024000000000123 emp ..." from the layout's key elements.
    static QString Chave(const DefinicaoArquivo& d, const RegistroLido& r)
    {
        QStringList partes;
        for (const QString& c : d.layout.chave)
            partes << c + u' ' + r.valor(c);
        return partes.join(u' ');
    }

    // ---- one file: presence, bytes, XML, month, entities, layout, dates --------------------------

    void VerificarArquivo(const DefinicaoArquivo& d, const ArquivoLido& a)
    {
        const QString competencia = Competencia(P.mes, P.ano);
        // Leaves at once because a missing file also has a wrong header and no MesAnoMovimento by
        // default; going on would report those two as well.
        if (!a.existe) {
            Registrar(a, nullptr, {}, u"Arquivo %1 não encontrado na pasta da remessa de %2."_s.arg(a.nome, competencia),
                      u"Gere o arquivo %1 do mês (Gerar Arquivos, com \"%2\" marcado) na mesma pasta dos demais e verifique de novo."_s
                          .arg(a.nome, d.tipo));
            return;
        }
        if (!a.cabecalhoCorreto)
            Registrar(a, nullptr, {},
                      u"O arquivo não começa com os bytes de um arquivo da remessa (marca UTF-8, declaração XML, quebra de linha e <Raiz>)."_s,
                      u"Gere o arquivo de novo pelo programa; não o abra e grave em outro editor."_s);
        if (!a.erroXml.isEmpty())
            Registrar(a, nullptr, {},
                      u"XML malformado ou incompleto na linha %1 (%2): o tribunal recusa o arquivo inteiro."_s.arg(a.linhaErroXml).arg(a.erroXml),
                      u"Gere o arquivo de novo: um arquivo cortado (disco cheio, cópia interrompida) ou alterado fora do programa não é aceito."_s);
        // The field carries the month's last day, so March 2024 must read "2024-03-31". The
        // comparison is on the exact text.
        const QString esperado = Fim.toString(u"yyyy-MM-dd"_s);
        if (!a.temMesAno)
            Registrar(a, nullptr, {}, u"Falta o elemento MesAnoMovimento logo após <Raiz>."_s, u"Gere o arquivo de novo pelo programa."_s);
        else if (a.mesAno != esperado)
            Registrar(a, nullptr, u"MesAnoMovimento"_s,
                      u"MesAnoMovimento é \"%1\"; para a remessa de %2 deve ser %3 (último dia do mês)."_s.arg(a.mesAno, competencia, esperado),
                      u"Os arquivos da pasta são de outro mês: gere a remessa de %1 de novo nesta pasta, ou verifique a pasta do mês certo."_s
                          .arg(competencia));
    }

    void VerificarRegistro(const DefinicaoArquivo& d, const ArquivoLido& a, const RegistroLido& r, const QString& chave)
    {
        // A different element name makes the field checks pointless, so they are skipped. The
        // return ends just this function; Executar still passes the record to Acumular.
        if (r.elemento != d.elemento) {
            RegistrarAgrupado(u"elemento"_s, a, r, chave,
                              u"Registro <%1> onde o layout pede <%2>."_s.arg(r.elemento, d.elemento), kRefazer);
            return;
        }
        if (r.aninhado)
            RegistrarAgrupado(u"aninhado"_s, a, r, chave, u"Registro com elementos dentro de um campo; o layout só tem campos simples."_s,
                              kRefazer);
        // An absent cnpj and an empty one are told apart: tem() lets records without the element
        // through, while an empty text is looked up and reported. The CNPJ is part of the group,
        // so each foreign CNPJ gets its own finding per file.
        const QString cnpj = r.valor(u"cnpj"_s);
        if (r.tem(u"cnpj"_s) && !Base.cnpjs.contains(cnpj))
            RegistrarAgrupado(u"cnpj:"_s + cnpj, a, r, chave,
                              u"CNPJ %1 não é de uma entidade do Código TCE RO da remessa."_s.arg(cnpj.isEmpty() ? u"(vazio)"_s : cnpj),
                              u"Confira o CNPJ (CGC) da entidade em TABEMPRESA e o seu Código TCE RO (Configurações >> Entidades); "
                              "gere a remessa de novo só com as entidades do código."_s);
        VerificarLayout(d, a, r, chave);
    }

    // Walks layout and record side by side, n over the layout and i over the children. A match
    // advances both; an absent optional field advances n alone. For a layout A, B (optional), C
    // and a record A, C, the walk skips B and matches C with the second child.
    void VerificarLayout(const DefinicaoArquivo& d, const ArquivoLido& a, const RegistroLido& r, const QString& chave)
    {
        std::size_t i = 0;
        for (std::size_t n = 0; n < d.layout.campos.size(); ++n) {
            const CampoLayout& c = d.layout.campos[n];
            if (i < r.quantidade() && r.nome(i) == c.nome) {
                VerificarForma(a, r, chave, c, r.texto(i));
                ++i;
                continue;
            }
            if (c.opcional)
                continue;
            // n + 1 is the place in the layout counted from 1, which can differ from the place in
            // the record when optional fields are absent. The return avoids a chain of follow-up
            // findings, since after one gap the later fields would no longer line up.
            RegistrarAgrupado(u"ordem:"_s + c.nome, a, r, chave,
                              u"Falta o elemento <%1> na posição %2 do registro (ausente ou fora da ordem do layout)."_s.arg(c.nome).arg(n + 1),
                              kRefazer);
            return;
        }
        // The layout is used up but children remain: an unknown, repeated or misplaced element.
        // Just the first of them is named.
        if (i < r.quantidade())
            RegistrarAgrupado(u"sobra:"_s + r.nome(i), a, r, chave,
                              u"Elemento <%1> não previsto no layout nessa posição."_s.arg(r.nome(i)), kRefazer);
    }

    void VerificarForma(const ArquivoLido& a, const RegistroLido& r, const QString& chave, const CampoLayout& c, const QString& v)
    {
        // Grouped by field name, not by value: a field wrong in many records gives one finding
        // that quotes the first wrong value.
        const auto errado = [&](const QString& como) {
            RegistrarAgrupado(u"forma:"_s + c.nome, a, r, chave, u"<%1> = \"%2\": %3"_s.arg(c.nome, v, como), kRefazer);
        };
        switch (c.forma) {
        case FormaCampo::Texto:
            return;
        case FormaCampo::Cnpj:
        case FormaCampo::Digitos:
            // Both tests are needed: the length rejects the empty text that SoDigitos lets
            // through, and SoDigitos rejects letters or punctuation of the right length.
            if (v.size() != c.largura || !SoDigitos(v))
                errado(u"deve ter exatamente %1 dígitos."_s.arg(c.largura));
            return;
        case FormaCampo::DataOuVazia:
            if (v.isEmpty())
                return;
            // A date that is filled in obeys the same rules as a mandatory one.
            [[fallthrough]];
        case FormaCampo::Data:
            // The period is examined only for a date that exists, so a malformed date yields one
            // finding and not two.
            if (const auto data = DataDoArquivo(v); !data)
                errado(u"não é uma data existente no formato AAAA-MM-DD."_s);
            else
                VerificarPeriodo(a, r, chave, c, *data);
            return;
        case FormaCampo::Valor:
            if (!ValorValido(v))
                errado(u"deve ser um valor com ponto e duas casas decimais (ex.: 1234.56)."_s);
            return;
        case FormaCampo::Codigo:
            // The comparison is exact, including case and leading zeros.
            if (!c.valores.contains(v))
                errado(u"fora da lista do layout (%1)."_s.arg(c.valores.join(u", "_s)));
            return;
        }
    }

    // Compares a valid date with the period its layout field allows; both ends of the month count
    // as inside.
    void VerificarPeriodo(const ArquivoLido& a, const RegistroLido& r, const QString& chave, const CampoLayout& c, QDate data)
    {
        bool dentro = true;
        switch (c.periodo) {
        case PeriodoData::Nenhum:
            return;
        case PeriodoData::Mes:
            dentro = data >= Inicio && data <= Fim;
            break;
        case PeriodoData::AteFimDoMes:
            dentro = data <= Fim;
            break;
        case PeriodoData::MesOuAnterioresEmJaneiro:
            // In January any earlier date is accepted: with January 2024, 2023-12-15 passes. With
            // March 2024, 2024-02-28 does not.
            dentro = data <= Fim && (P.mes == 1 || data >= Inicio);
            break;
        }
        if (!dentro)
            RegistrarAgrupado(u"periodo:"_s + c.nome, a, r, chave,
                              u"<%1> = %2 fora do mês de referência %3."_s.arg(c.nome, data.toString(u"yyyy-MM-dd"_s),
                                                                               Competencia(P.mes, P.ano)),
                              u"Confira a data do registro na base: a remessa de %1 só leva registros do mês. Gere a remessa do mês "
                              "certo, ou corrija a data e gere de novo."_s.arg(Competencia(P.mes, P.ano)));
    }

    // ---- trial balance -----------------------------------------------------------------------

    /// The file's nine characters are the court's first seven levels (1.1.1.1.1.2.2 digits); the
    /// deeper levels of the state chart fall into the code of their seventh-level ancestor, so
    /// the trial balance carries that code once per account of the subtree, first the ancestor
    /// (the run lists the codes in order), which holds the whole subtree's movement. A code counts
    /// as analytic when it is an analytic account's code and no analytic account's code lies under
    /// it at those seven levels.
    static QSet<QString> CodigosAgregadores(const QSet<QString>& analiticas)
    {
        // Number of characters up to the end of each of the first six levels. The seventh ends at
        // the ninth character, which is the code itself, so it is not listed.
        static constexpr int kFimDoNivel[] = {1, 2, 3, 4, 5, 7};
        QSet<QString> agregadores;
        for (const QString& cod : analiticas)
            for (const int fim : kFimDoNivel) {
                // Cuts the code at a level and fills with zeros up to its own length. "111110200"
                // cut at 5 gives "111110000", an ancestor; cut at 7 it gives itself back and is
                // skipped by the test below.
                const QString ancestral = cod.left(fim).leftJustified(cod.size(), u'0');
                if (ancestral != cod)
                    agregadores.insert(ancestral);
            }
        return agregadores;
    }

    // Both tests matter. If the chart has "111110200" and "111110000", the second is in the
    // analytic list but also an ancestor, and counting both would add the same movement twice.
    bool Analitica(const QString& cod) const { return Base.contasAnaliticas.contains(cod) && !FAgregadores.contains(cod); }

    /// True for the first trial-balance record of its CNPJ and code (the subtree's ancestor).
    bool PrimeiroDaConta(const RegistroLido& r)
    {
        // Asking changes the answer: the first call for a key records it and later calls return
        // false. Call it once per record.
        const QString chave = ChaveCnpj(r.valor(u"cnpj"_s), r.valor(u"cod"_s));
        if (FContasContadas.contains(chave))
            return false;
        FContasContadas.insert(chave);
        return true;
    }

    /// One trial-balance record: its own arithmetic, and the sums of the analytic accounts.
    void AcumularBalancete(const ArquivoLido& a, const RegistroLido& r)
    {
        const Moeda ini = Valor(r, u"saldoini"_s), cred = Valor(r, u"credito"_s), deb = Valor(r, u"debito"_s),
                    fim = Valor(r, u"saldofim"_s);
        const QString cod = r.valor(u"cod"_s);
        // Debits raise the signed balance and credits lower it: 100 + 50 - 30 must give 120. The
        // rule covers each record, including synthetic accounts and repeated codes, which the sums
        // below leave out.
        if (ini + deb - cred != fim)
            Registrar(a, &r, u"cod "_s + cod,
                      u"saldoini (%1) + debito (%2) - credito (%3) = %4, diferente de saldofim (%5)."_s.arg(
                          Dinheiro(ini), Dinheiro(deb), Dinheiro(cred), Dinheiro(ini + deb - cred), Dinheiro(fim)),
                      u"Gere o balancete do mês de novo (os saldos são recalculados do diário); persistindo, confira os lançamentos "
                      "da conta %1 no diário (CONDIA_TCE)."_s.arg(cod));
        // Analitica goes first so that other codes are not recorded as seen. Later records of a
        // code are left out because the first already holds the whole subtree's movement.
        if (!Analitica(cod) || !PrimeiroDaConta(r))
            return;
        const QString cnpj = r.valor(u"cnpj"_s);
        TotaisBalancete& t = FBalancetePorCnpj[cnpj];
        t.debito += deb;
        t.credito += cred;
        t.saldo += fim;
        // The same key as Base.ajusteLancamentos, which lets the later comparison find the
        // adjustment directly.
        Conta& c = FContas[ChaveCnpj(cnpj, cod)];
        c.balancete.debito += deb;
        c.balancete.credito += cred;
        if (!c.noBalancete)
            c.noBalancete = r.numero;
    }

    // Applies double entry per CNPJ: debits equal credits, and signed final balances cancel out,
    // as 120 and -120 do.
    void VerificarBalancete()
    {
        const ArquivoLido& a = FArquivos[kBalancete];
        for (const auto& [cnpj, t] : FBalancetePorCnpj) {
            if (t.debito != t.credito)
                Registrar(a, nullptr, u"cnpj "_s + cnpj,
                          u"Nas contas analíticas do CNPJ %1 os débitos do mês (%2) diferem dos créditos (%3)."_s.arg(
                              cnpj, Dinheiro(t.debito), Dinheiro(t.credito)),
                          u"Há lançamento sem contrapartida no diário do mês: confira os lançamentos desbalanceados (Lançamentos "
                          "Contábeis) e gere o balancete de novo."_s);
            // When each record's arithmetic holds and debits equal credits, a remainder here can
            // come only from the opening balances, which is why the advice starts with the opening
            // of the year.
            if (t.saldo != Moeda())
                Registrar(a, nullptr, u"cnpj "_s + cnpj,
                          u"Os saldos finais das contas analíticas do CNPJ %1 somam %2, e não zero."_s.arg(cnpj, Dinheiro(t.saldo)),
                          u"Confira a abertura do exercício e os lançamentos sem contrapartida; gere o balancete de novo."_s);
        }
    }

    // ---- accounting entries ------------------------------------------------------------------

    /// The debit side ("02") and credit side ("01") of an entries record.
    static DebitoCredito Lado(const RegistroLido& r)
    {
        // Puts the amount on one side and leaves the other at zero. Any other tipo gives zero on
        // both sides, so such a record does not change a sum.
        const QString tipo = r.valor(u"tipo"_s);
        const Moeda v = Valor(r, u"val"_s);
        if (tipo == u"02")
            return {v, {}};
        if (tipo == u"01")
            return {{}, v};
        return {};
    }

    /// One entries record: the sums of its entry number and of its account.
    void AcumularLancamento(const RegistroLido& r)
    {
        const DebitoCredito lado = Lado(r);
        // Entries are balanced by num alone; the CNPJ is not part of this key, unlike the account
        // sums below.
        Lancamento& l = FLancamentos[r.valor(u"num"_s)];
        l.soma.debito += lado.debito;
        l.soma.credito += lado.credito;
        if (!l.primeiro)
            l.primeiro = r.numero;
        const QString cod = r.valor(u"cod"_s);
        // Ancestor codes are left out here as they are in the trial balance sums, so both sides
        // cover the same accounts. A code missing from the chart is still summed and will meet an
        // empty trial balance side.
        if (FAgregadores.contains(cod))
            return;
        Conta& c = FContas[ChaveCnpj(r.valor(u"cnpj"_s), cod)];
        c.lancamentos.debito += lado.debito;
        c.lancamentos.credito += lado.credito;
        if (!c.noDiario)
            c.noDiario = r.numero;
    }

    // An entry is complete only once the file ends, because its records need not be together. The
    // finding goes on the first record of the entry.
    void VerificarLancamentos()
    {
        const ArquivoLido& a = FArquivos[kLancamentos];
        for (const auto& [num, l] : FLancamentos)
            if (l.soma.debito != l.soma.credito)
                RegistrarNoRegistro(a, l.primeiro, u"num "_s + num,
                                    u"Lançamento %1 com débitos (%2) diferentes dos créditos (%3)."_s.arg(num, Dinheiro(l.soma.debito),
                                                                                                        Dinheiro(l.soma.credito)),
                                    u"Confira as partidas do lançamento no diário (CONDIA_TCE, mesma data e evento) e gere os lançamentos "
                                    "de novo."_s);
    }

    void VerificarLancamentosContraBalancete()
    {
        const ArquivoLido& balancete = FArquivos[kBalancete];
        const ArquivoLido& lancamentos = FArquivos[kLancamentos];
        // With one file missing, each account with movement would look different. VerificarArquivo
        // has already reported the absence.
        if (!balancete.existe || !lancamentos.existe)
            return;
        for (const auto& [chave, c] : FContas) {
            // Without an adjustment this is zero on both sides. A debit of 200 dated 1 January
            // that the entries file takes is absent from the trial balance; the adjustment brings
            // 200, and 0 + 200 equals the entries side.
            const DebitoCredito ajuste = Base.ajusteLancamentos.value(chave);
            const Moeda debito = c.balancete.debito + ajuste.debito;
            const Moeda credito = c.balancete.credito + ajuste.credito;
            if (debito == c.lancamentos.debito && credito == c.lancamentos.credito)
                continue;
            // The key is "cnpj|cod": section 1 onwards is the code, and section 0 alone is the
            // CNPJ used in the message.
            const QString cod = chave.section(u'|', 1);
            // Points at the account's first trial balance record, or at its first entries record
            // when noBalancete is 0 because the account was not summed there.
            RegistrarNoRegistro(c.noBalancete ? balancete : lancamentos, c.noBalancete ? c.noBalancete : c.noDiario, u"cod "_s + cod,
                                u"Movimento da conta %1 (CNPJ %2) no balancete, nos mesmos tipos de lançamento do arquivo de lançamentos: "
                                "débitos %3 e créditos %4; nos lançamentos contábeis do mês: débitos %5 e créditos %6."_s.arg(
                                    cod, chave.section(u'|', 0, 0), Dinheiro(debito), Dinheiro(credito), Dinheiro(c.lancamentos.debito),
                                    Dinheiro(c.lancamentos.credito)),
                                u"Os dois arquivos devem sair da mesma geração: gere o balancete e os lançamentos do mês juntos, na mesma "
                                "pasta; persistindo, confira os lançamentos da conta no diário (CONDIA_TCE)."_s);
        }
    }

    // ---- budget execution --------------------------------------------------------------------

    static QString ChaveEmpenho(const RegistroLido& r, const QString& campo)
    {
        // Empenhos names itself in num and the other budget files refer to it in emp. Both give
        // the key of Base.empenhos, so file and database amounts meet.
        return ChaveCnpj(r.valor(u"cnpj"_s), r.valor(campo));
    }

    /// One record of the budget files. Empenhos comes first in the folder's order, so by the time a
    /// liquidation, payment or reversal is read the month's commitments are all known: each must
    /// point at one of them or at one of the database.
    void AcumularExecucao(const DefinicaoArquivo& d, const ArquivoLido& a, const RegistroLido& r, const QString& chave)
    {
        const QString& tipo = d.tipo;
        if (tipo == kEmpenhos) {
            Estagios& e = FEstagios[ChaveEmpenho(r, u"num"_s)];
            e.empenhado += Valor(r, u"val"_s);
            // Set even when the value is zero; it tells the later rules that the month's
            // commitment value came from the file.
            e.noArquivoDeEmpenhos = true;
            return;
        }
        const QString k = ChaveEmpenho(r, u"emp"_s);
        // Creates the entry even for a commitment nobody knows. VerificarExecucaoOrcamentaria
        // recognises and skips those.
        Estagios& e = FEstagios[k];
        const Moeda v = Valor(r, u"val"_s);
        if (tipo == kEstornoEmpenho) {
            e.estornado += v;
            // Each record overwrites the place, so the last of the month remains and
            // RegistrarExcesso can name it. The same holds for the branches below.
            e.ultimoEstornoEmpenho = {r.numero, chave};
        } else if (tipo == kLiquidacao) {
            e.liquidado += v;
            e.ultimaLiquidacao = {r.numero, chave};
        } else if (tipo == kEstornoLiquidacao) {
            e.liquidacaoEstornada += v;
            e.ultimoEstornoLiquidacao = {r.numero, chave};
        } else if (tipo == kPagamento) {
            e.pago += v;
            e.ultimoPagamento = {r.numero, chave};
        } else {
            e.pagamentoEstornado += v;
        }
        // Relies on Empenhos having been read already; in another order, valid references to
        // commitments of the month would be reported.
        if (e.noArquivoDeEmpenhos || Base.empenhos.contains(k))
            return;
        // Built on first use and then shared by later calls; the keys are the file kinds that can
        // reach this point.
        static const QHash<QString, QString> oQue{{kEstornoEmpenho, u"O estorno de empenho"_s},
                                                  {kLiquidacao, u"A liquidação"_s},
                                                  {kEstornoLiquidacao, u"O estorno de liquidação"_s},
                                                  {kPagamento, u"O pagamento"_s},
                                                  {kEstornoPagamento, u"O estorno de pagamento"_s}};
        Registrar(a, &r, chave,
                  u"%1 aponta para o empenho %2, que não está em Empenhos.xml nem na base."_s.arg(oQue.value(tipo), r.valor(u"emp"_s)),
                  u"Confira na base o empenho de origem (DESPES.PKEMPA / PKEMP) e a entidade do empenho; gere o arquivo de novo."_s);
    }

    void VerificarExecucaoOrcamentaria()
    {
        // Takes the entries by reference and adds the earlier amounts into them, so a second run
        // would count those twice.
        for (auto& [k, e] : FEstagios) {
            const auto base = Base.empenhos.constFind(k);
            if (!e.noArquivoDeEmpenhos && base == Base.empenhos.cend())
                continue; // reported as it was read
            if (base != Base.empenhos.cend()) {
                const EmpenhoNaBase& b = *base;
                // The month's value comes from the file when the commitment is there, otherwise
                // from the database. A commitment of 1000 present in both counts as 1000, not
                // 2000. In January empenhadoAntes is zero and the file carries the earlier
                // commitments too.
                e.empenhado += b.empenhadoAntes + (e.noArquivoDeEmpenhos ? Moeda() : b.empenhadoNoMes);
                e.estornado += b.estornadoAntes;
                e.liquidado += b.liquidadoAntes;
                e.liquidacaoEstornada += b.liquidacaoEstornadaAntes;
                e.pago += b.pagoAntes;
                e.pagamentoEstornado += b.pagamentoEstornadoAntes;
            }
            const QString emp = k.section(u'|', 1);
            // Each stage is compared net of its reversals. A commitment of 1000 with 200 reversed
            // leaves 800; liquidations of 900 with 50 reversed leave 850, and 850 > 800 is
            // reported. Equal amounts are accepted.
            const Moeda empenhoLiquido = e.empenhado - e.estornado;
            const Moeda liquidacaoLiquida = e.liquidado - e.liquidacaoEstornada;
            const Moeda pagamentoLiquido = e.pago - e.pagamentoEstornado;
            if (liquidacaoLiquida > empenhoLiquido)
                RegistrarExcesso({kLiquidacao, e.ultimaLiquidacao}, {kEstornoEmpenho, e.ultimoEstornoEmpenho},
                                 u"Liquidações do empenho %1 até o fim do mês (%2, já descontados os estornos) acima do valor "
                                 "empenhado líquido de estornos (%3)."_s.arg(emp, Dinheiro(liquidacaoLiquida), Dinheiro(empenhoLiquido)),
                                 u"Confira o valor do empenho, seus estornos e as liquidações na execução da despesa; um estorno de "
                                 "empenho não pode deixar o empenho abaixo do que já foi liquidado."_s);
            // Tested apart from the rule above, so one commitment can get both findings. Payments
            // are measured against liquidations and not against the commitment.
            if (pagamentoLiquido > liquidacaoLiquida)
                RegistrarExcesso({kPagamento, e.ultimoPagamento}, {kEstornoLiquidacao, e.ultimoEstornoLiquidacao},
                                 u"Pagamentos do empenho %1 até o fim do mês (%2, já descontados os estornos) acima das liquidações "
                                 "líquidas de estornos (%3)."_s.arg(emp, Dinheiro(pagamentoLiquido), Dinheiro(liquidacaoLiquida)),
                                 u"Confira as parcelas pagas e as liquidações do empenho; só se paga o que foi liquidado."_s);
        }
    }

    /// A stage above the one before it is named on the last record of the month that raised it
    /// (a liquidation or payment), or else on the reversal of the stage before that lowered it.
    void RegistrarExcesso(const std::pair<QString, Lugar>& acima, const std::pair<QString, Lugar>& reducao, const QString& problema,
                          const QString& solucao)
    {
        // When both numbers are 0, no record of the month raised the upper stage or lowered the
        // one below it; there is nothing to point at and no finding is made.
        const auto& [tipo, lugar] = acima.second.numero != 0 ? acima : reducao;
        if (lugar.numero != 0)
            RegistrarNoRegistro(FArquivos[tipo], lugar.numero, lugar.chave, problema, solucao);
    }

    // ---- contracts and works -----------------------------------------------------------------

    /// The "Rol" file comes before its follow-up file in the folder's order: its contracts are
    /// known when an amendment or a measurement is read.
    void AcumularContratosEObras(const DefinicaoArquivo& d, const ArquivoLido& a, const RegistroLido& r, const QString& chave)
    {
        const QString& tipo = d.tipo;
        const QString k = ChaveCnpj(r.valor(u"cnpj"_s), r.valor(u"contrato"_s));
        if (tipo == kRolContratos || tipo == kRolObras) {
            // Kept per Rol file, so a contract listed in RolContratos does not satisfy a
            // measurement, nor a work an amendment.
            FNoRol[tipo].insert(k);
            return;
        }
        // Acumular lets four kinds in and the two Rol kinds have left above, so whatever is not
        // kAcompContratos is the follow-up of works.
        const bool contratos = tipo == kAcompContratos;
        const QString rol = contratos ? kRolContratos : kRolObras;
        // The database is the second source because an amendment or measurement may belong to a
        // contract or work that this folder's Rol file does not list.
        if (FNoRol[rol].contains(k) || (contratos ? Base.contratos : Base.obras).contains(k))
            return;
        // An empty number is shown as "(vazio)" so the message does not have a gap where the
        // contract should be.
        const QString contrato = r.valor(u"contrato"_s).isEmpty() ? u"(vazio)"_s : r.valor(u"contrato"_s);
        if (contratos)
            Registrar(a, &r, chave, u"O aditivo se refere ao contrato %1, que não está em %2 nem na base."_s.arg(contrato, rol + u".xml"_s),
                      u"Confira o número do contrato no TCE-RO (CONTRATOS.SACOP, aba Complementos) do contrato do aditivo."_s);
        else
            Registrar(a, &r, chave,
                      u"A medição se refere à obra do contrato %1, que não está em %2 nem na base."_s.arg(contrato, rol + u".xml"_s),
                      u"Confira o vínculo da obra com o contrato (Cadastro de Obras) e o número do contrato no TCE-RO."_s);
    }

    /// What the rules across files take from one record, as it is read.
    void Acumular(const DefinicaoArquivo& d, const ArquivoLido& a, const RegistroLido& r, const QString& chave)
    {
        // Chooses the rules by file kind. Kinds not named here leave nothing behind and get just
        // the checks of their own file.
        const QString& tipo = d.tipo;
        if (tipo == kBalancete)
            AcumularBalancete(a, r);
        else if (tipo == kLancamentos)
            AcumularLancamento(r);
        else if (tipo == kEmpenhos || tipo == kEstornoEmpenho || tipo == kLiquidacao || tipo == kEstornoLiquidacao || tipo == kPagamento
                 || tipo == kEstornoPagamento)
            AcumularExecucao(d, a, r, chave);
        else if (tipo == kRolContratos || tipo == kAcompContratos || tipo == kRolObras || tipo == kAcompObras)
            AcumularContratosEObras(d, a, r, chave);
    }

    // ---- state -------------------------------------------------------------------------------

    const ParametrosVerificacao& P;
    const DadosDaBase& Base;
    QDate Inicio, Fim;
    const std::vector<DefinicaoArquivo>& FTipos = TiposDaRemessa();
    // Computed from Base in its initialiser, so it must stay declared after it. It is ready before
    // the first record, which Analitica and AcumularLancamento need.
    const QSet<QString> FAgregadores = CodigosAgregadores(Base.contasAnaliticas);
    std::map<QString, ArquivoLido> FArquivos; // references stay valid while it grows
    QHash<QString, int> FOrdem;
    // Grows during the run, so other members refer to a finding by its index and not by pointer,
    // which a reallocation would invalidate.
    std::vector<Achado> FAchados;
    QHash<QString, int> FGrupos;
    QHash<QString, std::size_t> FIndiceGrupo;
    QSet<QString> FContasContadas;
    // These are ordered maps, so the rules that walk them make findings in key order and the
    // report comes out the same on each run, which a QHash would not ensure.
    std::map<QString, TotaisBalancete> FBalancetePorCnpj;
    std::map<QString, Conta> FContas;
    std::map<QString, Lancamento> FLancamentos;
    std::map<QString, Estagios> FEstagios;
    // Outer key: the kind of the Rol file. Inner values: "cnpj|contract" keys read from it.
    QHash<QString, QSet<QString>> FNoRol;
};

} // namespace

const std::vector<DefinicaoArquivo>& TiposDaRemessa()
{
    return ArquivosDaRemessa();
}

// The Verificador lives for this one call, so holding references to p and base is enough.
std::vector<Achado> VerificarRemessa(const ParametrosVerificacao& p, const DadosDaBase& base)
{
    return Verificador(p, base).Executar();
}

// Finds the month of a folder from the first file, in submission order, whose MesAnoMovimento is a
// valid date: "2024-03-31" gives {3, 2024}. A missing file or bad text leaves no date and the
// search goes on to the next file.
std::pair<int, int> MesDaRemessa(const QString& pasta)
{
    for (const DefinicaoArquivo& d : TiposDaRemessa()) {
        // Without a callback the records are read and dropped, but the file is still gone through
        // to its end or its first XML error.
        const ArquivoLido a = LerArquivoRemessa(pasta, d.tipo);
        if (const auto data = DataDoArquivo(a.mesAno))
            return {data->month(), data->year()};
    }
    // Month 0 does not exist, so callers can tell this result from a real month and must test for
    // it before using the pair as a date.
    return {0, 0};
}

} // namespace tcero
