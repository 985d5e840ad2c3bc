# The Windows test programs (included by tests/CMakeLists.txt when cross-building for Windows).
# Each runs through CMAKE_CROSSCOMPILING_EMULATOR (Wine). Wine passes no QT_* variable to the
# program, so none is set here: the tests that draw use a QGuiApplication on Wine's own display.
add_library(tcero_testsupport STATIC
  support/AplicacaoGrafica.cpp
  support/ApresentadorGravador.cpp
  support/ArquivoXmlTeste.cpp
  support/DiscoPequeno.cpp
)
target_include_directories(tcero_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(tcero_testsupport PUBLIC -include ${CMAKE_CURRENT_SOURCE_DIR}/support/ImpressaoQt.h)
target_link_libraries(tcero_testsupport PUBLIC tcero_core GTest::gtest GTest::gmock PRIVATE Qt6::Gui tcero_warnings)
target_compile_definitions(tcero_testsupport PUBLIC
  TCERO_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  TCERO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

function(tcero_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tcero_testsupport GTest::gtest_main tcero_warnings)
  # Listed when the tests run, not at build time: each listing starts Wine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180 PROPERTIES LABELS windows)
endfunction()

tcero_add_test(test_config
  config/caminhos_test.cpp
  config/camIniUsuario_test.cpp
  config/TIniFile_test.cpp
  config/GravacaoAtomica_test.cpp
  config/interrupcao_test.cpp
)
tcero_add_test(test_format
  format/ret_test.cpp
  format/datas_test.cpp
  format/moeda_test.cpp
  format/arredonda_test.cpp
  format/mensagens_test.cpp
  format/win1252_test.cpp
)
tcero_add_test(test_xml xml/TZavXmlSaxBuilder_test.cpp)
tcero_add_test(test_errors errors/AppException_test.cpp errors/Tratar_Erro_test.cpp)
tcero_add_test(test_accounts accounts/conta_corrente_ro_test.cpp accounts/mascara_test.cpp)
tcero_add_test(test_cliente_firebird db/fb_cliente_test.cpp)
tcero_add_test(test_generator_tabela generator/TabelaErros_test.cpp)

# The real executables on Wine's console: arguments refused in Portuguese with exit code 2, the
# help in Portuguese (the client missing and the window: scripts/janela-wine).
add_test(NAME windows_gerar_ajuda COMMAND vorb-tcero gerar --help)
set_tests_properties(windows_gerar_ajuda PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Códigos de saída: 0 arquivos gerados sem problemas")
add_test(NAME windows_gerar_mes_invalido COMMAND vorb-tcero gerar --mes 13)
set_tests_properties(windows_gerar_mes_invalido PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Mês de referência inválido: \"13\"")
add_test(NAME windows_gerar_opcao_desconhecida COMMAND vorb-tcero gerar --mes 03 --nada)
set_tests_properties(windows_gerar_opcao_desconhecida PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Opção desconhecida")
