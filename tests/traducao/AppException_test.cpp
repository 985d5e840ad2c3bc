/*
 * Checks how exceptions become messages for the user, from the text helpers up to the handler that
 * shows them. The table tests call TraduzirExcecao, which returns the messages together with a
 * reconnection mark, and compare the result field by field through ConfereUnica. They separate the
 * routes by exception type and by whether a database error carries codes, because the same text
 * can end in a different message or mark. The fixture tests go through AppException and
 * TratarExcecaoAtual, which show the messages; the reconnection function and the support contact
 * outlive a single test, so they are reset afterwards.
 */
#include "traducao/AppException.h"

#include "errors/DatabaseError.h"
#include "errors/TceroError.h"
#include "support/ApresentadorGravador.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace tcero {
namespace {

// The messages break their own lines with a carriage return; line feeds in the expected texts come
// from the original error.
const QString CR(QChar(13));
QString U8(const char* s) { return QString::fromUtf8(s); }

// Tail shared by structure messages A and the unknown-table/column messages.
const QString kAtualize = U8("Atualize a estrutura dos arquivos!!!");
const QString kComo = U8("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

TEST(CopiaTexto, PosicoesContamDeUmECopiaParaNoFim)
{
    // Positions count from 1 in "abcdef": 3,2 gives "cd". A start below 1 counts as 1 without
    // shortening the count, so -4,2 still gives "ab". A count that passes the end is cut, and a
    // start past the end or a count of zero or less gives empty text.
    struct Caso { qint64 index, count; const char* esperado; };
    const Caso casos[] = {
        {1, 3, "abc"}, {3, 2, "cd"}, {5, 10, "ef"}, {0, 2, "ab"}, {-4, 2, "ab"},
        {6, 1, "f"},   {7, 1, ""},   {2, 0, ""},    {2, -3, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.index << "," << c.count);
        EXPECT_EQ(CopiaTexto(QStringLiteral("abcdef"), c.index, c.count), QString::fromLatin1(c.esperado));
    }
}

TEST(PosicaoTexto, UmBaseadaEZeroQuandoAusente)
{
    // The text to look for comes first: "cd" first occurs in "abcdcd" at position 3. Since 0 means
    // absent, an empty search text gives 0 too, where QString::indexOf would report a match at the
    // start.
    EXPECT_EQ(PosicaoTexto(QStringLiteral("cd"), QStringLiteral("abcdcd")), 3);
    EXPECT_EQ(PosicaoTexto(QStringLiteral("a"), QStringLiteral("abc")), 1);
    EXPECT_EQ(PosicaoTexto(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(PosicaoTexto(QString(), QStringLiteral("abc")), 0);
}

// What one translated message should hold. The title is raw UTF-8 decoded at comparison, while the
// text is already a QString, so a case can build it from pieces.
struct Esperado {
    const char* titulo;
    TMsgDlgType tipo;
    QString texto;
    // Mark handed to the reconnection function; 0 asks for no reconnection.
    int marca = 0;
};

// Requires exactly one message, with just an OK button. The size is asserted first because front()
// on an empty vector is undefined; a failed ASSERT leaves this helper but not the calling test.
void ConfereUnica(const Traducao& t, const Esperado& e)
{
    ASSERT_EQ(t.mensagens.size(), 1u);
    const Mensagem& m = t.mensagens.front();
    EXPECT_EQ(m.titulo, U8(e.titulo));
    EXPECT_EQ(m.tipo, e.tipo);
    EXPECT_EQ(m.texto, e.texto);
    EXPECT_EQ(m.botoes, TMsgDlgButtons(TMsgDlgBtn::mbOK));
    EXPECT_EQ(t.reconectarComMarca, e.marca);
}

TEST(TraduzirExcecao, RegrasDeErroDeBancoPeloTexto)
{
    const auto info = TMsgDlgType::mtInformation;
    // In the range errors the value keeps its quotes, and the field name gives way to a
    // description for some fields: PercPerda becomes "Percentual da Perda", while Aliquota stays
    // as it is. The limits in "0 to 100" end up as <0> and <100%>.
    struct Caso { const char* m; Esperado e; };
    // The first two rows show a rule on the whole text: "Key violation" alone gives the warning,
    // while the longer form gives an information message that quotes the original. The Master row
    // with a trailing space likewise misses its rule and comes back unchanged, and so does the
    // lock time-out.
    const Caso casos[] = {
        {"Key violation", {"Atenção", TMsgDlgType::mtWarning, U8("Não foi possível inserir este Registro. Violação de Chave!!")}},
        {"Key violation.\nProblem: duplicate value",
         {"Atenção", info, U8("Violação de chave primária! Código já existe! Verifique! \rKey violation.\nProblem: duplicate value")}},
        {"Master has detail records. Cannot delete or modify.",
         {"Atenção", info, U8("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente...")}},
        {"Master has detail records. Cannot delete or modify. ", {"Atenção", info, U8("Master has detail records. Cannot delete or modify. ")}},
        {"'31/02/2026' is not a valid date", {"Atenção", info, U8("Data inválida, favor redigitá-la.")}},
        {"Field 'NOME' must have a value", {"Atenção", info, U8("O Campo 'NOME' deve ser preenchido!!")}},
        {"Record/Key deleted", {"Atenção", info, U8("Este registro foi excluído por outro usuário!!")}},
        {"Field value required. Field: CODIGO", {"Atenção", info, U8("O Campo CODIGO deve ser preenchido!!")}},
        {"Table does not exist. File: C:\\dados\\CADCLI.DB", {"Atenção", info, U8("O Arquivo não existe. -> C:\\dados\\CADCLI.DB")}},
        {"'1,5x' is not a valid floating point value", {"Atenção", info, U8("Número inválido favor redigitá-lo!")}},
        {"'150' is not a valid value for field 'PercPerda'. The allowed range is 0 to 100",
         {"Atenção", info, U8("O Valor Informado de: <'150'%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  <0>  e  <100%>")}},
        {"'-1' is not a valid value for field 'PercConsumo'. The allowed range is 0 to 50",
         {"Atenção", info, U8("O Valor Informado de: <'-1'%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <50%>")}},
        {"'9' is not a valid value for field 'Aliquota'. The allowed range is 1 to 5",
         {"Atenção", info, U8("O Valor Informado de: <'9'%> é Inválido!!  O Valor do Campo  <Aliquota>  deve estar entre  <1>  e  <5%>")}},
        {"Unable to complete network request to host \"srv\".",
         {"Atenção", info, U8("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\"."), 1}},
        {"lock time-out on wait transaction", {"Atenção", info, U8("lock time-out on wait transaction")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.m);
        // Built without codes, so the database-error rules apply; under them a failed network
        // request asks for mark 1.
        ConfereUnica(TraduzirExcecao(DatabaseError(U8(c.m))), c.e);
    }
}

TEST(TraduzirExcecao, ErroDeBancoSemTextoNaoMostraNada)
{
    // Without text, a database error gives neither a message nor a reconnection, unlike a thrown
    // int, which still gets the general message with an empty ending.
    const Traducao t = TraduzirExcecao(DatabaseError(QString()));
    EXPECT_TRUE(t.mensagens.empty());
    EXPECT_EQ(t.reconectarComMarca, 0);
}

TEST(TraduzirExcecao, MensagensDeEstruturaNomeiamTabelaECampo)
{
    // The table is what stands before the colon and the field is what the quotes hold, so this
    // text names both CADCLI and SEMXML.
    ConfereUnica(TraduzirExcecao(DatabaseError(QStringLiteral("CADCLI: Field 'SEMXML' not found"))),
                 {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation,
                  U8("O Campo \"SEMXML\" não foi encontrado na tabela CADCLI!! ") + CR + kAtualize + CR + kComo + CR + CR
                      + U8("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
                           "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.")});
    // A type mismatch names the field but not the table: QryEmpenho is absent from the expected
    // text, and the menu path differs from the one in kComo.
    ConfereUnica(TraduzirExcecao(DatabaseError(QStringLiteral("QryEmpenho: Field 'VALOR' is not of the expected type"))),
                 {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation,
                  U8("O Tipo do Campo \"VALOR\" foi modificado !!  ") + CR + kAtualize + CR
                      + U8("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!")
                      + CR + CR
                      + U8("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.")});
}

TEST(TraduzirExcecao, TabelaDoClienteServeOsErrosComCodigoDoCliente)
{
    struct Caso { std::int64_t codigo; const char* esperado; };
    // The error text stays "Key violation" in these rows, so the code alone decides the message.
    // The second and third rows append that text to their own; the others replace it.
    const Caso casos[] = {
        {335544665, "Chave Primária já existente. Regitro não pode ser duplicado"},
        {335544721, "O servidor de rede selecionado no QuireVon não foi encontrado Key violation"},
        {335544517, "Exceção encontrata no banco de dados. Key violation"},
        {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde."},
        {335544404, "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate o suporte técnico da Norvaxel\rou email suporte@norvaxel.com.br"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // The class is checked apart from the message, so a failure tells whether the
        // classification or the table text is wrong.
        EXPECT_EQ(ClassificarErro(ErroClienteInterBase(QStringLiteral("Key violation"), c.codigo)), ClasseErro::ClienteInterBase);
        ConfereUnica(TraduzirExcecao(ErroClienteInterBase(QStringLiteral("Key violation"), c.codigo)),
                     {"Atenção", TMsgDlgType::mtInformation, U8(c.esperado)});
    }
    EXPECT_TRUE(TraduzirExcecao(ErroClienteInterBase(QStringLiteral("x"), 335544999)).mensagens.empty()) << "unlisted code: nothing shown";
}

// Errors of statements and connections carry Firebird's status: never the client table, so a
// network failure reaches the connection rule and its reconnection.
TEST(TraduzirExcecao, ErrosDoFirebirdNuncaPassamPelaTabelaDoCliente)
{
    // Codes 335544721, 335544741 and 335544665 also have rows in the client table test above; here
    // they must not select those messages.
    struct Caso { const char* m; std::vector<std::int64_t> codigos; const char* esperado; int marca; };
    // The connection rows ask for mark 33. The key violation row gets the general message with the
    // server's own text and mark 0, although its code is in the client table.
    const Caso casos[] = {
        {"Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection.", {335544721, 335544722},
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection.", 33},
        {"Error reading data from the connection.", {335544726}, "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Error reading data from the connection.", 33},
        {"Error writing data to the connection.", {335544727}, "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Error writing data to the connection.", 33},
        {"Connection lost to database", {335544741}, "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Connection lost to database", 33},
        {"connection shutdown", {335544856}, "FALHA DE CONEXÃO. TENTE NOVAMENTE!!connection shutdown", 33},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"", {335544665},
         "O seguinte erro ocorreu...\rErro:violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.m);
        const DatabaseError e(U8(c.m), c.codigos);
        // Carrying codes does not make an error a client one: the class is Outro, and the rules
        // for other errors follow.
        EXPECT_EQ(ClassificarErro(e), ClasseErro::Outro);
        ConfereUnica(TraduzirExcecao(e), {"Atenção", TMsgDlgType::mtInformation, U8(c.esperado), c.marca});
    }
}

TEST(TraduzirExcecao, ErroDoServidorForaDaTabelaSegueAsOutrasRegras)
{
    // Reported by the server (it carries GDS codes): the texts are the server's own.
    ConfereUnica(TraduzirExcecao(DatabaseError(QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nSEMXML\nAt line 1, column 20"),
                                               {335544569, 335544436, 335544578})),
                 {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation,
                  U8("O Campo \"SEMXML\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r"
                     "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
                     "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do "
                     "módulo \"atualizador automático via internet\" ou pelo site.")});
    // The same kind of network text gave mark 1 without codes; with a single code it gives 33.
    ConfereUnica(TraduzirExcecao(DatabaseError(QStringLiteral("Unable to complete network request to host \"srv\"."), {335544648})),
                 {"Atenção", TMsgDlgType::mtInformation,
                  U8("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\"."), 33});

    // Raised by the program over a result (no GDS codes): the database-error rules.
    ConfereUnica(TraduzirExcecao(DatabaseError(QStringLiteral("Key violation"))),
                 {"Atenção", TMsgDlgType::mtWarning, U8("Não foi possível inserir este Registro. Violação de Chave!!")});
    // A client library error is treated like a database error without codes: same prefix, mark 1.
    ConfereUnica(TraduzirExcecao(ClientLibraryError(QStringLiteral("Unable to complete: libfbclient.so.2"))),
                 {"Atenção", TMsgDlgType::mtInformation,
                  U8("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete: libfbclient.so.2"), 1});
}

TEST(TraduzirExcecao, ErroDeConversao)
{
    // The original text follows the fixed warning directly, with no space after the colon.
    ConfereUnica(TraduzirExcecao(ConversionError(U8("'12a' não é um número válido"))),
                 {"Atenção", TMsgDlgType::mtInformation,
                  U8("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! "
                     "O seguinte Erro Ocorreu:'12a' não é um número válido")});
}

TEST(TraduzirExcecao, RegrasDeOutrosErros)
{
    // The two tails differ in their last sentence, and this one ends in a space. The comparison is
    // exact, so that space counts.
    const QString tailTabela = CR + kAtualize + CR + kComo + CR + CR
        + U8("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
             "atualizador automático ou pela internet no site. ");
    const QString tailCampo = CR + kAtualize + CR + kComo + CR + CR
        + U8("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do "
             "módulo \"atualizador automático via internet\" ou pelo site.");
    struct Caso { const char* m; Esperado e; };
    // The name is the line after "Table unknown" or "Column unknown", and "column UNKNOWN" is
    // recognized as well. A leading dash is dropped but a qualifier is kept: "-A.SEMXML" gives
    // "A.SEMXML".
    const Caso casos[] = {
        {"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCADXYZ\nAt line 1, column 15",
         {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation, U8("A Tabela \"CADXYZ\" não foi encontrada no banco de dados !! ") + tailTabela}},
        {"Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nSEMXML\nAt line 1, column 8",
         {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation, U8("O Campo \"SEMXML\" não foi encontrado na tabela !! ") + tailCampo}},
        // As Firebird formats them: every later line starts with "-".
        {"Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-CADXYZ\n-At line 1, column 15",
         {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation, U8("A Tabela \"CADXYZ\" não foi encontrada no banco de dados !! ") + tailTabela}},
        {"Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-A.SEMXML\n-At line 1, column 8",
         {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation, U8("O Campo \"A.SEMXML\" não foi encontrado na tabela !! ") + tailCampo}},
        {"column UNKNOWN\nA.VALOR", // last line, no line feed after the name
         {"ERRO DE ESTRUTURA", TMsgDlgType::mtInformation, U8("O Campo \"A.VALOR\" não foi encontrado na tabela !! ") + tailCampo}},
        {"unable to complete network request",
         {"Atenção", TMsgDlgType::mtInformation, U8("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request"), 33}},
        {"Arquivo não pôde ser gravado", {"Atenção", TMsgDlgType::mtInformation, U8("O seguinte erro ocorreu...\rErro:Arquivo não pôde ser gravado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.m);
        // Thrown as the general TceroError, so the table shows which rules need nothing but the
        // text.
        ConfereUnica(TraduzirExcecao(TceroError(U8(c.m))), c.e);
    }
    // A plain std::exception: its what() is the text.
    ConfereUnica(TraduzirExcecao(std::bad_alloc()),
                 {"Atenção", TMsgDlgType::mtInformation, U8("O seguinte erro ocorreu...\rErro:std::bad_alloc")});
}

class AppExceptionTeste : public testing::Test {
protected:
    // The reconnection function stays installed after the test that set it, and the lambda in the
    // next test captures locals by reference, so a later call through it would use dead variables.
    void TearDown() override { DefinirReconexao({}); }
    teste::GravadorInstalado g;
};

TEST_F(AppExceptionTeste, MostraEDepoisReconectaComAMarcaPedida)
{
    std::vector<int> marcas;
    std::vector<std::size_t> mostradasAntes;
    // Notes how many messages had been recorded when the call came. The expected 1 and 2 mean that
    // the message of the current exception was shown before its reconnection began.
    DefinirReconexao([&](int marca) {
        marcas.push_back(marca);
        mostradasAntes.push_back(g->mensagens.size());
    });
    // The DatabaseError asks for mark 1, the plain std::exception with similar words for 33, and
    // the key violation for none, so three messages go with two reconnections.
    AppException(DatabaseError(QStringLiteral("Unable to complete network request to host \"srv\"")));
    AppException(std::runtime_error("Unable to complete network request"));
    AppException(DatabaseError(QStringLiteral("Key violation")));

    EXPECT_EQ(marcas, (std::vector<int>{1, 33}));
    EXPECT_EQ(mostradasAntes, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(g->mensagens.size(), 3u);
}

TEST_F(AppExceptionTeste, ReconexaoAusenteOuFalhandoNaoPropaga)
{
    // No reconnection function is installed at this point, so the handler has to cope with an
    // empty one.
    EXPECT_NO_THROW(AppException(DatabaseError(QStringLiteral("UNABLE TO COMPLETE"))));
    DefinirReconexao([](int) { throw DatabaseError(QStringLiteral("Unable to complete again")); });
    EXPECT_NO_THROW(AppException(DatabaseError(QStringLiteral("UNABLE TO COMPLETE"))));
    // Two calls, two messages: the exception thrown by the reconnection is swallowed without a
    // message of its own.
    EXPECT_EQ(g->mensagens.size(), 2u);
}

TEST_F(AppExceptionTeste, TratarExcecaoAtualCobreQualquerTipo)
{
    try {
        // An int has no text to show, so the general message ends right after "Erro:".
        throw 42;
    } catch (...) {
        TratarExcecaoAtual();
    }
    try {
        throw ConversionError(QStringLiteral("x"));
    } catch (...) {
        TratarExcecaoAtual();
    }
    TratarExcecaoAtual(); // nothing in flight: nothing shown, no termination

    // Two messages for three calls. The last call ran outside a catch block, where a bare rethrow
    // would end the program.
    ASSERT_EQ(g->mensagens.size(), 2u);
    EXPECT_EQ(g->mensagens[0].texto, U8("O seguinte erro ocorreu...\rErro:"));
    EXPECT_EQ(g->mensagens[0].titulo, U8("Atenção"));
    EXPECT_TRUE(g->mensagens[1].texto.startsWith(U8("Data ou Número Inválido.")));
    EXPECT_EQ(g->encerramentos, 0);
}

TEST(TraduzirExcecao, ViolacaoDeAcessoSemDepuradorNaoMostraNada)
{
    // The silence checked below depends on no debugger being attached, so under one the test stops
    // here instead of reporting a wrong translation.
    ASSERT_FALSE(DepuradorPresente());
    EXPECT_TRUE(TraduzirExcecao(AccessViolationError(QStringLiteral("Access violation at address 0000"))).mensagens.empty());
}

TEST(TraduzirExcecao, ContatoDeSuporteEhConfiguravel)
{
    // The first value replaces the name after "contate" and the second the address after "ou
    // email" in the message for code 335544404.
    DefinirContatoSuporte({QStringLiteral("Maria (TI)"), QStringLiteral("ti@prefeitura.ro.gov.br")});
    const Traducao t = TraduzirExcecao(ErroClienteInterBase(QStringLiteral("corrupt"), 335544404));
    // Reset before the ASSERT: a failed ASSERT returns at once and would leave this contact set
    // for the tests that follow.
    DefinirContatoSuporte({});
    ASSERT_EQ(t.mensagens.size(), 1u);
    EXPECT_EQ(t.mensagens[0].texto, QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e "
                                                   "contate Maria (TI)\rou email ti@prefeitura.ro.gov.br"));
}

} // namespace
} // namespace tcero
