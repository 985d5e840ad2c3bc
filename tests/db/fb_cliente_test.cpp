// Where the Firebird client library is looked for, and the message that names it when it is
// missing.

#include "db/fb_cliente.h"
#include "errors/DatabaseError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tcero::fb {
namespace {

// Checks the search for the client library without loading a real one. CandidatosDoCliente turns
// the configured name, Firebird's root and the program's folder into an ordered list of names to
// try, and Cliente::Carregar must report the wanted name when nothing is found. Between them, a
// table covers how Windows error codes become errno values.
TEST(CandidatosDoCliente, OrdemDaProcura)
{
    struct Caso {
        const char* nome;
        QString configurado;
        QString raiz;
        QString programa;
        QStringList esperado;
    };
#ifdef Q_OS_WIN
    const QString raiz = u"C:\\Program Files\\Firebird\\Firebird_3_0\\"_s;
    const QString programa = u"C:\\VORB_8\\TCE_RO\\"_s;
    // From most to least specific: the installation root, its bin folder, the program's folder,
    // then the bare name, left to the system's search. A root without its final backslash must
    // join the same way, a missing root drops the first two entries, and a full path is tried
    // alone, with no fallback to another copy.
    const Caso casos[] = {
        {"instalação do Firebird, pasta do programa e PATH", {}, raiz, programa,
         {raiz + u"fbclient.dll"_s, raiz + u"bin\\fbclient.dll"_s, programa + u"fbclient.dll"_s, u"fbclient.dll"_s}},
        {"raiz sem barra final", u"FBCLIENT.DLL"_s, u"D:\\Firebird"_s, programa,
         {u"D:\\Firebird\\FBCLIENT.DLL"_s, u"D:\\Firebird\\bin\\FBCLIENT.DLL"_s, programa + u"FBCLIENT.DLL"_s, u"FBCLIENT.DLL"_s}},
        {"sem Firebird instalado", u"gds32.dll"_s, {}, programa, {programa + u"gds32.dll"_s, u"gds32.dll"_s}},
        {"caminho completo configurado", u"D:\\fb\\fbclient.dll"_s, raiz, programa, {u"D:\\fb\\fbclient.dll"_s}},
    };
#else
    // Here the root and the program's folder add no candidates, even when given. A Windows library
    // name, in upper or lower case, and a blank setting all become the platform's client, so a
    // configuration brought from Windows still works. Other names pass through untouched.
    const Caso casos[] = {
        {"nomes do Windows viram o cliente desta plataforma", u"fbclient.dll"_s, u"/opt/firebird"_s, u"/usr/bin/"_s,
         {u"libfbclient.so.2"_s}},
        {"em branco", u" "_s, {}, {}, {u"libfbclient.so.2"_s}},
        {"GDS32.DLL", u"GDS32.DLL"_s, {}, {}, {u"libfbclient.so.2"_s}},
        {"outro nome fica como está", u"/opt/firebird/lib/libfbclient.so"_s, {}, {}, {u"/opt/firebird/lib/libfbclient.so"_s}},
    };
#endif
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CandidatosDoCliente(c.configurado, c.raiz, c.programa), c.esperado);
    }
}

TEST(ErrnoDoCodigoWindows, CausasComunsDeUmaBaseQueNaoAbre)
{
    // Several codes share one errno: 2, 3 and 53 all become ENOENT. The table has no platform
    // condition, so the conversion must give the same results on systems other than Windows.
    const std::pair<int, int> casos[] = {{2, ENOENT}, {3, ENOENT}, {53, ENOENT}, {5, EACCES},
                                         {32, EBUSY},  {112, ENOSPC}, {19, EROFS}, {1117, EIO}};
    for (const auto& [windows, esperado] : casos)
        EXPECT_EQ(ErrnoDoCodigoWindows(windows), esperado) << windows;
}

TEST(CarregarCliente, AusenteNomeiaOArquivoProcurado)
{
#ifdef Q_OS_WIN
    const QString nome = u"fbclient_ausente.dll"_s;
#else
    const QString nome = u"libfbclient_ausente.so"_s;
#endif
    try {
        // Loading must throw rather than return an unusable client. The catch takes only
        // ClientLibraryError, so an exception of an unrelated type also fails the test.
        Cliente::Carregar(nome);
        FAIL() << "a biblioteca não existe";
    } catch (const ClientLibraryError& e) {
        const QString texto = e.mensagem();
        // The name must follow the prefix directly, exactly as it was asked for, so the user can
        // tell which file to install.
        EXPECT_TRUE(texto.startsWith(u"Biblioteca cliente do Firebird não encontrada: "_s + nome)) << texto.toStdString();
#ifdef Q_OS_WIN
        EXPECT_TRUE(texto.contains(u"PATH"_s)) << texto.toStdString();
#endif
    }
}

} // namespace
} // namespace tcero::fb
