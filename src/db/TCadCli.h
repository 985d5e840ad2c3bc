#pragma once
// The client parameters: the one row of table CADCLI (exercise year, state, CNPJ, name of the
// municipality, switches), loaded once; single columns read and written on demand; and the filter
// that restricts a query to one client database in the multi-database structure.
// Every operation but the constructor and FiltraDB does nothing (or returns "") while the
// connection is closed; it never opens it.

#include <QString>

namespace tcero {

class ConexaoGerenciada;

class TCadCli {
public:
    /// Keeps the connection (not owned) and loads the parameters (refreshConnection(_db)).
    TCadCli(ConexaoGerenciada& _Conexao, int _db);

    /// Sets the client database number and reloads the parameters. A number of -1 or less uses the
    /// connection only if it is open and reads the structure again later; another number opens it.
    void refreshConnection(int _db);

    /// Runs SET_CONTEXTO('_DB', <DB number>) on the connection when it is open.
    void setContextoDB();

    /// " " + [" " + TPFILTRO + " "] + [ALIAS + "."] + "DB = " + DB + " ", or "" when DB is negative.
    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO);

    /// One column of the CADCLI row as text. Throws TceroError naming the column when it does not exist.
    QString GetCampo(const QString& campo);
    /// Writes one column of the CADCLI row (an empty value writes NULL). The column name must be a
    /// plain identifier (TceroError otherwise); the value goes as a parameter.
    void SetCampo(const QString& campo, const QString& valor);

    const QString& Exercicio() const { return FExercicio; }
    const QString& Estado() const { return FEstado; }
    const QString& CNPJ() const { return FCNPJ; }
    bool SEMXML() const { return FSEMXML; }
    const QString& CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    const QString& CIDADE() const { return FCidade; }
    const QString& ENDERECO() const { return FENDERECO; }
    bool PCASP() const { return FPCASP; }
    const QString& Cidade_IBGE() const { return FCidade_IBGE; }

    QString Empresa();
    QString EmpresaTipo();
    QString CHAVE();
    bool EstruturaDB();
    int DB();

    QString TRAVA();
    void setTRAVA(const QString& valor);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString& valor);

private:
    void GetParametros();
    /// First value of the single-column query, "" when closed or without rows.
    QString Valor(const QString& sql, const QString& coluna);
    bool Aberta() const;

    ConexaoGerenciada& FConexao;
    int vNROSCRIPT = -1;
    QString FExercicio, FEstado, FCNPJ, FCLNT1, FCidade, FENDERECO, FCidade_IBGE;
    bool FSEMXML = false;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    bool FPCASP = false;
    bool FEstruturaDB = false;
    int FDB = -1;
    QString FTRAVA, FTRAVADIARIO;
};

} // namespace tcero
