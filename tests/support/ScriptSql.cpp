/*
 * Splits an isql script into statements and runs them through a transaction opened on demand. The
 * splitter walks the text once, jumping over comments and quoted runs so that a terminator inside
 * them does not end a statement, and strips a statement's comments when it closes. The runner then
 * sorts statements by their leading words: isql commands are skipped, COMMIT ends the open
 * transaction, and the rest goes to the engine. The helpers that test leading words or SET TERM
 * rely on receiving trimmed, comment-free text.
 */
#include "support/ScriptSql.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace tcero::teste {

namespace {

/// Where the text from `i` on stops being a comment or a quoted run; `i` itself when none starts
/// there.
qsizetype FimDoTrecho(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    const QChar proximo = i + 1 < s.size() ? s[i + 1] : QChar();
    if (c == u'-' && proximo == u'-') {
        // Stops at the line feed, which stays in the text as a separator.
        const qsizetype fim = s.indexOf(u'\n', i);
        return fim < 0 ? s.size() : fim;
    }
    if (c == u'/' && proximo == u'*') {
        const qsizetype fim = s.indexOf(u"*/"_s, i + 2);
        return fim < 0 ? s.size() : fim + 2;
    }
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                if (j + 1 < s.size() && s[j + 1] == c) {  // a doubled quote stays inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    return i;
}

/// The new terminator of a "SET TERM x" statement, nothing for any other statement.
std::optional<QString> NovoTerminador(const QString& comando)
{
    // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and yields "^"; the anchors
    // leave longer statements alone.
    static const QRegularExpression setTerm(u"^SET\\s+TERM\\s+(\\S+)$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = setTerm.match(comando);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

/// Text without its comments (quoted text kept as it is), trimmed.
QString SemComentarios(const QString& s)
{
    QString saida;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype fim = FimDoTrecho(s, i);
        if (fim == i) {
            saida += s[i++];
            continue;
        }
        const bool comentario = s[i] == u'-' || s[i] == u'/';
        saida += comentario ? u" "_s : s.mid(i, fim - i);
        i = fim;
    }
    return saida.trimmed();
}

QString PrimeirasPalavras(const QString& comando, int quantas)
{
    return comando.section(QRegularExpression(u"\\s+"_s), 0, quantas - 1).toUpper();
}

bool EhDefinicao(const QString& comando)
{
    static const QStringList inicios = {u"CREATE"_s, u"ALTER"_s, u"RECREATE"_s, u"DROP"_s, u"DECLARE"_s,
                                        u"GRANT"_s, u"REVOKE"_s, u"COMMENT"_s};
    return inicios.contains(PrimeirasPalavras(comando, 1));
}

/// isql's own commands, which the engine does not know.
bool EhComandoDoIsql(const QString& comando)
{
    const QString primeira = PrimeirasPalavras(comando, 1);
    if (primeira == u"CONNECT"_s)
        return true;
    if (primeira != u"SET"_s)
        return false;
    // These two go to the engine although they start with SET.
    const QString duas = PrimeirasPalavras(comando, 2);
    return duas != u"SET GENERATOR"_s && duas != u"SET STATISTICS"_s;
}

} // namespace

QStringList ComandosDoScript(const QString& script)
{
    QStringList comandos;
    QString terminador = u";"_s;
    qsizetype inicio = 0;
    qsizetype i = 0;
    const auto fechar = [&](qsizetype fim) {
        const QString comando = SemComentarios(script.mid(inicio, fim - inicio));
        if (const std::optional<QString> novo = NovoTerminador(comando))
            terminador = *novo;
        else if (!comando.isEmpty())
            comandos << comando;
    };
    while (i < script.size()) {
        const qsizetype fim = FimDoTrecho(script, i);
        if (fim != i) {
            i = fim;
            continue;
        }
        if (script.mid(i, terminador.size()) == terminador) {
            fechar(i);
            i += terminador.size();
            inicio = i;
            continue;
        }
        ++i;
    }
    // The last statement may lack a terminator.
    fechar(script.size());
    return comandos;
}

void ExecutarScript(FbConexao& banco, const QString& script)
{
    std::optional<FbTransacao> transacao;
    for (const QString& comando : ComandosDoScript(script)) {
        if (EhComandoDoIsql(comando))
            continue;
        if (PrimeirasPalavras(comando, 1) == u"COMMIT"_s) {
            // A COMMIT with nothing run since the previous one has no transaction to end.
            if (transacao)
                transacao->Commit();
            transacao.reset();
            continue;
        }
        if (!transacao)
            transacao.emplace(banco.Transacao());
        transacao->Executar(comando);
        // Firebird makes a new table usable by other statements once its creation is committed.
        // Statements still pending in the same transaction are committed with it.
        if (EhDefinicao(comando)) {
            transacao->Commit();
            transacao.reset();
        }
    }
    if (transacao)
        transacao->Commit();
}

QString LerScriptSql(const QString& nome)
{
    QFile arquivo(QStringLiteral(TCERO_SOURCE_DIR "/sql/") + nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("não foi possível ler sql/" + nome.toStdString());
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace tcero::teste
