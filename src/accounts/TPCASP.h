#pragma once
// The chart-of-accounts rules object: built once for the client's state and exercise, it reads
// which standards the state follows from the catalogue database and answers the conta-corrente
// field lists (Rondônia's catalogue in full; the other states' catalogues are not held).

#include "accounts/IPCASP.h"
#include "accounts/IPCASPDataAccess.h"

#include <memory>

namespace tcero {

class TPCASP final : public IPCASP {
public:
    /// Reads, through DataAccess (shared ownership): the client count and the PCASP switch of
    /// CADCLI, the client's CNPJ for Minas Gerais, and the state's row of ESTADOS_PCASP.
    /// _DB is the client database number; a negative number means none applies, and then CADCLI
    /// must hold a single client. Throws TceroError "Necessário informar o DB no construtor da
    /// classe “TPCASP” do Projeto!" when it holds more; DatabaseError from the queries.
    TPCASP(const QString& Estado, int _DB, std::shared_ptr<IPCASPDataAccess> DataAccess, const QString& Exercicio);

    TPCASPDespesaResult GetFiltroDespesa(const TCatec& Catec) const override;
    TPCASPReceitaResult GetFiltroReceita(const TCodre& Codre) const override;
    bool GetEstadoUtilizaPcasp() override;
    bool GetEstadoUtilizaSubdesdobro() const override;
    bool GetEstadoUtilizaPlanoPadrao() const override { return FUtilizaPlanoPadrao; }
    QString GetReceitaUFPadrao() const override { return F_UF_RECEITA; }
    QString GetDespesaUFPadrao() const override { return F_UF_DESPESA; }
    QString GetPlanoUFPadrao() const override { return F_UF_PLANO; }
    bool GetNovoEmentarioReceita() const override;
    int GetNivelReceita() const override;
    QString GetMascaraReceita() const override;
    QString GetMascaraFonteSTN() const override;
    int GetSubdesdobroLength(const QString& Uf) const override;
    QStringList GetPlanoRP_Virada(const QString& Balco) const override;
    RespostaCampos GetCampos_ContaCorrente(int ContaCorrente, const QString& Tipo) const override;
    RespostaCampos GetCampos_Matriz(int ContaCorrente, const QString& Tipo) const override;
    std::vector<FbLinha> GetArqAux(const QString& Arquivo) const override;
    QString GetFonteOrdinario(const QString& Tabela) const override;
    bool ValidaNaturezaMSC(const QString& Natureza) const override;
    QString FiltroNaturezaMSC(const QString& Campo) const override;
    QStringList GetFiltrosPadraoReceita() const override;
    QStringList GetFiltrosPadraoCC() const override;
    QStringList GetFiltrosPadraoDespesa() const override;
    bool GetObrigaMovimentoDiario(const QString& Entidade, int Mes) const override;
    QStringList GetComplementoFonteSTN(const QString& Fonte) const override;
    QStringList GetComplementoFonteSTNCC(const QString& Fonte) const override;
    std::vector<FbLinha> GetTabCatecMatriz() const override;
    bool GetControlaEstoqueConsumoImediato(const TCatec& ACatec) const override;
    QString GetContaControleRenuncia() const override;

    /// Whether the conta-corrente member of F_UF_PLANO holds kind ContaCorrente in form Tipo
    /// (for the states not served, whether it would once their catalogue is filled in).
    bool AtendeContaCorrente(int ContaCorrente, const QString& Tipo) const;

    /// CADCLI.PCASP = "S".
    bool PCASPAtivo() const { return FPCASPAtivo; }
    /// SQL expression of the fund source (Minas Gerais only; "" for other states).
    const QString& FiltroFonte() const { return FFiltroFonte; }

private:
    void _getEstadoPadrao();
    /// " " + [" " + TPFILTRO + " "] + [ALIAS + "."] + "DB = " + FDB + " ", or "" when FDB < 0.
    QString FiltraDB(const QString& ALIAS, const QString& TPFILTRO) const;
    /// The exercise as a number (0 when it is not one).
    int Ano() const { return FExercicio.toInt(); }

    RespostaCampos GetCampos_ContaCorrenteRO(int ContaCorrente, const QString& Tipo) const;
    RespostaCampos GetCampos_ContaCorrenteSemCatalogo(int ContaCorrente, const QString& Tipo) const;
    RespostaCampos GetCampos_ContaCorrenteGenerico(const QString& Tipo) const;

    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = -1;
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = true;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};

} // namespace tcero
