/*
 * Compares two submission folders file by file and turns the result into report rows.
 * CompararRemessas checks the folders and calls CompararArquivo per file kind, which streams the
 * before file and then the after file into one of two matchers: by key when the kind has
 * identifying elements, by content for accounting entries. The matchers keep the before side in a
 * hash, remove what the after side matches and write differences straight into the
 * ComparacaoArquivo they hold by reference. That order is fixed: the before side must be complete
 * before the first after record arrives, and Concluir must run last. RelatorioDaComparacao then
 * only formats the finished results.
 */
#include "verification/comparacao.h"

#include "errors/TceroError.h"
#include "files/accounting/lanc_contabil.h"
#include "files/arquivos.h"
#include "generator/TdmGerador.h"
#include "verification/remessa.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>

#include <algorithm>
#include <deque>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// A record is kept as its children's names and texts in one string: name, kSepNome, text,
// kSepCampo, ... — a record of the "before" side costs little more than its texts.
constexpr QChar kSepNome = QChar(0x1E);
// Ends every field, so Expandir can cut the string back into name and text pairs.
constexpr QChar kSepCampo = QChar(0x1F);
// Joins the lines of one accounting entry, each already a Compactar string; it has to differ from
// the other two separators, or Linhas would cut inside a line.
constexpr QChar kSepLinha = QChar(0x1D);

using Campos = std::vector<std::pair<QString, QString>>;

/// The record's children as one string; those in `fora` (numbers each run assigns anew) left out.
QString Compactar(const RegistroLido& r, const QStringList& fora)
{
    QString s;
    // Leaves 16 characters per field for the name and two separators; longer names only make the
    // string grow.
    s.reserve(r.textos.size() + 16 * int(r.quantidade()));
    for (std::size_t i = 0; i < r.quantidade(); ++i) {
        // Left out here, the field disappears from the equality test and from the listed
        // differences alike, since both work on this string.
        if (fora.contains(r.nome(i)))
            continue;
        s += r.nome(i);
        s += kSepNome;
        // The texts of all fields sit in one string, and each field is only a start and a length
        // in it.
        s += QStringView(r.textos).sliced(r.campos[i].inicio, r.campos[i].tamanho);
        s += kSepCampo;
    }
    return s;
}

// Inverse of Compactar. A field with empty text still comes back, because its part holds the name
// and kSepNome; only the empty piece after the last kSepCampo is skipped. An empty string gives no
// fields.
Campos Expandir(const QString& compacto)
{
    Campos campos;
    for (const QStringView c : QStringView(compacto).split(kSepCampo, Qt::SkipEmptyParts)) {
        const qsizetype sep = c.indexOf(kSepNome);
        campos.emplace_back(c.left(sep).toString(), c.sliced(sep + 1).toString());
    }
    return campos;
}

// First field with that name, or an empty string when there is none. An absent field and an empty
// one look the same here, so Diferencas asks separately whether the name exists.
QString ValorDe(const Campos& campos, const QString& nome)
{
    for (const auto& [n, v] : campos)
        if (n == nome)
            return v;
    return {};
}

/// The fields that differ, in the order of the record after (then those only before).
std::vector<CampoAlterado> Diferencas(const Campos& antes, const Campos& depois, const QString& sufixo = {})
{
    std::vector<CampoAlterado> d;
    auto tem = [](const Campos& cs, const QString& nome) {
        return std::any_of(cs.begin(), cs.end(), [&](const auto& c) { return c.first == nome; });
    };
    // The presence test catches a field that is new but empty: both texts are "" and compare
    // equal, yet it is reported as "(ausente)" against "".
    for (const auto& [nome, valor] : depois)
        if (const QString a = ValorDe(antes, nome); a != valor || !tem(antes, nome))
            d.push_back({nome + sufixo, tem(antes, nome) ? a : u"(ausente)"_s, valor});
    // Fields present on both sides were handled above, so only the ones missing afterwards are
    // added here.
    for (const auto& [nome, valor] : antes)
        if (!tem(depois, nome))
            d.push_back({nome + sufixo, valor, u"(ausente)"_s});
    return d;
}

/// An amount as the files write it ("-12.34") in cents; nothing for another text.
std::optional<qint64> Centavos(QStringView t)
{
    // The sign is taken off first and put back at the end: in "-0.50" the integer part alone would
    // read as 0 and lose it.
    t = t.trimmed();
    const bool negativo = t.startsWith(u'-');
    if (negativo)
        t = t.sliced(1);
    const qsizetype ponto = t.indexOf(u'.');
    const QStringView inteiro = ponto < 0 ? t : t.left(ponto);
    QStringView decimais = ponto < 0 ? QStringView() : t.sliced(ponto + 1);
    // Requires an integer part and at most two decimals: "7" gives 700, while ".5" and "1.234"
    // give nothing.
    if (inteiro.isEmpty() || decimais.size() > 2)
        return std::nullopt;
    bool ok = true;
    const qint64 i = inteiro.toLongLong(&ok);
    // A second minus sign, as in "--5", ends up here as a negative number and is rejected.
    if (!ok || i < 0)
        return std::nullopt;
    qint64 c = 0;
    if (!decimais.isEmpty()) {
        c = decimais.toLongLong(&ok);
        if (!ok || c < 0)
            return std::nullopt;
        // One decimal means tenths: "5.5" has c = 5, which becomes 50, for a total of 550.
        if (decimais.size() == 1)
            c *= 10;
    }
    const qint64 total = i * 100 + c;
    return negativo ? -total : total;
}

/// The sums of the layout's money fields, per side.
class Totais {
public:
    // One total per money field, in layout order and starting at zero, so a field that no record
    // fills still appears in the result.
    explicit Totais(const LayoutRegistro& layout)
    {
        for (const CampoLayout& c : layout.campos)
            if (c.forma == FormaCampo::Valor)
                FTotais.push_back({c.nome});
    }
    // Adds the record to one side of each total. A text that Centavos cannot read adds nothing and
    // does not stop the comparison.
    void Somar(const RegistroLido& r, bool antes)
    {
        for (TotalDoCampo& t : FTotais)
            if (const auto c = Centavos(r.valor(t.campo)))
                (antes ? t.antes : t.depois) += *c;
    }
    std::vector<TotalDoCampo> Resultado() const { return FTotais; }

private:
    std::vector<TotalDoCampo> FTotais;
};

// Readable label built from the key's names and values, such as "cnpj 123, num 45"; a name missing
// from the fields leaves its value blank.
QString Identificacao(const QStringList& chave, const Campos& campos)
{
    QStringList partes;
    for (const QString& c : chave)
        partes << c + u' ' + ValorDe(campos, c);
    return partes.join(u", "_s);
}

/// Records matched by their identifying elements. Several records with the same key (which the
/// court would refuse, but a faulty file may hold) are matched content first, then in file order.
class ComparadorPorChave {
public:
    // Holds a reference to the result, which must outlive the matcher.
    ComparadorPorChave(QStringList chave, QStringList fora, ComparacaoArquivo& c)
        : FChave(std::move(chave)), FFora(std::move(fora)), FResultado(c)
    {
    }

    // Keeps the whole record as text, because a difference can only be worked out once its
    // counterpart from the other file is read.
    void Antes(const RegistroLido& r) { FAntes.insert(Chave(r), {r.numero, Compactar(r, FFora)}); }

    // Handles each record as it is read: no partner means it is new, a partner with other content
    // means changed, and an identical one leaves no trace in the result.
    void Depois(const RegistroLido& r)
    {
        const QString compacto = Compactar(r, FFora);
        const auto antes = Escolher(Chave(r), compacto);
        if (antes == FAntes.end()) {
            FResultado.soDepois.push_back({Identificacao(FChave, Expandir(compacto)), 0, r.numero, {}});
            return;
        }
        if (antes->compacto != compacto) {
            const Campos depois = Expandir(compacto);
            FResultado.alterados.push_back(
                {Identificacao(FChave, depois), antes->numero, r.numero, Diferencas(Expandir(antes->compacto), depois)});
        }
        // A record before can be matched once only; whatever is still in the hash at the end has
        // no counterpart, which is what Concluir relies on.
        FAntes.erase(antes);
    }

    // Call once, after the last record of the after side: until then a record left in the hash may
    // still find its match.
    void Concluir()
    {
        for (auto it = FAntes.cbegin(); it != FAntes.cend(); ++it)
            FResultado.soAntes.push_back({Identificacao(FChave, Expandir(it->compacto)), it->numero, 0, {}});
        // The hash iterates in no useful order, so the file order is restored from the record
        // positions.
        std::sort(FResultado.soAntes.begin(), FResultado.soAntes.end(),
                  [](const RegistroComparado& a, const RegistroComparado& b) { return a.registroAntes < b.registroAntes; });
        FAntes.clear();
    }

private:
    struct Guardado {
        int numero = 0;
        QString compacto;
    };

    /// The record before with that key: the one with the same content, else the first in the file.
    auto Escolher(const QString& chave, const QString& compacto) -> QMultiHash<QString, Guardado>::iterator
    {
        // With the key held by records 3 and 8, identical content in 8 wins; if neither is
        // identical, 3 is taken. The lowest number has to be searched for, as the hash does not
        // promise insertion order.
        auto escolhido = FAntes.end();
        for (auto it = FAntes.find(chave); it != FAntes.end() && it.key() == chave; ++it) {
            if (it->compacto == compacto)
                return it;
            if (escolhido == FAntes.end() || it->numero < escolhido->numero)
                escolhido = it;
        }
        return escolhido;
    }

    // Joins the key values with a separator after each, so that "1" and "23" do not collide with
    // "12" and "3".
    QString Chave(const RegistroLido& r) const
    {
        QString k;
        for (const QString& c : FChave) {
            k += r.valor(c);
            k += kSepCampo;
        }
        return k;
    }

    QStringList FChave;
    QStringList FFora;
    ComparacaoArquivo& FResultado;
    // Records before that are not yet matched. A multi-hash, because a repeated key must not
    // overwrite the earlier record.
    QMultiHash<QString, Guardado> FAntes;
};

/// One accounting entry: the records with the same entry number, one after the other in the file.
struct Lancamento {
    // Identity is `conteudo` alone; `num` and `registro` serve only for display and ordering.
    int registro = 0;        // position of its first record
    QString num;
    QString conteudo;        // its lines without the entry number, sorted, joined: its identity

    // Undoes the join made by AgrupadorDeLancamentos::Fechar, so the lines come back sorted, not
    // in file order.
    QStringList Linhas() const { return conteudo.split(kSepLinha); }
    /// What a changed entry keeps: its entity, date and number of lines.
    QString Parecenca() const { return EntidadeEData() + kSepCampo + QString::number(Linhas().size()); }
    // Takes entity and date from the first sorted line as the entry's own.
    QString EntidadeEData() const
    {
        const Campos primeira = Expandir(Linhas().value(0));
        return ValorDe(primeira, u"cnpj"_s) + kSepCampo + ValorDe(primeira, u"data"_s);
    }
    QString Identificacao() const
    {
        const QStringList linhas = Linhas();
        const Campos primeira = Expandir(linhas.value(0));
        // The three-argument call fills %1 to %3 in one pass, so a percent sign inside a value is
        // not taken for a placeholder; the count then fills %4.
        return u"num %1, cnpj %2, data %3, %4 linha(s)"_s.arg(num, ValorDe(primeira, u"cnpj"_s), ValorDe(primeira, u"data"_s))
            .arg(linhas.size());
    }
};

/// Gathers the records of a file into entries as they are read.
class AgrupadorDeLancamentos {
public:
    // The callback receives each entry once it is complete, which keeps this class unaware of
    // which side it is reading.
    explicit AgrupadorDeLancamentos(std::function<void(Lancamento)> aoFechar) : FAoFechar(std::move(aoFechar)) {}

    // A change of number closes the entry in progress. Only neighbouring records are joined: a
    // number that returns later in the file starts another entry.
    void Registro(const RegistroLido& r)
    {
        const QString num = r.valor(NumeroDoLancamento());
        if (!FLinhas.isEmpty() && num != FNum)
            Fechar();
        if (FLinhas.isEmpty()) {
            FNum = num;
            FRegistro = r.numero;
        }
        // The number is dropped from the line, otherwise renumbering alone would make equal
        // entries differ.
        FLinhas << Compactar(r, {NumeroDoLancamento()});
    }

    // Must also be called after the last record, since no change of number follows to close the
    // final entry. With nothing gathered it does nothing, so a repeated call or an empty file is
    // harmless.
    void Fechar()
    {
        if (FLinhas.isEmpty())
            return;
        // Sorting makes the content independent of line order: the same debit and credit lines
        // written the other way round give the same string.
        FLinhas.sort();
        FAoFechar({FRegistro, FNum, FLinhas.join(kSepLinha)});
        FLinhas.clear();
    }

private:
    std::function<void(Lancamento)> FAoFechar;
    QString FNum;
    int FRegistro = 0;
    QStringList FLinhas;
};

/// The fields that changed between two entries of the same shape: lines found in both are set
/// aside, the rest are paired in order.
std::vector<CampoAlterado> DiferencasDasLinhas(const Lancamento& antes, const Lancamento& depois)
{
    QStringList a = antes.Linhas();
    QStringList d;
    // Removes one occurrence per match, so repeated lines are counted: A, A, B against A, B, C
    // leaves A before and C after, which are then compared with each other.
    for (const QString& l : depois.Linhas())
        if (!a.removeOne(l))
            d << l;
    std::vector<CampoAlterado> campos;
    const qsizetype comuns = std::min(a.size(), d.size());
    for (qsizetype i = 0; i < comuns; ++i) {
        const Campos ca = Expandir(a[i]);
        // The suffix names the account code of the line before, to tell apart equal field names
        // coming from several lines of one entry.
        const auto dif = Diferencas(ca, Expandir(d[i]), u" (cod %1)"_s.arg(ValorDe(ca, u"cod"_s)));
        campos.insert(campos.end(), dif.begin(), dif.end());
    }
    // A line the entry lost or gained: the whole line on its side.
    const auto linhaInteira = [](const QString& linha) {
        const Campos c = Expandir(linha);
        QStringList partes;
        // Entity and date are skipped because the entry's identification already shows them.
        for (const auto& [nome, valor] : c)
            if (nome != u"cnpj" && nome != u"data")
                partes << nome + u" "_s + valor;
        return std::pair{u"linha (cod %1)"_s.arg(ValorDe(c, u"cod"_s)), partes.join(u", "_s)};
    };
    // At most one of these two loops runs, as `comuns` is the size of the shorter list.
    for (qsizetype i = comuns; i < a.size(); ++i) {
        const auto [nome, texto] = linhaInteira(a[i]);
        campos.push_back({nome, texto, u"(ausente)"_s});
    }
    for (qsizetype i = comuns; i < d.size(); ++i) {
        const auto [nome, texto] = linhaInteira(d[i]);
        campos.push_back({nome, u"(ausente)"_s, texto});
    }
    return campos;
}

/// Entries matched by their content, never by their number: an entry whose content is in both
/// folders is the same entry; the rest are paired by entity, date and number of lines, then by
/// entity and date (an entry that lost or gained a line), in file order, and shown as changed;
/// what is left was only before or only after.
class ComparadorDeLancamentos {
public:
    // Both callbacks capture `this`, so the object must stay where it was built; CompararArquivo
    // creates it locally and passes it by reference. Entries before are stored under their
    // content, entries after are matched at once.
    explicit ComparadorDeLancamentos(ComparacaoArquivo& c)
        : FResultado(c), FAntes([this](Lancamento l) { FGuardados.insert(l.conteudo, {l.registro, l.num}); }),
          FDepois([this](Lancamento l) { Casar(std::move(l)); })
    {
    }

    void Antes(const RegistroLido& r) { FAntes.Registro(r); }
    // Stores the last entry before. Without it, that entry would be missing from FGuardados when
    // the after side looks for it.
    void FimDoAntes() { FAntes.Fechar(); }
    void Depois(const RegistroLido& r) { FDepois.Registro(r); }

    void Concluir()
    {
        // Sends the last entry after through Casar, before the leftovers are collected.
        FDepois.Fechar();
        std::vector<Lancamento> restantes;
        for (auto it = FGuardados.cbegin(); it != FGuardados.cend(); ++it)
            restantes.push_back({it->registro, it->num, it.key()});
        FGuardados.clear();
        // Both lists must be in file order before pairing, because Parear takes candidates first
        // come, first served.
        PorPosicao(restantes);
        PorPosicao(FPendentes);
        Emparelhar(restantes);
    }

private:
    struct Cabeca {
        int registro = 0;
        QString num;
    };

    // Identical content settles the entry with no output, even if its number or position changed.
    // Erasing a single stored entry lets two equal entries before match two after, and a third one
    // remain as pending.
    void Casar(Lancamento l)
    {
        auto it = FGuardados.find(l.conteudo);
        if (it == FGuardados.end()) {
            FPendentes.push_back(std::move(l));
            return;
        }
        FGuardados.erase(it);
    }

    static void PorPosicao(std::vector<Lancamento>& ls)
    {
        std::sort(ls.begin(), ls.end(), [](const Lancamento& a, const Lancamento& b) { return a.registro < b.registro; });
    }

    /// Pairs the entries after that `parecenca` finds among the unused entries before; returns
    /// those it could not pair.
    template <typename Parecenca>
    std::vector<const Lancamento*> Parear(const std::vector<Lancamento>& restantes, std::vector<bool>& usado,
                                          const std::vector<const Lancamento*>& depois, Parecenca parecenca)
    {
        // Indices of the unused entries before, queued per likeness key in file order, so the
        // first entry after with a key gets the earliest candidate.
        QHash<QString, std::deque<std::size_t>> livres;
        for (std::size_t i = 0; i < restantes.size(); ++i)
            if (!usado[i])
                livres[parecenca(restantes[i])].push_back(i);
        std::vector<const Lancamento*> sobra;
        for (const Lancamento* d : depois) {
            // An unknown key creates an empty queue, which then counts as no candidate.
            std::deque<std::size_t>& fila = livres[parecenca(*d)];
            if (fila.empty()) {
                sobra.push_back(d);
                continue;
            }
            const Lancamento& a = restantes[fila.front()];
            // Marked here so that the next pass, and the final list of removed entries, leave it
            // out.
            usado[fila.front()] = true;
            fila.pop_front();
            FResultado.alterados.push_back(
                {u"num %1 → %2"_s.arg(a.num, d->Identificacao()), a.registro, d->registro, DiferencasDasLinhas(a, *d)});
        }
        return sobra;
    }

    // Runs the stricter pairing first. An entry that went from 4 lines to 3 finds no partner with
    // its line count and is paired in the second pass by entity and date alone.
    void Emparelhar(const std::vector<Lancamento>& restantes)
    {
        std::vector<bool> usado(restantes.size(), false);
        // Points into FPendentes, which therefore must not change until the end of this method.
        std::vector<const Lancamento*> depois;
        for (const Lancamento& d : FPendentes)
            depois.push_back(&d);
        depois = Parear(restantes, usado, depois, [](const Lancamento& l) { return l.Parecenca(); });
        depois = Parear(restantes, usado, depois, [](const Lancamento& l) { return l.EntidadeEData(); });
        // The second pass appended its pairs after those of the first, so the list is put back in
        // the order of the after file.
        std::sort(FResultado.alterados.begin(), FResultado.alterados.end(),
                  [](const RegistroComparado& a, const RegistroComparado& b) { return a.registroDepois < b.registroDepois; });
        for (const Lancamento* d : depois)
            FResultado.soDepois.push_back({d->Identificacao(), 0, d->registro, {}});
        for (std::size_t i = 0; i < restantes.size(); ++i)
            if (!usado[i])
                FResultado.soAntes.push_back({restantes[i].Identificacao(), restantes[i].registro, 0, {}});
        FPendentes.clear();
    }

    ComparacaoArquivo& FResultado;
    QMultiHash<QString, Cabeca> FGuardados;
    // Entries after without identical content before; they wait for Concluir, as the whole after
    // file must be read before the rest can be paired fairly.
    std::vector<Lancamento> FPendentes;
    AgrupadorDeLancamentos FAntes;
    AgrupadorDeLancamentos FDepois;
};

QString Caminho(const QString& pasta, const QString& nome)
{
    return QDir::toNativeSeparators(QDir(pasta).filePath(nome));
}

/// Reads one side; a file that is not well-formed cannot be compared.
ArquivoLido Ler(const QString& pasta, const DefinicaoArquivo& d, const AoLerRegistro& aoLer)
{
    ArquivoLido a = LerArquivoRemessa(pasta, d.tipo, aoLer);
    if (!a.erroXml.isEmpty())
        throw FileSystemError(
            u"Arquivo com XML inválido: %1 (linha %2): %3"_s.arg(Caminho(pasta, a.nome)).arg(a.linhaErroXml).arg(a.erroXml));
    return a;
}

// Tells a missing file from an unreadable one, so the message points to the real cause.
void ExigirArquivo(const QString& pasta, const QString& nome)
{
    const QFileInfo info(QDir(pasta).filePath(nome));
    if (!info.isFile())
        throw FileSystemError(u"Arquivo não encontrado: %1"_s.arg(Caminho(pasta, nome)));
    if (!info.isReadable())
        throw FileSystemError(u"Arquivo sem permissão de leitura: %1"_s.arg(Caminho(pasta, nome)));
}

// Works with either matcher: both offer Antes, Depois and Concluir, and both write to the same `c`
// filled in here.
template <typename Comparador>
void LerOsDois(const DefinicaoArquivo& d, const QString& pastaAntes, const QString& pastaDepois, ComparacaoArquivo& c,
               Comparador& comparador)
{
    Totais totais(d.layout);
    const ArquivoLido antes = Ler(pastaAntes, d, [&](const RegistroLido& r) {
        totais.Somar(r, true);
        comparador.Antes(r);
    });
    // Decided at compile time: only the entry matcher gathers several records and has something to
    // close between the two files.
    if constexpr (requires { comparador.FimDoAntes(); })
        comparador.FimDoAntes();
    const ArquivoLido depois = Ler(pastaDepois, d, [&](const RegistroLido& r) {
        totais.Somar(r, false);
        comparador.Depois(r);
    });
    comparador.Concluir();
    c.registrosAntes = antes.registros;
    c.registrosDepois = depois.registros;
    c.mesAnoAntes = antes.mesAno;
    c.mesAnoDepois = depois.mesAno;
    c.totais = totais.Resultado();
}

void ExigirPasta(const QString& pasta)
{
    const QFileInfo info(pasta);
    // A folder needs the execute permission as well on Unix systems, or the files inside cannot be
    // opened even if they can be listed.
    if (!info.isDir())
        throw FileSystemError(u"Pasta não encontrada: %1"_s.arg(QDir::toNativeSeparators(pasta)));
    if (!info.isReadable() || !info.isExecutable())
        throw FileSystemError(u"Pasta sem permissão de leitura: %1"_s.arg(QDir::toNativeSeparators(pasta)));
}

} // namespace

ComparacaoArquivo CompararArquivo(const DefinicaoArquivo& d, const QString& pastaAntes, const QString& pastaDepois)
{
    ComparacaoArquivo c;
    c.tipo = d.tipo;
    c.nome = d.tipo + u".xml"_s;
    const bool temAntes = QFileInfo::exists(QDir(pastaAntes).filePath(c.nome));
    const bool temDepois = QFileInfo::exists(QDir(pastaDepois).filePath(c.nome));
    // Absent on both sides is a valid result, reported as such; absent on one side falls through
    // to ExigirArquivo, which throws.
    if (!temAntes && !temDepois) {
        c.ausenteNasDuas = true;
        return c;
    }
    ExigirArquivo(pastaAntes, c.nome);
    ExigirArquivo(pastaDepois, c.nome);
    // An empty key list selects matching by content.
    if (const QStringList chave = IdentidadeDoRegistro(d.tipo); !chave.isEmpty()) {
        ComparadorPorChave comparador(chave, CamposRenumerados(d.tipo), c);
        LerOsDois(d, pastaAntes, pastaDepois, c, comparador);
    } else {
        ComparadorDeLancamentos comparador(c);
        LerOsDois(d, pastaAntes, pastaDepois, c, comparador);
    }
    return c;
}

std::vector<ComparacaoArquivo> CompararRemessas(const QString& pastaAntes, const QString& pastaDepois, const QStringList& tipos)
{
    // Checked before any file: with both folders missing, every file would otherwise be reported
    // as merely absent from both.
    ExigirPasta(pastaAntes);
    ExigirPasta(pastaDepois);
    std::vector<ComparacaoArquivo> resultado;
    for (const DefinicaoArquivo& d : ArquivosDaRemessa())
        if (tipos.isEmpty() || tipos.contains(d.tipo))
            resultado.push_back(CompararArquivo(d, pastaAntes, pastaDepois));
    return resultado;
}

// An entry counts as one, however many lines it has. A different month or total adds nothing to
// the count.
int RegistrosDiferentes(const std::vector<ComparacaoArquivo>& arquivos)
{
    std::size_t total = 0;
    for (const ComparacaoArquivo& c : arquivos)
        total += c.soAntes.size() + c.soDepois.size() + c.alterados.size();
    return static_cast<int>(total);
}

namespace {

QString Posicao(const RegistroComparado& r)
{
    // Zero means the record has no place on that side, so both numbers are shown only for a
    // changed record.
    if (r.registroAntes && r.registroDepois)
        return u"registro %1 → %2"_s.arg(r.registroAntes).arg(r.registroDepois);
    return u"registro %1"_s.arg(r.registroAntes ? r.registroAntes : r.registroDepois);
}

QString CamposAlterados(const std::vector<CampoAlterado>& campos)
{
    QStringList partes;
    for (const CampoAlterado& c : campos)
        partes << u"%1: \"%2\" → \"%3\""_s.arg(c.nome, c.antes, c.depois);
    return partes.join(u"; "_s);
}

void LinhasDoArquivo(const ComparacaoArquivo& c, std::vector<LinhaErro>& linhas)
{
    const auto linha = [&](const QString& erro, const QString& solucao) {
        LinhaErro l;
        l.TIPO = c.nome;
        l.ERRO = erro;
        l.SOLUCAO = solucao;
        linhas.push_back(std::move(l));
    };
    // The first page's table already says which files are the same or absent.
    if (c.ausenteNasDuas || c.igual())
        return;
    if (c.mesAnoAntes != c.mesAnoDepois)
        linha(u"MesAnoMovimento: \"%1\" → \"%2\""_s.arg(c.mesAnoAntes, c.mesAnoDepois), QString());
    for (const RegistroComparado& r : c.soAntes)
        linha(u"Só antes: %1 (%2)"_s.arg(r.identificacao, Posicao(r)), u"Registro ausente na remessa nova."_s);
    for (const RegistroComparado& r : c.soDepois)
        linha(u"Só depois: %1 (%2)"_s.arg(r.identificacao, Posicao(r)), u"Registro novo nesta remessa."_s);
    for (const RegistroComparado& r : c.alterados)
        linha(u"Alterado: %1 (%2)"_s.arg(r.identificacao, Posicao(r)), CamposAlterados(r.campos));
    // Lists equal totals too, unlike LinhaDoResumo, which shows only those that changed.
    for (const TotalDoCampo& t : c.totais)
        linha(u"Total %1: %2 → %3"_s.arg(t.campo, TextoDosCentavos(t.antes), TextoDosCentavos(t.depois)), QString());
}

/// The file's row of the first page's table: its record counts and the money totals that changed.
QStringList LinhaDoResumo(const ComparacaoArquivo& c)
{
    // The seven cells follow the column order set in RelatorioDaComparacao; the two must change
    // together.
    if (c.ausenteNasDuas)
        return {c.nome, u"—"_s, u"—"_s, u"—"_s, u"—"_s, u"—"_s, u"Ausente nas duas pastas"_s};
    QStringList totais;
    for (const TotalDoCampo& t : c.totais)
        if (t.antes != t.depois)
            totais << u"%1: %2 → %3"_s.arg(t.campo, TextoDosCentavos(t.antes), TextoDosCentavos(t.depois));
    // "iguais" needs at least one money field to speak of; a file kind without any keeps the cell
    // empty.
    if (totais.isEmpty() && !c.totais.empty())
        totais << u"iguais"_s;
    const auto n = [](std::size_t v) { return QString::number(v); };
    return {c.nome,
            QString::number(c.registrosAntes),
            QString::number(c.registrosDepois),
            n(c.soDepois.size()),
            n(c.soAntes.size()),
            n(c.alterados.size()),
            totais.join(u'\n')};
}

} // namespace

DadosRelatorioErros RelatorioDaComparacao(const std::vector<ComparacaoArquivo>& arquivos, const QString& pastaAntes,
                                          const QString& pastaDepois)
{
    DadosRelatorioErros r;
    r.titulo = u"RELATÓRIO DE COMPARAÇÃO DE REMESSAS"_s;
    r.rotuloErro = u"DIFERENÇA:"_s;
    r.rotuloSolucao = u"DETALHE: "_s;
    // The new submission first; a kept set inside its folder by its place there ("anteriores/...").
    const QString relativa = QDir(pastaDepois).relativeFilePath(pastaAntes);
    // "anteriores/x" counts as inside. A path starting with ".." lies outside, an absolute one
    // comes from another Windows drive, and "." is the same folder.
    const bool dentro = !relativa.startsWith(u".."_s) && !QDir::isAbsolutePath(relativa) && relativa != u"."_s;
    r.cliente = u"Remessa nova: "_s + QDir::toNativeSeparators(pastaDepois);
    r.endereco = u"Remessa anterior: "_s + QDir::toNativeSeparators(dentro ? relativa : pastaAntes)
        + (dentro ? u" (na pasta da remessa nova)"_s : QString());
    // The year comes from the first file whose month text has at least four characters, as absent
    // files leave it empty.
    for (const ComparacaoArquivo& c : arquivos)
        if (r.exercicio.isEmpty() && c.mesAnoDepois.size() >= 4)
            r.exercicio = c.mesAnoDepois.left(4);
    r.resumo.colunas = QStringList{u"Arquivo"_s, u"Antes"_s, u"Depois"_s, u"Novos"_s, u"Removidos"_s, u"Alterados"_s,
                                   u"Totais (antes → depois)"_s};
    for (const ComparacaoArquivo& c : arquivos) {
        r.resumo.linhas.push_back(LinhaDoResumo(c));
        LinhasDoArquivo(c, r.linhas);
    }
    return r;
}

QString TextoDosCentavos(qint64 centavos)
{
    // The sign is written separately because the division would lose it: -5 cents gives 0 and 5,
    // shown as "-0.05" with the cents padded to two digits.
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    return u"%1%2.%3"_s.arg(centavos < 0 ? u"-"_s : QString()).arg(absoluto / 100).arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tcero
