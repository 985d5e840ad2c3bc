#pragma once
// A fresh pair of suite databases (year and catalogue) in a temporary folder, created by
// scripts/create-databases, with its VORB.INI in the program folder, so the configuration and
// connection routines find them as they would on a workstation. On Windows (the test programs run
// under Wine) there is no embedded engine: the databases are created through the test server
// (TCERO_FB_SERVIDOR) from the same scripts, and VORB.INI names that server, as a workstation's
// does.

#include "db/FbConexao.h"

#include <QString>
#include <QTemporaryDir>

namespace tcero::teste {

/// How the test server names a file of this machine: on Windows under Wine its Unix path (the
/// server runs beside Wine), elsewhere the path itself.
QString CaminhoNoServidor(const QString& caminho);
/// The server ("host/port") the Windows tests reach their databases through (TCERO_FB_SERVIDOR);
/// "" off Windows, where the tests open the files with the embedded engine.
QString ServidorDosTestes();
/// The location that reaches a database file of the tests: the file, or "server:server path".
QString LocalDoBanco(const QString& arquivo);
/// How the tests reach a database file of theirs: LocalDoBanco and the test databases' owner.
ParametrosConexao ParametrosDeTeste(const QString& arquivo, bool aparaChar = true);
/// The suite's two empty databases of `ano` and a VORB.INI that reaches them, in `pasta` (what
/// scripts/create-databases makes). Throws std::runtime_error when they cannot be created.
void CriarBancosDeTeste(const QString& pasta, int ano = 2024);

class BaseDeTeste {
public:
    /// Creates the databases of `ano` and makes the temporary folder the program folder.
    explicit BaseDeTeste(int ano = 2024);
    ~BaseDeTeste();
    BaseDeTeste(const BaseDeTeste&) = delete;
    BaseDeTeste& operator=(const BaseDeTeste&) = delete;

    /// Folder that holds VORB.INI and VORB_8/ (ends with "/").
    QString pasta() const;
    QString arquivoAno() const;
    QString arquivoCatalogo() const;
    QString arquivoIni() const { return pasta() + QStringLiteral("VORB.INI"); }

    /// The location the program composes for the year and catalogue databases: the file itself,
    /// or "server:path as the server sees it" on Windows.
    QString localAno() const;
    QString localCatalogo() const;

    /// How to reach the year database directly (fixtures, and the file queries of run tests).
    ParametrosConexao ParametrosAno(bool aparaChar = true) const;

    /// Direct connection to the year (or catalogue) database for fixtures and checks.
    FbConexao Ano(bool aparaChar = true) const;
    FbConexao Catalogo() const;

    /// Sets one key of section "VORB" of VORB.INI.
    void DefinirChave(const QString& chave, const QString& valor) const;

private:
    QTemporaryDir FDir;
    int FAno;
};

} // namespace tcero::teste
