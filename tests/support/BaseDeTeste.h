#pragma once
// A fresh pair of suite databases (year and catalogue) in a temporary folder, created by
// scripts/create-databases, with its VORB.INI in the program folder, so the configuration and
// connection routines find them as they would on a workstation.

#include "db/FbConexao.h"

#include <QString>
#include <QTemporaryDir>

namespace tcero::teste {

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
