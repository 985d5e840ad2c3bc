/*
 * Turns the text typed or picked in a grid cell into a database value and stores it under the
 * entity's lock dates. GravarCodigoTce and GravarTipoTce convert the text, GravarSeMudou drops a
 * value equal to the one read, and SalvarRelacionamento checks the columns and starts the save.
 * SalvarNaTransacao then does the work inside a helper that waits for other workstations and
 * repeats it. Refusals are shown where they are found and come back as Recusado; other exceptions
 * travel up to SalvarRelacionamento, which shows them and returns Falhou.
 */
#include "ui/entities/entidades_tce.h"

#include "db/ConexaoGerenciada.h"
#include "db/concorrencia.h"
#include "errors/DatabaseError.h"
#include "errors/TceroError.h"
#include "errors/aguarde.h"
#include "traducao/Tratar_Erro.h"
#include "format/datas.h"
#include "format/mensagens.h"

#include <QStringList>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace tcero {

namespace {

// Column names cannot be statement parameters, so AtualizacaoDaLinha writes them into the SQL;
// this list decides which may get there. The match is case-sensitive. A column added here must
// also join the SELECT of kLerLinhaTravando, because LinhaComoLida compares its old value in that
// row.
const QStringList kColunasGravaveis{u"CODAUDESP"_s, u"CODLO_TCE"_s, u"TIPO_TCE"_s};

/// The row as the save finds it, locked against every other writer until the transaction ends.
const QString kLerLinhaTravando = u"SELECT TRAVA, TRAVADIARIO, NOME, CODAUDESP, CODLO_TCE, TIPO_TCE FROM TABEMPRESA "
                                  "WHERE EMPRESA = ? WITH LOCK"_s;
const QString kTirarTravas = u"UPDATE TABEMPRESA SET TRAVADIARIO = NULL, TRAVA = NULL WHERE EMPRESA = ?"_s;
// The parameters go in the order TRAVADIARIO, TRAVA, EMPRESA; swapping the first two would
// exchange the dates.
const QString kPorTravas = u"UPDATE TABEMPRESA SET TRAVADIARIO = ?, TRAVA = ? WHERE EMPRESA = ?"_s;

const QString kRegistroAlterado = u"Registro não encontrado ou alterado por outro usuário."_s;

// Makes an SQL string literal by doubling inner quotes: D'Oeste becomes 'D''Oeste'.
QString Literal(const QString& texto)
{
    return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'';
}

/// The value as the database layer reads it back: null, or its text.
std::optional<QString> ComoTexto(const FbValor& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    // Lets a number be compared with a field read as text: the integer 7 matches "7".
    if (const auto* i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    // Dates and other types end here; a change to an entity carries null, an integer or a text.
    throw TceroError(u"Valor de tipo inesperado para uma coluna da entidade."_s);
}

// Null equals only null: an empty text and a null field count as different.
bool MesmoValor(const FbLinha& linha, const QString& coluna, const FbValor& valor)
{
    const std::optional<QString> texto = ComoTexto(valor);
    if (linha.nulo(coluna))
        return !texto.has_value();
    return texto.has_value() && *texto == linha[coluna];
}

/// Whether the row still holds what the grid read: the same NOME and the old values of the
/// changed columns.
bool LinhaComoLida(const FbLinha& linha, const AlteracaoEntidade& a)
{
    if (linha[u"NOME"_s] != a.nome)
        return false;
    // Only the columns being changed are compared, so another user's edit of TIPO_TCE does not
    // stop a save of CODAUDESP.
    for (const MudancaEntidade& m : a.mudancas) {
        if (!MesmoValor(linha, m.coluna, m.antigo))
            return false;
    }
    return true;
}

// The lock dates are read as text and must go back as dates; a null stays null, so a date that was
// not set is not invented when they are restored.
FbValor DataLida(const FbLinha& linha, const QString& coluna)
{
    return linha.nulo(coluna) ? FbValor{} : FbValor{TextoParaData(linha[coluna])};
}

// Runs before the connection is used, so a wrong column name never reaches the database.
void ExigirColunasGravaveis(const AlteracaoEntidade& a)
{
    for (const MudancaEntidade& m : a.mudancas) {
        if (!kColunasGravaveis.contains(m.coluna))
            throw TceroError(u"A coluna "_s + m.coluna + u" não é gravada pela janela de entidades."_s);
    }
}

/// "UPDATE TABEMPRESA SET A = ?, B = ? WHERE EMPRESA = ?" with the new values and the entity.
std::pair<QString, FbParametros> AtualizacaoDaLinha(const AlteracaoEntidade& a)
{
    // Names and values are added in the same loop, which keeps each value at the position of its
    // "?"; the entity goes last, for the WHERE. Storing "12" in CODAUDESP of entity 5 gives
    // "UPDATE TABEMPRESA SET CODAUDESP = ? WHERE EMPRESA = ?" with "12" and 5. There must be at
    // least one change, since an empty SET list is not valid SQL.
    QStringList atribuicoes;
    FbParametros valores;
    valores.reserve(a.mudancas.size() + 1);
    for (const MudancaEntidade& m : a.mudancas) {
        atribuicoes << m.coluna + u" = ?"_s;
        valores.push_back(m.novo);
    }
    valores.emplace_back(std::in_place_type<qint64>, a.empresa);
    return {u"UPDATE TABEMPRESA SET "_s + atribuicoes.join(u", "_s) + u" WHERE EMPRESA = ?"_s, std::move(valores)};
}

void MostrarFalha(const QString& mensagem)
{
    uniShowMessage(u"Não Foi Possivel Salvar o Relacionamento:\r\n"_s + mensagem, TMsgDlgType::mtError);
}

QString MensagemDe(const std::exception& e)
{
    // The program's own errors carry their message as a QString; for the others there is just
    // what(), read in the local 8-bit encoding.
    if (const auto* nosso = dynamic_cast<const TceroError*>(&e))
        return nosso->mensagem();
    return QString::fromLocal8Bit(e.what());
}

// Used just before a refusal is shown: an exception from Rollback would otherwise take the place
// of the refusal's own message.
void DesfazerSemFalhar(FbTransacao& t)
{
    try {
        t.Rollback();
    } catch (...) {
        // The connection is gone: the server undoes the transaction when it drops the attachment.
    }
}

/// The save inside its transaction. Returns Recusado after showing the refusal; throws for any
/// other failure, a conflict with another transaction included. The transaction rolls back
/// unless the save reaches its commit.
ResultadoSalvamento SalvarNaTransacao(FbTransacao& t, const AlteracaoEntidade& a, const Tentativa& tentativa)
{
    const std::vector<FbLinha> linhas = t.Consultar(kLerLinhaTravando, {a.empresa});
    // No row means the entity was deleted since the grid read it. The lock taken by the SELECT
    // keeps the comparison true until the transaction ends, as nobody can change the row in
    // between.
    if (linhas.empty() || !LinhaComoLida(linhas.front(), a)) {
        DesfazerSemFalhar(t);
        Tratar_Erro(kRegistroAlterado);
        return ResultadoSalvamento::Recusado;
    }
    const FbLinha& atual = linhas.front();
    // Both dates are taken before kTirarTravas runs, because that statement sets them to null.
    const FbValor trava = DataLida(atual, u"TRAVA"_s);
    const FbValor travaDiario = DataLida(atual, u"TRAVADIARIO"_s);
    // One date is enough to lock the entity. With TRAVA null and TRAVADIARIO set, both are cleared
    // and then written back as null and that date.
    const bool travada = !atual.nulo(u"TRAVA"_s) || !atual.nulo(u"TRAVADIARIO"_s);

    // The database refuses any change to a locked entity: lifted, changed and put back in this
    // transaction, so the lifted state is never committed and nobody else ever sees it.
    if (travada)
        t.Executar(kTirarTravas, {a.empresa});
    const auto [sql, valores] = AtualizacaoDaLinha(a);
    try {
        t.Executar(sql, valores);
    } catch (const DatabaseError& e) {
        // A conflict with another workstation goes up unchanged so that the waiting helper can
        // repeat the save. Only the update of the row is judged here: an error while lifting or
        // restoring the dates also leaves the function and is not reported as a refusal.
        if (tentativa.OutraEstacao(e))
            throw;
        // Undone before the message, so the row is not held while the person reads it.
        DesfazerSemFalhar(t);
        Tratar_Erro(e.mensagem());
        return ResultadoSalvamento::Recusado;
    }
    // Must come before Commit, or the entity would be stored without its lock dates.
    if (travada)
        t.Executar(kPorTravas, {travaDiario, trava, a.empresa});
    t.Commit();
    return ResultadoSalvamento::Salvo;
}

/// The save, waiting for a workstation that holds the entity (a run renumbering or computing it):
/// the wait window appears only while it waits.
ResultadoSalvamento SalvarAguardando(FbConexao& banco, const AlteracaoEntidade& a)
{
    // The callback may run more than once, so the window is created only the first time. It
    // belongs to this call and goes away when the save returns or throws.
    std::optional<Aguarde> aguarde;
    const EsperaPorOutraEstacao espera{u"a gravação da entidade %1"_s.arg(a.empresa), [&aguarde] {
                                           if (!aguarde)
                                               aguarde.emplace(kAguardandoOutraEstacao);
                                       }};
    // Each attempt runs SalvarNaTransacao from its start, so the row is locked, compared and its
    // dates read anew; nothing is carried over from an earlier attempt.
    return ExecutarAguardandoOutrasEstacoes<ResultadoSalvamento>(
        banco, OpcoesTransacao::Isolamento::LeituraConfirmada, espera,
        [&a](FbTransacao& t, const Tentativa& tentativa) { return SalvarNaTransacao(t, a, tentativa); });
}

} // namespace

const std::vector<TipoTce>& TiposTce()
{
    // Built once and shared by the pick list, TextoTipoTce and SqlEntidades. A position is not a
    // code: the last entry, at index 16, has code 99.
    static const std::vector<TipoTce> tipos{
        {1, u"01 - Prefeitura Municipal"_s},
        {2, u"02 - Câmara Municipal"_s},
        {3, u"03 - Fundo Municipal de Saúde"_s},
        {4, u"04 - Fundo Municipal de Assistência Social"_s},
        {5, u"05 - Fundo Municipal da Infância e Adolescência/Criança e Adolescência"_s},
        {6, u"06 - Fundo Municipal de Educação"_s},
        {7, u"07 - Fundo/Fundação/Autarquia Municipal de Previdência"_s},
        {8, u"08 - Fundo/Fundação/Autarquia de Assistência ao Servidor Municipal"_s},
        {9, u"09 - Fundo/Fundação/Autarquia Municipal de Cultura"_s},
        {10, u"10 - Fundo Municipal de Agricultura/Desenvolvimento Rural/Agropecuário"_s},
        {11, u"11 - Fundo/Fundação Municipal de Esportes/Desporto"_s},
        {12, u"12 - Fundo/Fundação Municipal do Meio Ambiente"_s},
        {13, u"13 - Fundo/Fundação/Autarquia Municipal de Saneamento/Água e Esgoto"_s},
        {14, u"14 - Fundo/Fundação/Autarquia Municipal de Planejamento Urbano"_s},
        {15, u"15 - Empresa Pública Municipal"_s},
        {16, u"16 - Sociedade de Economia Mista Municipal"_s},
        {99, u"99 - Outras Unidades que não se enquadrem em nenhuma das mencionadas anteriormente"_s},
    };
    return tipos;
}

QString TextoTipoTce(const QString& tipoTce)
{
    bool ok = false;
    // Compared as a number, so "7", "07" and " 7 " all find the text that starts with "07", while
    // "17" finds none.
    const int codigo = tipoTce.trimmed().toInt(&ok);
    if (!ok)
        return {};
    for (const TipoTce& t : TiposTce()) {
        if (t.codigo == codigo)
            return t.texto;
    }
    return {};
}

std::optional<int> TipoTceDoTexto(const QString& texto)
{
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty())
        return std::nullopt;
    // Only the first two characters decide: "07 - Fundo..." gives 7, while "7 - Fundo" throws
    // because its second character is a blank.
    const QString codigo = aparado.left(2);
    // isDigit also accepts digits of other scripts; the limit of 127 keeps to ASCII 0 to 9.
    if (codigo.size() != 2 || !codigo[0].isDigit() || !codigo[1].isDigit() || codigo[0].unicode() > 127 || codigo[1].unicode() > 127)
        throw ConversionError(u"\""_s + texto + u"\" não é uma Especificação da lista: o texto deve começar pelo código de dois algarismos."_s);
    return codigo.toInt();
}

QString SqlEntidades()
{
    QString casos;
    // Adds one branch per type, such as " WHEN 1 THEN '01 - Prefeitura Municipal'", so the grid
    // shows the same texts as the pick list. A null TIPO_TCE matches no WHEN and falls to the
    // ELSE.
    for (const TipoTce& t : TiposTce())
        casos += u" WHEN "_s + QString::number(t.codigo) + u" THEN "_s + Literal(t.texto);
    // The empty text is a VARCHAR, so the other texts come without CHAR padding.
    return u"SELECT E.*, CASE E.TIPO_TCE"_s + casos + u" ELSE CAST('' AS VARCHAR(255)) END AS TIPO_TCENOME "
                                                     "FROM TABEMPRESA E ORDER BY E.EMPRESA"_s;
}

FbValor CodigoTceDigitado(const QString& texto)
{
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty())
        return {};
    // The largest code, 2147483647, has ten digits, so a longer text is refused before conversion
    // and toLongLong cannot overflow. A sign or a decimal point fails the digit test; 2147483648
    // passes it and is stopped by the range check.
    bool digitos = aparado.size() <= 10;
    for (const QChar c : aparado)
        digitos = digitos && c >= u'0' && c <= u'9';
    const qint64 valor = digitos ? aparado.toLongLong() : -1;
    if (!digitos || valor > std::numeric_limits<qint32>::max())
        throw ConversionError(u"Código TCE RO inválido: \""_s + texto
                              + u"\".\rO código deve ser um número inteiro, só com algarismos (de 0 a 2147483647).\rNada foi gravado."_s);
    // Going through the number drops leading zeros: "007" becomes "7", which then equals a stored
    // "7" and causes no save.
    return QString::number(valor);
}

FbValor ValorLido(const FbLinha& linha, const QString& coluna)
{
    if (linha.nulo(coluna))
        return {};
    // TIPO_TCE is handled as an integer, the type GravarTipoTce writes; other columns keep their
    // text.
    if (coluna.compare(u"TIPO_TCE"_s, Qt::CaseInsensitive) == 0)
        return qint64(linha[coluna].toLongLong());
    return linha[coluna];
}

ResultadoSalvamento SalvarRelacionamento(ConexaoGerenciada& conexao, const AlteracaoEntidade& alteracao)
{
    // No exception leaves this block: whatever is thrown is shown, and control falls to the Falhou
    // below. An exception of unknown type has no text to add, so the message ends after its fixed
    // opening.
    try {
        ExigirColunasGravaveis(alteracao);
        return SalvarAguardando(conexao.Banco(), alteracao);
    } catch (const std::exception& e) {
        MostrarFalha(MensagemDe(e));
    } catch (...) {
        MostrarFalha(QString());
    }
    return ResultadoSalvamento::Falhou;
}

namespace {

AlteracaoEntidade AlteracaoDaLinha(const FbLinha& linha, const QString& coluna, FbValor novo)
{
    return {linha[u"EMPRESA"_s].toLongLong(), linha[u"NOME"_s], {{coluna, ValorLido(linha, coluna), std::move(novo)}}};
}

bool GravarSeMudou(ConexaoGerenciada& conexao, const FbLinha& linha, const QString& coluna, FbValor novo)
{
    // Compared with the row the grid read, so leaving a cell unedited does not touch the database.
    // The check comes before novo is moved away. False therefore means unchanged as well as
    // refused or failed.
    if (MesmoValor(linha, coluna, novo))
        return false;
    return SalvarRelacionamento(conexao, AlteracaoDaLinha(linha, coluna, std::move(novo))) == ResultadoSalvamento::Salvo;
}

} // namespace

bool GravarCodigoTce(ConexaoGerenciada& conexao, const FbLinha& linha, const QString& digitado)
{
    FbValor codigo;
    // A code that cannot be converted is shown here as a warning and nothing is sent;
    // GravarTipoTce, in contrast, lets its ConversionError go to the caller.
    try {
        codigo = CodigoTceDigitado(digitado);
    } catch (const ConversionError& e) {
        uniShowMessage(e.mensagem(), TMsgDlgType::mtWarning);
        return false;
    }
    return GravarSeMudou(conexao, linha, u"CODAUDESP"_s, std::move(codigo));
}

bool GravarTipoTce(ConexaoGerenciada& conexao, const FbLinha& linha, const QString& escolhido)
{
    const std::optional<int> tipo = TipoTceDoTexto(escolhido);
    // A blank choice gives a null, which clears the type; clearing one that is already null saves
    // nothing.
    return GravarSeMudou(conexao, linha, u"TIPO_TCE"_s, tipo ? FbValor{qint64(*tipo)} : FbValor{});
}

} // namespace tcero
