#pragma once
// The conta-corrente catalogue of Rondônia: for an exercise, a kind and a form ("A" field names of
// CONDIA_TCE, "S" select list), the fields the court wants an account's balance broken down by.

#include "accounts/IPCASP.h"

namespace tcero {

/// The Rondônia answer for kind ContaCorrente in form Tipo ("A" or "S") under exercise Exercicio;
/// no answer for a kind the exercise's catalogue does not hold and for any other form.
RespostaCampos CamposContaCorrenteRO(int Exercicio, int ContaCorrente, const QString& Tipo);

} // namespace tcero
