// The submission check over small hand-built submissions of March 2024: a clean one gives no
// finding; each case of the table breaks exactly one rule and must give exactly the finding listed.

#include "verification/relatorio_verificacao.h"
#include "verification/remessa.h"
#include "verification/verificacao.h"
#include "xml/TZavXmlSaxBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace tcero {
/// A finding as the failure messages show it.
void PrintTo(const Achado& a, std::ostream* os)
{
    *os << a.arquivo.toStdString() << " #" << a.registro << " [" << a.chave.toStdString() << "] " << a.problema.toStdString() << " | "
        << a.solucao.toStdString();
}
} // namespace tcero

using namespace tcero;

namespace {

// The clean records and BaseLimpa share this CNPJ, and the reversals, the liquidation and the
// payment repeat kEmpenho. Changing either value in one place alone breaks a link and produces
// findings.
const QString kCnpj = u"11222333000181"_s;
const QString kEmpenho = u"2024000000000001"_s;

using Campos = std::vector<std::pair<QString, QString>>;

/// A submission as records per file kind, written with the program's own XML writer.
struct Remessa {
    // Goes into each file that one gravar call writes. It must be the last day of the reference
    // month.
    QString mesAno = u"2024-03-31"_s;
    // Keyed by file kind, with the records in file order. A kind without a key is not written,
    // while a key with an empty vector gives a file that has the month but no records. Fields are
    // a list of pairs and not a map because their order in the record is itself checked.
    std::map<QString, std::vector<Campos>> arquivos;

    // at() throws for an unknown kind or index instead of adding an empty entry, so a misspelt
    // case fails rather than testing nothing.
    Campos& registro(const QString& tipo, std::size_t i) { return arquivos.at(tipo).at(i); }
    // Changes the first field of that name in one record and leaves its position alone. An unknown
    // name is a test failure, because the submission would otherwise stay clean and the case would
    // look like a rule that does not work.
    void definir(const QString& tipo, std::size_t i, const QString& campo, const QString& valor)
    {
        for (auto& [nome, v] : registro(tipo, i))
            if (nome == campo) {
                v = valor;
                return;
            }
        FAIL() << "campo " << campo.toStdString();
    }

    void gravar(const QString& pasta) const
    {
        // Walks the program's own list of file kinds, which also gives the element name of the
        // records; a key that is not in that list is silently left out. Files already in the
        // folder are written again if their kind has an entry here and stay untouched if not,
        // which the MesAnoDeOutroMes case uses.
        for (const DefinicaoArquivo& d : TiposDaRemessa()) {
            const auto registros = arquivos.find(d.tipo);
            if (registros == arquivos.end())
                continue;
            TZavXmlSaxBuilder xml(QDir(pasta).filePath(d.tipo + u".xml"_s));
            xml.configEncoding(XmlEncoding::Utf8).configIndent();
            xml.beginTag(u"Raiz"_s).beginTag(u"MesAnoMovimento"_s).tagValue(mesAno).endTag(u"MesAnoMovimento"_s);
            for (const Campos& r : registros->second) {
                xml.beginTag(d.elemento);
                // Elements come out in the order of the pairs, so swapping two pairs is enough to
                // break the layout order.
                for (const auto& [nome, valor] : r)
                    xml.beginTag(nome).tagValue(valor).endTag(nome);
                xml.endTag(d.elemento);
            }
            xml.endTag(u"Raiz"_s);
            xml.build();
        }
    }
};

/// A consistent March: one entry of 100.00 from a liability to the bank account, its trial balance,
/// one commitment with its reversal, liquidation, payment and their reversals, a bank item, a
/// contract with an amendment and a work with a measurement.
Remessa RemessaLimpa()
{
    Remessa r;
    // Credit comes before debit in the parameters. The figures satisfy saldoini + debito - credito
    // = saldofim: 1000.00 + 100.00 - 0.00 = 1100.00 for the bank account and -1000.00 + 0.00 -
    // 100.00 = -1100.00 for the liability, whose balances are negative.
    const auto conta = [](const QString& cod, const QString& ini, const QString& cred, const QString& deb, const QString& fim) {
        return Campos{{u"cnpj"_s, kCnpj}, {u"cod"_s, cod}, {u"saldoini"_s, ini}, {u"credito"_s, cred}, {u"debito"_s, deb}, {u"saldofim"_s, fim}};
    };
    // The third account has movement here but no accounting entry, and it is not among the
    // contasAnaliticas of BaseLimpa. The submission must be clean all the same.
    r.arquivos[u"BalanceteVerificacao"_s] = {conta(u"111110100"_s, u"1000.00"_s, u"0.00"_s, u"100.00"_s, u"1100.00"_s),
                                             conta(u"211110100"_s, u"-1000.00"_s, u"100.00"_s, u"0.00"_s, u"-1100.00"_s),
                                             conta(u"100000000"_s, u"1000.00"_s, u"0.00"_s, u"100.00"_s, u"1100.00"_s)};
    // The two records share num and data and so form one posting. Type "02" is the debit side and
    // "01" the credit side, 100.00 each, which keeps the posting balanced and equal to the
    // movement in the trial balance.
    const auto partida = [](const QString& cod, const QString& tipo) {
        return Campos{{u"cnpj"_s, kCnpj},   {u"num"_s, u"0000000000000101"_s}, {u"data"_s, u"2024-03-05"_s}, {u"cod"_s, cod},
                      {u"ccc"_s, u""_s},    {u"tipo"_s, tipo},                 {u"his"_s, u"RECEBIMENTO"_s}, {u"val"_s, u"100.00"_s},
                      {u"est"_s, u"N"_s},   {u"asf"_s, u"F"_s},                {u"manual"_s, u"N"_s}};
    };
    r.arquivos[u"LancContabil"_s] = {partida(u"111110100"_s, u"02"_s), partida(u"211110100"_s, u"01"_s)};
    // The operation date is in February and the record is still clean: this date is not held to
    // the reference month.
    r.arquivos[u"ConcBancaria"_s] = {{{u"cnpj"_s, kCnpj},   {u"banco"_s, u"0001"_s},         {u"ag"_s, u"001234"_s},
                                      {u"conta"_s, u"12345-6"_s}, {u"conc"_s, u"0001"_s},   {u"tipo"_s, u"01"_s},
                                      {u"dataop"_s, u"2024-02-10"_s}, {u"val"_s, u"10.00"_s}, {u"doc"_s, u"01"_s},
                                      {u"num"_s, u"123"_s},       {u"op"_s, u"TARIFA"_s}}};
    // The 500.00 committed here is the starting point for the limits on the records below. The
    // creditor has the 14 digits its check demands; the DigitosForaDaLargura case gives it 12.
    r.arquivos[u"Empenhos"_s] = {{{u"cnpj"_s, kCnpj},        {u"num"_s, kEmpenho},          {u"cat"_s, u"3"_s},
                                  {u"nat"_s, u"3"_s},          {u"mod"_s, u"90"_s},           {u"elem"_s, u"39"_s},
                                  {u"sub"_s, u"0"_s},          {u"iduso"_s, u"1"_s},          {u"dest"_s, u"1"_s},
                                  {u"espdest"_s, u"500"_s},    {u"acao"_s, u"02"_s},          {u"proj"_s, u"2001"_s},
                                  {u"val"_s, u"500.00"_s},     {u"his"_s, u"SERVIÇOS"_s},     {u"tipo"_s, u"01"_s},
                                  {u"data"_s, u"2024-03-01"_s}, {u"edital"_s, u"Sem Licitação"_s}, {u"contrato"_s, u"Sem Contrato"_s},
                                  {u"convenio"_s, u"Sem Convênio"_s}, {u"pessoa"_s, u"02"_s}, {u"credor"_s, u"12345678000199"_s},
                                  {u"pc"_s, u"N"_s}}};
    // Lowers the commitment to 500.00 - 50.00 = 450.00, the most that may be liquidated.
    r.arquivos[u"EstornoEmpenho"_s] = {{{u"cnpj"_s, kCnpj}, {u"emp"_s, kEmpenho}, {u"num"_s, u"2024000000000002"_s},
                                        {u"data"_s, u"2024-03-02"_s}, {u"motivo"_s, u"SALDO"_s}, {u"val"_s, u"50.00"_s}}};
    // Its num is what the payment's liq field points to, and its date is repeated in the dataliq
    // of the reversal.
    r.arquivos[u"Liquidacao"_s] = {{{u"cnpj"_s, kCnpj}, {u"emp"_s, kEmpenho}, {u"num"_s, u"2024000000000010"_s},
                                    {u"his"_s, u"NOTA 1"_s}, {u"data"_s, u"2024-03-03"_s}, {u"val"_s, u"300.00"_s}}};
    // Leaves 300.00 - 20.00 = 280.00 liquidated, below the 450.00 committed and the most that may
    // be paid.
    r.arquivos[u"EstornoLiquidacao"_s] = {{{u"cnpj"_s, kCnpj}, {u"emp"_s, kEmpenho}, {u"dataliq"_s, u"2024-03-03"_s},
                                           {u"num"_s, u"2024000000000011"_s}, {u"data"_s, u"2024-03-04"_s},
                                           {u"motivo"_s, u"GLOSA"_s}, {u"val"_s, u"20.00"_s}}};
    // With the reversal below, 200.00 - 10.00 = 190.00 is paid, which stays under the 280.00
    // liquidated.
    r.arquivos[u"PgtoDoEmpenho"_s] = {{{u"cnpj"_s, kCnpj},          {u"emp"_s, kEmpenho},           {u"liq"_s, u"2024000000000010"_s},
                                       {u"num"_s, u"2024000000000020"_s}, {u"data"_s, u"2024-03-05"_s}, {u"tiporec"_s, u"00"_s},
                                       {u"val"_s, u"200.00"_s},      {u"dataexige"_s, u""_s},         {u"datapub"_s, u""_s},
                                       {u"datapc"_s, u"2024-03-05"_s}}};
    r.arquivos[u"EstornoPgtoDoEmpenho"_s] = {{{u"cnpj"_s, kCnpj}, {u"emp"_s, kEmpenho}, {u"datapag"_s, u"2024-03-05"_s},
                                              {u"num"_s, u"2024000000000021"_s}, {u"data"_s, u"2024-03-06"_s},
                                              {u"motivo"_s, u"DEVOLVIDO"_s}, {u"val"_s, u"10.00"_s}}};
    // The number 7/2024 ties the amendment, the work and the measurement to this contract; a
    // record that names another number needs that contract in the database.
    r.arquivos[u"RolContratos"_s] = {{{u"cnpj"_s, kCnpj},       {u"processo"_s, u"12"_s},      {u"anoproc"_s, u"2024"_s},
                                      {u"contrato"_s, u"7/2024"_s}, {u"contratado"_s, u"12345678000199"_s},
                                      {u"objeto"_s, u"LIMPEZA"_s},  {u"valini"_s, u"1200.00"_s}, {u"datavig"_s, u"2024-12-31"_s},
                                      {u"datapub"_s, u"2024-03-08"_s}, {u"localpub"_s, u"DOM"_s}, {u"gestor"_s, u"12345678901"_s},
                                      {u"fiscal"_s, u"10987654321"_s}}};
    // The new end date lies in 2025 without being a finding: an end of validity may fall outside
    // the reference month.
    r.arquivos[u"AcompanhamentoContratos"_s] = {{{u"cnpj"_s, kCnpj}, {u"contrato"_s, u"7/2024"_s}, {u"aditivo"_s, u"1"_s},
                                                 {u"objeto"_s, u"PRAZO"_s}, {u"tipo"_s, u"1"_s}, {u"val"_s, u"0.00"_s},
                                                 {u"datavig"_s, u"2025-06-30"_s}}};
    r.arquivos[u"RolObras"_s] = {{{u"cnpj"_s, kCnpj},   {u"contrato"_s, u"7/2024"_s}, {u"bem"_s, u"PRAÇA"_s},   {u"desc"_s, u"REFORMA"_s},
                                  {u"tipo"_s, u"01"_s}, {u"unidmedida"_s, u"1"_s},    {u"tamanho"_s, u"120.00"_s}, {u"setor"_s, u"03"_s},
                                  {u"tiposerv"_s, u"2"_s}, {u"endereco"_s, u"PRAÇA"_s}, {u"bairro"_s, u"CENTRO"_s},
                                  {u"municipio"_s, u"GUAPORÉ"_s}, {u"cep"_s, u"76900000"_s}, {u"lat"_s, u"-8.76"_s},
                                  {u"long"_s, u"-63.90"_s}, {u"linkpub"_s, u""_s}, {u"arttipo"_s, u"1"_s}, {u"artnum"_s, u"123"_s},
                                  {u"artdata"_s, u"2024-03-01"_s}, {u"artcpf"_s, u"12345678901"_s}, {u"artregistro"_s, u"RO-1"_s},
                                  {u"artconselho"_s, u"1"_s}, {u"cei"_s, u"1234"_s}}};
    // The measurement agrees with the contract: 300.00 is 25.00 percent of its initial 1200.00.
    r.arquivos[u"AcompanhamentoObras"_s] = {{{u"cnpj"_s, kCnpj}, {u"contrato"_s, u"7/2024"_s}, {u"situacao"_s, u"01"_s},
                                             {u"medicaonum"_s, u"1"_s}, {u"medicaoval"_s, u"300.00"_s},
                                             {u"medicaoperc"_s, u"25.00"_s}, {u"medicaodata"_s, u"2024-03-10"_s}}};
    return r;
}

// The database side of the clean submission: the entity and its two analytic accounts. No earlier
// commitments and no adjustments to the entries are set, so the limits of a commitment come from
// the March files alone until a test adds something.
DadosDaBase BaseLimpa()
{
    DadosDaBase b;
    b.cnpjs = {kCnpj};
    b.contasAnaliticas = {u"111110100"_s, u"211110100"_s};
    return b;
}

std::vector<Achado> Verificar(const QString& pasta, const DadosDaBase& base)
{
    // The year and month are fixed here and have to agree with the default mesAno and the dates of
    // RemessaLimpa.
    return VerificarRemessa({pasta, 2024, 3}, base);
}

std::string Texto(const std::vector<Achado>& achados)
{
    return TabelaDeAchados(achados).toStdString();
}

// One row of the table. The clean submission is passed through quebrar, written, and then passed
// through depois; either function may be left empty, and the loop tests for that because calling
// an empty std::function throws.
struct Caso {
    const char* nome;
    // Runs before writing and may change the records, the database data or both.
    std::function<void(Remessa&, DadosDaBase&)> quebrar;
    std::function<void(const QString& pasta)> depois;  // applied to the written files
    // The record number counts from 1; 0 marks a finding about the file as a whole. The texts are
    // compared in full.
    Achado esperado;
};

void Truncar(const QString& arquivo, const QByteArray& ate)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype fim = bytes.indexOf(ate);
    // indexOf gives -1 when the text is absent. Stopping here leaves the file whole instead of
    // cutting it at a meaningless place.
    ASSERT_GT(fim, 0);
    bytes.truncate(fim + ate.size());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QString kMesmaGeracao = u"Os dois arquivos devem sair da mesma geração: gere o balancete e os lançamentos do mês juntos, na mesma pasta; "
                              "persistindo, confira os lançamentos da conta no diário (CONDIA_TCE)."_s;

// Each case starts from a fresh clean submission, so none depends on the one before. A break has
// to leave the other rules intact, which is why some cases change two values. Since problem and
// solution are compared word for word, a change of wording in the verification has to be repeated
// here.
std::vector<Caso> Casos()
{
    // As an example, PagamentoAcimaDaLiquidacao raises the payment to 300.00. Less the reversal of
    // 10.00 that is 290.00, above the 280.00 liquidated. EstornoSemEmpenho, in turn, takes the
    // 50.00 reversal away from the commitment, which raises its limit from 450.00 to 500.00 and so
    // causes no second finding.
    return {
        {"LancamentoDesbalanceado",
         // One row of the posting has an entry type the entries file does not take: the trial
         // balance still moves 100.00 on the liability, the entries file only 90.00.
         [](Remessa& r, DadosDaBase& b) {
             r.definir(u"LancContabil"_s, 1, u"val"_s, u"90.00"_s);
             // Without this adjustment the liability would also differ between the two files. The
             // -10 is on the credit side: 100.00 in the trial balance less 10.00 gives the 90.00
             // of the entries, and the unbalanced posting remains the sole finding.
             b.ajusteLancamentos[ChaveCnpj(kCnpj, u"211110100"_s)] = {Moeda(), Moeda::DeTexto(u"-10"_s)};
         },
         {},
         {u"LancContabil.xml"_s, 1, u"num 0000000000000101"_s,
          u"Lançamento 0000000000000101 com débitos (100.00) diferentes dos créditos (90.00)."_s,
          u"Confira as partidas do lançamento no diário (CONDIA_TCE, mesma data e evento) e gere os lançamentos de novo."_s}},
        {"BalanceteComUmCentavoDeDiferenca",
         [](Remessa& r, DadosDaBase&) { r.definir(u"BalanceteVerificacao"_s, 0, u"saldoini"_s, u"1000.01"_s); },
         {},
         {u"BalanceteVerificacao.xml"_s, 1, u"cod 111110100"_s,
          u"saldoini (1000.01) + debito (100.00) - credito (0.00) = 1100.01, diferente de saldofim (1100.00)."_s,
          u"Gere o balancete do mês de novo (os saldos são recalculados do diário); persistindo, confira os lançamentos da conta "
          "111110100 no diário (CONDIA_TCE)."_s}},
        {"LancamentosDiferentesDoMovimentoDaConta",
         [](Remessa& r, DadosDaBase&) {
             // Debit and credit both grow by 10.00, so the record's own sum still holds: 1000.00 +
             // 110.00 - 10.00 = 1100.00. What breaks is the comparison with the entries, which
             // have 100.00 and 0.00.
             r.definir(u"BalanceteVerificacao"_s, 0, u"debito"_s, u"110.00"_s);
             r.definir(u"BalanceteVerificacao"_s, 0, u"credito"_s, u"10.00"_s);
         },
         {},
         {u"BalanceteVerificacao.xml"_s, 1, u"cod 111110100"_s,
          u"Movimento da conta 111110100 (CNPJ 11222333000181) no balancete, nos mesmos tipos de lançamento do arquivo de "
          "lançamentos: débitos 110.00 e créditos 10.00; nos lançamentos contábeis do mês: débitos 100.00 e créditos 0.00."_s,
          kMesmaGeracao}},
        {"PagamentoAcimaDaLiquidacao",
         [](Remessa& r, DadosDaBase&) { r.definir(u"PgtoDoEmpenho"_s, 0, u"val"_s, u"300.00"_s); },
         {},
         {u"PgtoDoEmpenho.xml"_s, 1, u"emp 2024000000000001 num 2024000000000020"_s,
          u"Pagamentos do empenho 2024000000000001 até o fim do mês (290.00, já descontados os estornos) acima das liquidações "
          "líquidas de estornos (280.00)."_s,
          u"Confira as parcelas pagas e as liquidações do empenho; só se paga o que foi liquidado."_s}},
        {"EstornoSemEmpenho",
         [](Remessa& r, DadosDaBase&) { r.definir(u"EstornoEmpenho"_s, 0, u"emp"_s, u"2024000000000099"_s); },
         {},
         {u"EstornoEmpenho.xml"_s, 1, u"num 2024000000000002 emp 2024000000000099"_s,
          u"O estorno de empenho aponta para o empenho 2024000000000099, que não está em Empenhos.xml nem na base."_s,
          u"Confira na base o empenho de origem (DESPES.PKEMPA / PKEMP) e a entidade do empenho; gere o arquivo de novo."_s}},
        {"RegistroDoMesSeguinte",
         [](Remessa& r, DadosDaBase&) { r.definir(u"Liquidacao"_s, 0, u"data"_s, u"2024-04-02"_s); },
         {},
         {u"Liquidacao.xml"_s, 1, u"emp 2024000000000001 num 2024000000000010"_s,
          u"<data> = 2024-04-02 fora do mês de referência 03/2024."_s,
          u"Confira a data do registro na base: a remessa de 03/2024 só leva registros do mês. Gere a remessa do mês certo, ou "
          "corrija a data e gere de novo."_s}},
        {"CnpjDeOutraEntidade",
         [](Remessa& r, DadosDaBase&) { r.definir(u"ConcBancaria"_s, 0, u"cnpj"_s, u"99888777000166"_s); },
         {},
         {u"ConcBancaria.xml"_s, 1, u"conc 0001 conta 12345-6"_s, u"CNPJ 99888777000166 não é de uma entidade do Código TCE RO da remessa."_s,
          u"Confira o CNPJ (CGC) da entidade em TABEMPRESA e o seu Código TCE RO (Configurações >> Entidades); gere a remessa de "
          "novo só com as entidades do código."_s}},
        {"ArquivoCortado",
         {},
         [](const QString& pasta) { Truncar(QDir(pasta).filePath(u"AcompanhamentoObras.xml"_s), "</AcompanhamentoObras>"); },
         {u"AcompanhamentoObras.xml"_s, 0, {},
          u"XML malformado ou incompleto na linha 12 (Premature end of document.): o tribunal recusa o arquivo inteiro."_s,
          u"Gere o arquivo de novo: um arquivo cortado (disco cheio, cópia interrompida) ou alterado fora do programa não é aceito."_s}},
        {"ArquivoAusente",
         {},
         [](const QString& pasta) { QFile::remove(QDir(pasta).filePath(u"EstornoPgtoDoEmpenho.xml"_s)); },
         {u"EstornoPgtoDoEmpenho.xml"_s, 0, {}, u"Arquivo EstornoPgtoDoEmpenho.xml não encontrado na pasta da remessa de 03/2024."_s,
          u"Gere o arquivo EstornoPgtoDoEmpenho.xml do mês (Gerar Arquivos, com \"EstornoPgtoDoEmpenho\" marcado) na mesma pasta dos "
          "demais e verifique de novo."_s}},
        {"DigitosForaDaLargura",
         [](Remessa& r, DadosDaBase&) { r.definir(u"Empenhos"_s, 0, u"credor"_s, u"123456780001"_s); },
         {},
         {u"Empenhos.xml"_s, 1, u"num 2024000000000001"_s, u"<credor> = \"123456780001\": deve ter exatamente 14 dígitos."_s,
          u"Corrija o dado na origem e gere o arquivo de novo; não altere os arquivos da remessa fora do programa."_s}},
        {"ElementoForaDeOrdem",
         [](Remessa& r, DadosDaBase&) { std::swap(r.registro(u"AcompanhamentoContratos"_s, 0)[1], r.registro(u"AcompanhamentoContratos"_s, 0)[2]); },
         {},
         {u"AcompanhamentoContratos.xml"_s, 1, u"contrato 7/2024 aditivo 1"_s,
          u"Falta o elemento <contrato> na posição 2 do registro (ausente ou fora da ordem do layout)."_s,
          u"Corrija o dado na origem e gere o arquivo de novo; não altere os arquivos da remessa fora do programa."_s}},
        {"CodigoForaDaLista",
         [](Remessa& r, DadosDaBase&) { r.definir(u"LancContabil"_s, 0, u"est"_s, u"X"_s); },
         {},
         {u"LancContabil.xml"_s, 1, u"num 0000000000000101 cod 111110100"_s, u"<est> = \"X\": fora da lista do layout (S, N)."_s,
          u"Corrija o dado na origem e gere o arquivo de novo; não altere os arquivos da remessa fora do programa."_s}},
        {"DataInexistente",
         [](Remessa& r, DadosDaBase&) { r.definir(u"RolContratos"_s, 0, u"datavig"_s, u"2024-02-30"_s); },
         {},
         {u"RolContratos.xml"_s, 1, u"contrato 7/2024"_s, u"<datavig> = \"2024-02-30\": não é uma data existente no formato AAAA-MM-DD."_s,
          u"Corrija o dado na origem e gere o arquivo de novo; não altere os arquivos da remessa fora do programa."_s}},
        {"MesAnoDeOutroMes",
         [](Remessa& r, DadosDaBase&) { r.mesAno = u"2024-02-29"_s; },
         [](const QString& pasta) {
             // Only one file of another month: the others are written again for March.
             Remessa certa = RemessaLimpa();
             // With the key gone, the second gravar skips this kind and leaves RolObras.xml as the
             // first one wrote it, with the February date.
             certa.arquivos.erase(u"RolObras"_s);
             certa.gravar(pasta);
         },
         {u"RolObras.xml"_s, 0, u"MesAnoMovimento"_s,
          u"MesAnoMovimento é \"2024-02-29\"; para a remessa de 03/2024 deve ser 2024-03-31 (último dia do mês)."_s,
          u"Os arquivos da pasta são de outro mês: gere a remessa de 03/2024 de novo nesta pasta, ou verifique a pasta do mês certo."_s}},
        {"AditivoDeContratoDesconhecido",
         [](Remessa& r, DadosDaBase&) { r.definir(u"AcompanhamentoContratos"_s, 0, u"contrato"_s, u"8/2024"_s); },
         {},
         {u"AcompanhamentoContratos.xml"_s, 1, u"contrato 8/2024 aditivo 1"_s,
          u"O aditivo se refere ao contrato 8/2024, que não está em RolContratos.xml nem na base."_s,
          u"Confira o número do contrato no TCE-RO (CONTRATOS.SACOP, aba Complementos) do contrato do aditivo."_s}},
    };
}

class VerificacaoDaRemessa : public ::testing::Test {
protected:
    // Each test gets its own folder, which QTemporaryDir removes at the end. Within one test a
    // second gravar writes over the first.
    QTemporaryDir pasta;
};

TEST_F(VerificacaoDaRemessa, RemessaLimpaNaoTemAchados)
{
    // The cases of the table rest on this test: if the clean submission had a finding of its own,
    // a case could not be tied to the rule it breaks.
    RemessaLimpa().gravar(pasta.path());
    const auto achados = Verificar(pasta.path(), BaseLimpa());
    EXPECT_TRUE(achados.empty()) << Texto(achados);
}

TEST_F(VerificacaoDaRemessa, ContaAbaixoDoSetimoNivelContaUmaVezNoBalancete)
{
    // The state chart's levels 8 to 10 keep the nine characters of their seventh-level ancestor:
    // the liability's subtree comes as three records of 211110100 (the ancestor first, holding the
    // subtree's movement, then a level-8 account and the analytic one below it, one of two).
    Remessa remessa = RemessaLimpa();
    auto& balancete = remessa.arquivos[u"BalanceteVerificacao"_s];
    // The braces copy the ancestor's record twice before the vector moves its elements, so reading
    // from the same vector is sound. The copies land at indexes 2 and 3, right behind the
    // ancestor, and the account 100000000 moves to 4.
    balancete.insert(balancete.begin() + 2, {balancete[1], balancete[1]});
    // Each lower record is consistent by itself: -400.00 - 60.00 = -460.00. Adding up the three
    // records would give credits of 100.00 + 60.00 + 60.00 = 220.00 against 100.00 in the entries,
    // so the ancestor's movement alone must count.
    for (const std::size_t i : {2u, 3u}) {
        remessa.definir(u"BalanceteVerificacao"_s, i, u"saldoini"_s, u"-400.00"_s);
        remessa.definir(u"BalanceteVerificacao"_s, i, u"credito"_s, u"60.00"_s);
        remessa.definir(u"BalanceteVerificacao"_s, i, u"saldofim"_s, u"-460.00"_s);
    }
    remessa.gravar(pasta.path());
    const auto achados = Verificar(pasta.path(), BaseLimpa());
    EXPECT_TRUE(achados.empty()) << Texto(achados);
}

TEST_F(VerificacaoDaRemessa, CadaRegraQuebradaDaExatamenteSeuAchado)
{
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        // A folder for each case, because a file cut, removed or left over by one case would
        // otherwise still be there for the next.
        QTemporaryDir dir;
        Remessa remessa = RemessaLimpa();
        DadosDaBase base = BaseLimpa();
        if (caso.quebrar)
            caso.quebrar(remessa, base);
        // Written after quebrar, so its changes reach the files, and before depois, which works on
        // the finished files.
        remessa.gravar(dir.path());
        if (caso.depois)
            caso.depois(dir.path());
        const auto achados = Verificar(dir.path(), base);
        // Fatal, because front() below needs an element. A wrong count therefore ends the loop,
        // and the cases after it are not run.
        ASSERT_EQ(achados.size(), 1u) << Texto(achados);
        EXPECT_EQ(achados.front(), caso.esperado) << Texto(achados);
    }
}

TEST_F(VerificacaoDaRemessa, ValoresDoMesAnteriorNaBaseContamNosLimitesDoEmpenho)
{
    // The commitment was liquidated by 260.00 in February: with March's 300.00 - 20.00 the
    // liquidations (540.00) pass the commitment net of its reversal (450.00).
    RemessaLimpa().gravar(pasta.path());
    DadosDaBase base = BaseLimpa();
    // The indexing creates the commitment's entry with its other amounts at their defaults. The
    // 500.00 still comes from Empenhos.xml, and the payments, at 190.00, stay within the larger
    // liquidated amount, so one limit is exceeded and not two.
    base.empenhos[ChaveCnpj(kCnpj, kEmpenho)].liquidadoAntes = Moeda::DeTexto(u"260"_s);
    const auto achados = Verificar(pasta.path(), base);
    ASSERT_EQ(achados.size(), 1u) << Texto(achados);
    EXPECT_EQ(achados.front().arquivo, u"Liquidacao.xml"_s);
    EXPECT_EQ(achados.front().problema,
              u"Liquidações do empenho 2024000000000001 até o fim do mês (540.00, já descontados os estornos) acima do valor "
              "empenhado líquido de estornos (450.00)."_s);

    // A liquidation of a commitment issued in February (only in the database) is no finding.
    Remessa semEmpenho = RemessaLimpa();
    // Emptied and not erased: the key remains, so Empenhos.xml is still written, without records.
    // Erasing it would skip the file and leave the one from the first half of the test in the
    // folder, commitment included.
    semEmpenho.arquivos[u"Empenhos"_s].clear();
    semEmpenho.gravar(pasta.path());
    DadosDaBase comEmpenhoAnterior = BaseLimpa();
    // The 500.00 from before March takes the place of the missing record. Less the March reversal
    // it gives the same limit of 450.00, which the liquidated 280.00 respects.
    comEmpenhoAnterior.empenhos[ChaveCnpj(kCnpj, kEmpenho)].empenhadoAntes = Moeda::DeTexto(u"500"_s);
    EXPECT_TRUE(Verificar(pasta.path(), comEmpenhoAnterior).empty()) << Texto(Verificar(pasta.path(), comEmpenhoAnterior));
    // The same files with an empty database: each of the five records that name the commitment
    // gives one finding, and no exceeded limit is reported on top of them.
    EXPECT_EQ(Verificar(pasta.path(), BaseLimpa()).size(), 5u) << "liquidação, pagamento e três estornos sem empenho";
}

TEST_F(VerificacaoDaRemessa, EmpenhoDeMesAnteriorForaDeJaneiroEhAchado)
{
    Remessa r = RemessaLimpa();
    // The date lies before the month, where the table's RegistroDoMesSeguinte has one after it.
    // The reversals and the liquidation that follow the commitment cause no further finding.
    r.definir(u"Empenhos"_s, 0, u"data"_s, u"2023-12-20"_s);
    r.gravar(pasta.path());
    const auto marco = Verificar(pasta.path(), BaseLimpa());
    ASSERT_EQ(marco.size(), 1u) << Texto(marco);
    EXPECT_EQ(marco.front().problema, u"<data> = 2023-12-20 fora do mês de referência 03/2024."_s);
}

TEST_F(VerificacaoDaRemessa, OMesmoProblemaEmMuitosRegistrosEhUmAchado)
{
    Remessa r = RemessaLimpa();
    auto& itens = r.arquivos[u"ConcBancaria"_s];
    // Four copies and the original make five records.
    for (int i = 0; i < 4; ++i)
        itens.push_back(itens.front());
    // Every record gets the foreign CNPJ, the original included, so that the five share one
    // problem.
    for (auto& item : itens)
        for (auto& [nome, valor] : item)
            if (nome == u"cnpj")
                valor = u"99888777000166"_s;
    r.gravar(pasta.path());
    const auto achados = Verificar(pasta.path(), BaseLimpa());
    ASSERT_EQ(achados.size(), 1u) << Texto(achados);
    // The finding stands for the first record and counts the other four, which is why the number
    // is 4 and not 5.
    EXPECT_TRUE(achados.front().problema.endsWith(u"O mesmo ocorre em mais 4 registro(s) deste arquivo."_s)) << Texto(achados);
}

TEST_F(VerificacaoDaRemessa, ArquivoSemOsBytesDaRemessa)
{
    RemessaLimpa().gravar(pasta.path());
    const QString caminho = QDir(pasta.path()).filePath(u"RolObras.xml"_s);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The UTF-8 byte-order mark takes three bytes. What follows it is still complete XML, so the
    // finding concerns the opening bytes and not the content.
    QByteArray bytes = f.readAll().mid(3); // saved again without the byte-order mark
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Closing flushes the bytes to disk; the verification opens the file by its path and would
    // otherwise read it incomplete.
    f.close();
    const auto achados = Verificar(pasta.path(), BaseLimpa());
    ASSERT_EQ(achados.size(), 1u) << Texto(achados);
    EXPECT_EQ(achados.front().arquivo, u"RolObras.xml"_s);
    EXPECT_TRUE(achados.front().problema.startsWith(u"O arquivo não começa com os bytes de um arquivo da remessa"_s));
}

TEST_F(VerificacaoDaRemessa, RelatorioAgrupaPorArquivoComRegistroEChave)
{
    // One finding about a record, with number and key, and one about a whole file, with number 0
    // and no key: the two forms a report line can take.
    const std::vector<Achado> achados{{u"Empenhos.xml"_s, 3, u"num 2024000000000003"_s, u"Problema."_s, u"Solução."_s},
                                      {u"RolObras.xml"_s, 0, {}, u"Arquivo ausente."_s, u"Gere."_s}};
    DadosRelatorioErros cabecalho;
    cabecalho.cliente = u"PREFEITURA"_s;
    // The header passes through with its client, while the title and the lines come from the
    // verification: neither was set in cabecalho.
    const DadosRelatorioErros r = RelatorioDaVerificacao(achados, cabecalho);
    EXPECT_EQ(r.titulo, u"RELATÓRIO DE VERIFICAÇÃO DA REMESSA"_s);
    EXPECT_EQ(r.cliente, u"PREFEITURA"_s);
    ASSERT_EQ(r.linhas.size(), 2u);
    // The file name becomes the TIPO of the line, and the record number and key move to the front
    // of the problem text.
    EXPECT_EQ(r.linhas[0].TIPO, u"Empenhos.xml"_s);
    EXPECT_EQ(r.linhas[0].ERRO, u"Registro 3 (num 2024000000000003): Problema."_s);
    EXPECT_EQ(r.linhas[0].SOLUCAO, u"Solução."_s);
    // With number 0 the "Registro" prefix is left out and the problem stands alone.
    EXPECT_EQ(r.linhas[1].ERRO, u"Arquivo ausente."_s);   // the section names the file
}

} // namespace
