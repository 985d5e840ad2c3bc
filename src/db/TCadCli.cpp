/*
 * Caches the CADCLI row and turns the client database number into an SQL condition that queries
 * append. refreshConnection drives the loading: it stores the number, opens the connection if
 * needed, sets the context and then reads the parameters. The condition depends on the script
 * number in VERSAO, which is read on first need and kept, so even the parameter query may first
 * run that one. The two lock columns are cached until written, while the other on-demand columns
 * are queried at each call.
 */
#include "db/TCadCli.h"

#include "db/ConexaoGerenciada.h"
#include "errors/TceroError.h"

namespace tcero {

namespace {

const QString kWhere = QStringLiteral("WHERE");

bool EhS(const QString& valor)
{
    return valor == u"S";
}

bool EhIdentificador(const QString& nome)
{
    // The first character must be a letter or underscore and each one must be ASCII, because
    // isLetter alone also accepts accented letters: TRAVA passes, 1A and AÇÃO do not.
    if (nome.isEmpty() || !(nome[0].isLetter() || nome[0] == u'_'))
        return false;
    for (const QChar c : nome)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$') || c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

TCadCli::TCadCli(ConexaoGerenciada& _Conexao, int _db)
    : FConexao(_Conexao), FDB(_db)
{
    refreshConnection(_db);
}

bool TCadCli::Aberta() const
{
    return FConexao.Connected();
}

void TCadCli::refreshConnection(int _db)
{
    FDB = _db;
    // Forgetting the script number makes the next EstruturaDB read VERSAO again; a number of 0 or
    // more keeps what was already read.
    if (_db <= -1)
        vNROSCRIPT = -1;
    else if (!Aberta())
        FConexao.Open();
    if (Aberta()) {
        setContextoDB();
        GetParametros();
    }
}

void TCadCli::setContextoDB()
{
    if (Aberta())
        FConexao.Banco().Executar(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', ?)"), {QString::number(FDB).trimmed()});
}

void TCadCli::GetParametros()
{
    const QString colunas = QStringLiteral("select est, mexer, cgc, SEMXML, clnt1, CICLO_PPA, CONTROLE_RESERVA, cid, CGC, ENDERE, PCASP");
    FbConexao& banco = FConexao.Banco();
    try {
        banco.Consultar(colunas + QStringLiteral(" from cadcli ") + FiltraDB(QString(), kWhere));
    } catch (const DatabaseError&) {
        // An old database lacks some columns: add them, each on its own, ignoring failures.
        for (const char* alter : {"ALTER TABLE CADCLI ADD SEMXML VARCHAR(1);", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER;",
                                  "ALTER TABLE CADCLI ADD PCASP VARCHAR(1);"}) {
            // Executar commits each ALTER on its own, so a column that already exists fails alone
            // and neither stops nor undoes the others.
            try {
                banco.Executar(QString::fromLatin1(alter));
            } catch (const DatabaseError&) {
            }
        }
    }
    const auto linhas = banco.Consultar(colunas + QStringLiteral(", CIDADE_IBGE from cadcli ") + FiltraDB(QString(), kWhere));
    // Without a row the fields keep the values of the previous load, or their defaults on the
    // first one.
    if (linhas.empty())
        return;
    const FbLinha& l = linhas.front();
    // Names are matched without regard to case, and a null column reads as empty text, so a null
    // switch is false and a null CICLO_PPA is 0.
    FExercicio = l[QStringLiteral("mexer")];
    FEstado = l[QStringLiteral("est")];
    FCNPJ = l[QStringLiteral("cgc")];
    FSEMXML = EhS(l[QStringLiteral("SEMXML")]);
    FCLNT1 = l[QStringLiteral("CLNT1")];
    FCicloPPA = l[QStringLiteral("CICLO_PPA")].toInt();
    FCONTROLE_RESERVA = EhS(l[QStringLiteral("CONTROLE_RESERVA")]);
    FCidade = l[QStringLiteral("cid")];
    FENDERECO = l[QStringLiteral("endere")];
    FPCASP = EhS(l[QStringLiteral("PCASP")]);
    FCidade_IBGE = l[QStringLiteral("CIDADE_IBGE")];
}

bool TCadCli::EstruturaDB()
{
    // Once a script number of 0 or more has been read the answer is cached; while VERSAO has no
    // row, it is queried again at each call.
    if (!Aberta() || vNROSCRIPT >= 0)
        return FEstruturaDB;
    FEstruturaDB = false;
    const auto linhas = FConexao.Banco().Consultar(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    if (!linhas.empty()) {
        vNROSCRIPT = linhas.front()[0].toInt();
        FEstruturaDB = vNROSCRIPT >= 15344;
    }
    return FEstruturaDB;
}

int TCadCli::DB()
{
    // A negative result means no filter: the structure is below script 15344 or unknown, or the
    // stored number is itself negative.
    return EstruturaDB() ? FDB : -1;
}

QString TCadCli::FiltraDB(const QString& ALIAS, const QString& TPFILTRO)
{
    const int db = DB();
    if (db < 0)
        return {};
    QString p;
    if (!TPFILTRO.trimmed().isEmpty())
        p = QLatin1Char(' ') + TPFILTRO.trimmed() + QLatin1Char(' ');
    if (!ALIAS.trimmed().isEmpty())
        p += ALIAS.trimmed() + QLatin1Char('.');
    // With database 3, alias A and filter word AND the result is "  AND A.DB = 3 "; the blanks at
    // both ends let callers join it to their text without minding the spacing.
    return QLatin1Char(' ') + p + QStringLiteral("DB = ") + QString::number(db) + QLatin1Char(' ');
}

QString TCadCli::Valor(const QString& sql, const QString& coluna)
{
    if (!Aberta())
        return {};
    const auto linhas = FConexao.Banco().Consultar(sql);
    return linhas.empty() ? QString() : linhas.front()[coluna];
}

QString TCadCli::Empresa()
{
    return Valor(QStringLiteral("select empresa from cadcli ") + FiltraDB(QStringLiteral("CADCLI"), kWhere), QStringLiteral("empresa"));
}

QString TCadCli::EmpresaTipo()
{
    return Valor(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ")
                     + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                 QStringLiteral("Tipo"));
}

QString TCadCli::CHAVE()
{
    return Valor(QStringLiteral("select CHAVE FROM CADCLI ") + FiltraDB(QString(), kWhere), QStringLiteral("CHAVE"));
}

QString TCadCli::TRAVA()
{
    // A blank value counts as not yet read, so an empty lock is queried at each call, while a
    // filled one is served from memory until setTRAVA clears it.
    if (FTRAVA.trimmed().isEmpty())
        FTRAVA = Valor(QStringLiteral("select TRAVA FROM CADCLI ") + FiltraDB(QString(), kWhere), QStringLiteral("TRAVA"));
    return FTRAVA;
}

QString TCadCli::TRAVADIARIO()
{
    if (FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO = Valor(QStringLiteral("select TRAVADIARIO FROM CADCLI ") + FiltraDB(QString(), kWhere), QStringLiteral("TRAVADIARIO"));
    return FTRAVADIARIO;
}

void TCadCli::setTRAVA(const QString& valor)
{
    SetCampo(QStringLiteral("TRAVA"), valor);
    FTRAVA.clear();  // read again from the database next time
}

void TCadCli::setTRAVADIARIO(const QString& valor)
{
    SetCampo(QStringLiteral("TRAVADIARIO"), valor);
    FTRAVADIARIO.clear();
}

QString TCadCli::GetCampo(const QString& campo)
{
    if (!Aberta())
        return {};
    const auto linhas = FConexao.Banco().Consultar(QStringLiteral("select * from cadcli ") + FiltraDB(QString(), kWhere));
    const auto erro = [&] {
        return TceroError(QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.") + QStringLiteral("\r\n")
                          + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    };
    if (linhas.empty()) {
        // Without a row the column list still tells whether the column exists.
        FbTransacao t = FConexao.Banco().Transacao();
        // Preparing is enough to get the column names; nothing is executed, and the transaction
        // rolls back on leaving.
        if (!t.Preparar(QStringLiteral("select * from cadcli")).colunas().contains(campo, Qt::CaseInsensitive))
            throw erro();
        return {};
    }
    if (!linhas.front().temColuna(campo))
        throw erro();
    return linhas.front()[campo];
}

void TCadCli::SetCampo(const QString& campo, const QString& valor)
{
    if (!Aberta())
        return;
    // A column name cannot be a statement parameter and is joined into the text, so only a plain
    // identifier may get past here.
    if (!EhIdentificador(campo))
        throw TceroError(QStringLiteral("Nome de campo inválido para a tabela cadcli: ") + campo);
    const QString filtro = FiltraDB(QString(), kWhere);
    if (valor.isEmpty())
        FConexao.Banco().Executar(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = NULL ") + filtro);
    else
        FConexao.Banco().Executar(QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = ? ") + filtro, {valor});
}

} // namespace tcero
