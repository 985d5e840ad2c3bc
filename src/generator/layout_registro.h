#pragma once
// The layout of one record element of a submission file, as the court's intake reads it: the
// child elements in their order, each with its form (fixed-width digits, a date that exists, an
// amount with two decimals, a code from its list, free text). Each file family states the layout
// of its record beside the writer that produces it, in its DefinicaoArquivo; the submission check
// (src/verification) reads it from there.

#include <QString>
#include <QStringList>

#include <vector>

namespace tcero {

enum class FormaCampo {
    Texto,        // any text, also empty
    Cnpj,         // the entity's CNPJ: 14 digits
    Digitos,      // exactly `largura` digits
    Data,         // yyyy-mm-dd, a date that exists
    DataOuVazia,  // a date as above, or empty (an optional date written empty when missing)
    Valor,        // amount: optional "-", digits, "." and exactly two decimals
    Codigo,       // one of `valores`
};

/// Which month rule the record's own date follows.
enum class PeriodoData {
    Nenhum,                      // not the record's date (an end of term, the date of what is reversed)
    Mes,                         // inside the reported month
    AteFimDoMes,                 // up to the month's last day (items still pending)
    MesOuAnterioresEmJaneiro,    // inside the month; in January also earlier (carried-over commitments)
};

struct CampoLayout {
    QString nome;
    FormaCampo forma = FormaCampo::Texto;
    int largura = 0;                           // Digitos
    QStringList valores{};                     // Codigo
    bool opcional = false;                     // the element may be absent
    PeriodoData periodo = PeriodoData::Nenhum; // Data: the month rule of a record date
};

/// The children of one record element, in order, and the elements that identify a record in
/// the findings of the check (entry number, commitment number, account, ...).
struct LayoutRegistro {
    std::vector<CampoLayout> campos;
    QStringList chave;
    bool vazio() const { return campos.empty(); }
};

namespace layout {

inline CampoLayout Texto(const QString& nome, bool opcional = false)
{
    return {nome, FormaCampo::Texto, 0, {}, opcional};
}
inline CampoLayout Cnpj()
{
    return {QStringLiteral("cnpj"), FormaCampo::Cnpj, 14};
}
inline CampoLayout Digitos(const QString& nome, int largura)
{
    return {nome, FormaCampo::Digitos, largura};
}
inline CampoLayout Data(const QString& nome, PeriodoData periodo = PeriodoData::Nenhum)
{
    return {nome, FormaCampo::Data, 10, {}, false, periodo};
}
inline CampoLayout DataOuVazia(const QString& nome)
{
    return {nome, FormaCampo::DataOuVazia, 10};
}
inline CampoLayout Valor(const QString& nome)
{
    return {nome, FormaCampo::Valor};
}
inline CampoLayout Codigo(const QString& nome, QStringList valores, bool opcional = false)
{
    return {nome, FormaCampo::Codigo, 0, std::move(valores), opcional};
}

} // namespace layout

} // namespace tcero
