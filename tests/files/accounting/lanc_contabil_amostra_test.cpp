// LancContabil.xml over the sample municipality is byte for byte what one entry query per
// (entry number, conta-corrente kind) group would write: the program reads each kind once for the
// whole month; the per-group form is kept here, as the reference.

#include "files/accounting/lanc_contabil.h"

#include "accounts/TPCASP.h"
#include "accounts/TPCASPDataVORB.h"
#include "db/ConexaoGerenciada.h"
#include "files/accounting/conta_corrente_tag.h"
#include "files/arquivos.h"
#include "format/ret.h"
#include "support/AmostraTeste.h"
#include "support/BaseDeTeste.h"
#include "support/ArquivoXmlTeste.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tcero;
using namespace Qt::Literals::StringLiterals;

namespace {

/// The entry query of one group as the run documented it: one entry number and one kind.
QString ConsultaDoGrupo(const TdmGerador& g, const IPCASP& pcasp, const QString& tipo, const QString& numero)
{
    // The kind is quoted as text while the entry number goes in bare, as a numeric literal. Both
    // period ends are inclusive. MovFiltro and FiltroEmpresa are taken from g as they stand, so a
    // call describes whatever selection g holds at that moment.
    return ColunasLancContabil(pcasp, tipo) + u"WHERE (CONDIA_TCE.DATAE >= '"_s + g.FiltroTela.DtIni + u"' AND CONDIA_TCE.DATAE <= '"_s
        + g.FiltroTela.DtFim + u"') "_s + u" AND (NOT CONDIA_TCE.BALCO IS NULL) "_s + u" AND (CONDIA_TCE.SEQ_SAGRES = "_s + numero
        + u")"_s + u" AND "_s + ExpressaoTipoContaCorrente(u"CONDIA_TCE"_s) + u" = '"_s + tipo + u"' "_s + g.MovFiltro
        + g.FiltroEmpresa + u" ORDER BY CONDIA_TCE.SEQ_SAGRES"_s;
}

/// Writes the file the per-group queries give, from the entry numbers the run left.
int EscreverReferencia(TdmGerador& g, const IPCASP& pcasp, const QString& caminho)
{
    // The group list, the project types and each group's rows are read in this one transaction.
    FbConexao& banco = g.Banco();
    FbTransacao t = banco.Transacao();
    const TiposProjAtiv tipos = TiposProjAtiv::Ler(t);
    auto xml = TZavXmlSaxBuilder::Create(caminho);
    xml->configEncoding(XmlEncoding::Utf8).configIndent();
    xml->beginTag(u"Raiz"_s).beginTag(u"MesAnoMovimento"_s);
    // The replacement works on a copy of DtFim: QString::replace edits in place, and
    // ConsultaDoGrupo still needs the dotted form for its date limits. 31.03.2024 is passed to Ret
    // as 31/03/2024.
    xml->tagValue(Ret(u"D"_s, QString(g.FiltroTela.DtFim).replace(u'.', u'/'), 10)).endTag(u"MesAnoMovimento"_s);
    const auto grupos = t.Consultar(SqlGruposLancContabil(g));
    for (const FbLinha& grupo : grupos) {
        // Column 0 of a group is the entry number and column 1 the kind, so the arguments go in
        // the opposite order to the columns.
        for (const FbLinha& linha : t.Consultar(ConsultaDoGrupo(g, pcasp, grupo[1], grupo[0]))) {
            // One element per row, so a group of three rows adds three elements but still counts
            // as one in the returned total.
            xml->beginTag(u"LancContabil"_s);
            EscreverLancContabil(*xml, linha, tipos);
            xml->endTag(u"LancContabil"_s);
        }
    }
    xml->endTag(u"Raiz"_s);
    xml->build();
    return static_cast<int>(grupos.size());
}

} // namespace

// Each case runs the real generation first, then builds the reference from the same g and
// database, and compares the two files before the next case changes the filters.
TEST(LancContabilNaAmostra, MesmosBytesQueUmaConsultaPorGrupo)
{
    QTemporaryDir dir;
    // A fatal failure inside the helper would only leave the helper; this macro ends the test too,
    // before a missing database is opened.
    ASSERT_NO_FATAL_FAILURE(teste::CriarAmostra(dir.path()));

    ConexaoGerenciada conexao(u"qryAux"_s), catalogo(u"ConexaoPCASP"_s);
    conexao.Params().local = teste::LocalDoBanco(dir.filePath(u"VORB_8/ARQ2024/VORB2024.FDB"_s));
    conexao.Params().usuario = u"NVXVORB8"_s;
    conexao.Params().senha = u"tiwd"_s;
    // Copied once the user and password are set, so that only the location and aparaChar differ
    // for the catalogue.
    catalogo.Params() = conexao.Params();
    catalogo.Params().local = teste::LocalDoBanco(dir.filePath(u"VORB_8/TABDEF/TCE_PCASP.FDB"_s));
    catalogo.Params().aparaChar = false;
    auto pcasp = std::make_shared<TPCASP>(u"RO"_s, -1, std::make_shared<TPCASPDataVORB>(conexao, catalogo), u"2024"_s);
    TdmGerador g(conexao, ArquivosDaRemessa());
    g.DefinirPCASP(pcasp);
    const QString saida = dir.filePath(u"saida"_s) + QLatin1Char('/');
    QDir().mkpath(saida);
    g.FiltroTela.EdCaminho = saida;
    g.FiltroTela.Mexer = u"2024"_s;
    g.mtbGerarArquivos = {{u"LancContabil"_s, u"S"_s}};

    // The minimum number of groups keeps a case from passing on two files that match only because
    // they are nearly empty.
    const struct {
        const char* mes;
        const char* fim;
        const char* codigo;
        int minimoDeGrupos;
        bool dividaInvalida;  // the city hall's March has a debt row whose number reads "EM ANÁLISE"
    } casos[] = {{"03", "31", "", 200, true}, {"03", "31", "1413", 1, false}, {"01", "31", "", 100, false}, {"12", "31", "1412", 1, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.mes) + " " + caso.codigo);
        g.FiltroTela.Mes = QString::fromLatin1(caso.mes);
        g.FiltroTela.DtIni = u"01."_s + g.FiltroTela.Mes + u".2024"_s;
        g.FiltroTela.DtFim = QString::fromLatin1(caso.fim) + u"."_s + g.FiltroTela.Mes + u".2024"_s;
        g.FiltroTela.EdCodAudesp = QString::fromLatin1(caso.codigo);
        // The first case ends with one error row and the second expects none, so the error list
        // has to start afresh for each case.
        g.CriaCDSErros();
        g.GeraArquivos();
        ASSERT_EQ(g.mtbGerando().size(), 1u);

        const int grupos = EscreverReferencia(g, *pcasp, saida + u"Referencia.xml"_s);
        EXPECT_GE(grupos, caso.minimoDeGrupos);
        // Even with the invalid debt row the file is written in full and compared below; only the
        // status and the error list differ.
        if (caso.dividaInvalida) {
            EXPECT_EQ(g.mtbGerando()[0].STATUS, 0);
            ASSERT_EQ(g.cdsXMLErros().Linhas().size(), 1u);
            EXPECT_EQ(g.cdsXMLErros().Linhas()[0].TIPO, u"LANCCONTABIL.XML"_s);
            EXPECT_EQ(g.cdsXMLErros().Linhas()[0].ID, u"154"_s);
        } else {
            // REGISTRO counts groups, not LancContabil elements, hence the lower bound rather than
            // equality on the element count below.
            EXPECT_EQ(g.mtbGerando()[0].REGISTRO, QString::number(grupos));
            EXPECT_TRUE(g.cdsXMLErros().Linhas().empty());
        }
        const QByteArray arquivo = teste::LerBytes(saida + u"LancContabil.xml"_s);
        EXPECT_GE(arquivo.count("<LancContabil>"), grupos);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files whole, as
        // EXPECT_EQ would.
        EXPECT_TRUE(arquivo == teste::LerBytes(saida + u"Referencia.xml"_s)) << "the files differ";
    }
}
