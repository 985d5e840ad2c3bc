# The Windows test programs (included by tests/CMakeLists.txt when cross-building for Windows).
# Each runs through CMAKE_CROSSCOMPILING_EMULATOR (Wine). Wine passes no QT_* variable to the
# program, so none is set here: the tests that draw use a QGuiApplication on Wine's own display.
function(tcero_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tcero_testsupport GTest::gtest_main tcero_warnings)
  # Listed when the tests run, not at build time: each listing starts Wine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180 PROPERTIES LABELS windows)
endfunction()

tcero_add_test(test_config ${tcero_testes_config})
tcero_add_test(test_format ${tcero_testes_format})
tcero_add_test(test_xml ${tcero_testes_xml})
tcero_add_test(test_errors ${tcero_testes_errors})
tcero_add_test(test_accounts accounts/conta_corrente_ro_test.cpp accounts/mascara_test.cpp)
tcero_add_test(test_cliente_firebird db/fb_cliente_test.cpp)
tcero_add_test(test_generator_tabela generator/TabelaErros_test.cpp)

# The real executables on Wine's console: arguments refused in Portuguese with exit code 2, the
# help in Portuguese (the missing client and the window: scripts/windows).
add_test(NAME windows_gerar_ajuda COMMAND vorb-tcero gerar --help)
set_tests_properties(windows_gerar_ajuda PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Códigos de saída: 0 arquivos gerados sem problemas")
add_test(NAME windows_gerar_mes_invalido COMMAND vorb-tcero gerar --mes 13)
set_tests_properties(windows_gerar_mes_invalido PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Mês de referência inválido: \"13\"")
add_test(NAME windows_gerar_opcao_desconhecida COMMAND vorb-tcero gerar --mes 03 --nada)
set_tests_properties(windows_gerar_opcao_desconhecida PROPERTIES LABELS windows
  PASS_REGULAR_EXPRESSION "Opção desconhecida")
