/*
 * Gives the error translation its support data from the year database, each call over an
 * attachment of its own that closes on return. The access data is read from the ini file anew each
 * time, so a changed key counts from the next call. Nothing is caught here: a failed attach or
 * query reaches the caller, while a query without rows gives empty strings inside an engaged
 * optional.
 */
#include "db/LeitorSuporteErroBanco.h"

#include "config/TIniFile.h"
#include "config/caminhos.h"
#include "db/FbConexao.h"
#include "db/TDM.h"
#include "db/credenciais.h"

namespace tcero {

namespace {

/// The second connection: the year database named by "Ano", the "DLL" client (or the default).
FbConexao SegundaConexao()
{
    const TIniFile ini(ArquivoVorbIni());
    const QString secao = QStringLiteral("VORB");
    const QString dll = ini.ReadString(secao, QStringLiteral("DLL"), QString());
    const Credenciais c = LerCredenciais(ini);
    ParametrosConexao p;
    p.usuario = c.usuario;
    p.senha = c.senha;
    p.biblioteca = dll.isEmpty() ? QStringLiteral("fbclient.dll") : dll;
    p.local = CaminhoDB(QStringLiteral("B")) + ArquivoBaseDoAno(ini);
    p.aparaChar = false;
    return FbConexao(p);
}

QString ParametroContas(FbConexao& banco, const QString& parametro)
{
    // FiltraDB works through the global TDM, not through banco; without a TDM or its CadCli the
    // query runs with no client filter.
    const auto linhas = banco.Consultar(QStringLiteral("SELECT A.* FROM CONFIG_VORB A WHERE A.modulo = 'CONTAS' AND A.parametro = ? ")
                                            + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")),
                                        FbParametros{parametro});
    return linhas.empty() ? QString() : linhas.front()[QStringLiteral("VALOR")].trimmed();
}

} // namespace

std::optional<std::pair<QString, QString>> LeitorSuporteErroBanco::ParametrosDetalhe()
{
    FbConexao banco = SegundaConexao();
    return std::pair{ParametroContas(banco, QStringLiteral("RECEITA_DETALHE")), ParametroContas(banco, QStringLiteral("CTA_PAG_DESCO"))};
}

std::optional<std::tuple<QString, QString, QString>> LeitorSuporteErroBanco::Bloqueio()
{
    FbConexao banco = SegundaConexao();
    const auto linhas = banco.Consultar(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    if (linhas.empty())
        return std::tuple{QString(), QString(), QString()};
    const FbLinha& l = linhas.front();
    // The connection keeps CHAR padding, so fixed-length columns leave here with trailing blanks,
    // unlike the trimmed values of ParametroContas.
    return std::tuple{l[QStringLiteral("BLOQBANCO")], l[QStringLiteral("BLOQNOME")], l[QStringLiteral("BLOQMSG")]};
}

} // namespace tcero
