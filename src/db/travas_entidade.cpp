#include "db/travas_entidade.h"

#include "db/FbConexao.h"
#include "errors/TceroError.h"
#include "format/datas.h"
#include "format/ret.h"

#include <optional>

namespace tcero {

using namespace Qt::Literals::StringLiterals;

namespace {

/// Lock column of a kind ("TDO" daily journal, "TRA" general), compared with letter case; "" otherwise.
QString ColunaDaTrava(const QString& Tipo)
{
    if (Tipo == u"TDO")
        return u"TRAVADIARIO"_s;
    if (Tipo == u"TRA")
        return u"TRAVA"_s;
    return {};
}

/// Entity code as an integer; nothing when the text is not one (no such entity can exist).
std::optional<qint64> CodigoEntidade(const QString& E)
{
    try {
        return ToInteger(E.trimmed());
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

/// Current lock date of the entity: nullopt when the entity does not exist, "" when not locked.
std::optional<QString> TravaAtual(FbTransacao& t, const QString& coluna, qint64 empresa)
{
    const auto linhas = t.Consultar(u"SELECT "_s + coluna + u" FROM TABEMPRESA WHERE EMPRESA = ?"_s, FbParametros{empresa});
    if (linhas.empty())
        return std::nullopt;
    return linhas.front()[0];
}

} // namespace

void TiraTravaEntidade(FbTransacao& t, const QString& Tipo, const QString& E)
{
    const QString coluna = ColunaDaTrava(Tipo);
    const auto empresa = CodigoEntidade(E);
    if (coluna.isEmpty() || !empresa)
        return;
    const auto atual = TravaAtual(t, coluna, *empresa);
    if (!atual || atual->isEmpty())
        return;
    t.Executar(u"UPDATE TABEMPRESA SET "_s + coluna + u" = NULL WHERE EMPRESA = ?"_s, FbParametros{*empresa});
}

void PoeTravaEntidade(FbTransacao& t, const QString& Tipo, const QString& E, const QString& DT)
{
    const QString coluna = ColunaDaTrava(Tipo);
    const auto empresa = CodigoEntidade(E);
    if (coluna.isEmpty() || !empresa || DT.isEmpty())
        return;
    const auto atual = TravaAtual(t, coluna, *empresa);
    if (!atual)
        return;  // no such entity: nothing changes, DT is not even read
    const QDate nova = TextoParaData(DT);
    // A null lock reads as the zero date, earlier than any real one; a later lock is never moved back.
    if (!atual->isEmpty() && TextoParaData(*atual) > nova)
        return;
    t.Executar(u"UPDATE TABEMPRESA SET "_s + coluna + u" = ? WHERE EMPRESA = ?"_s, {nova, *empresa});
}

} // namespace tcero
