// Windows-1252 conversion used for the configuration file and the databases.

#include "format/win1252.h"

#include <gtest/gtest.h>

using namespace tcero;

TEST(Win1252, IdaEVoltaDaFaixaInteira)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    const QString texto = DeWin1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(texto[0x80], QChar(0x20AC));   // euro sign
    EXPECT_EQ(texto[0x93], QChar(0x201C));   // left double quotation mark
    EXPECT_EQ(texto[0xE7], QChar(0x00E7));   // ç
    EXPECT_EQ(texto[0x81], QChar(0x0081));   // unassigned byte kept as its control character
    EXPECT_EQ(ParaWin1252(texto), todos);
}

TEST(Win1252, CaractereForaDaPaginaViraInterrogacao)
{
    EXPECT_EQ(ParaWin1252(u"a\u4E2Db"), QByteArray("a?b"));
    EXPECT_TRUE(EhUtf8Valido("acentua\xC3\xA7\xC3\xA3o"));
    EXPECT_FALSE(EhUtf8Valido("acentua\xE7\xE3o"));
}
