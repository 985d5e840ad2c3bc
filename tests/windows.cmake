# The Windows test programs (included by tests/CMakeLists.txt when cross-building for Windows).
# Each runs through CMAKE_CROSSCOMPILING_EMULATOR (Wine). Wine passes no QT_* variable to the
# program, so none is set here: the tests that draw use a QGuiApplication on Wine's own display.
function(tcero_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tcero_testsupport GTest::gtest_main tcero_warnings)
  # Listed when the tests run, not at build time: each listing starts Wine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180 PROPERTIES LABELS windows)
endfunction()

# The database tests, as a workstation reaches the databases: through the Linux test server
# (TCERO_FB_SERVIDOR, started by scripts/windows) with the Firebird client built for Windows.
# Label "wine-servidor".
function(tcero_add_test_servidor name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tcero_testsupport GTest::gtest_main tcero_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180 PROPERTIES LABELS wine-servidor TIMEOUT 900)
endfunction()

tcero_add_test(test_config ${tcero_testes_config})
tcero_add_test(test_format ${tcero_testes_format})
tcero_add_test(test_xml ${tcero_testes_xml})
tcero_add_test(test_traducao ${tcero_testes_traducao})
tcero_add_test(test_accounts accounts/conta_corrente_ro_test.cpp accounts/mascara_test.cpp)
tcero_add_test(test_cliente_firebird db/fb_cliente_test.cpp)

tcero_add_test_servidor(test_db ${tcero_testes_db})
tcero_add_test_servidor(test_db_servidor db/servidor_test.cpp)
tcero_add_test_servidor(test_generator ${tcero_testes_generator})
tcero_add_test_servidor(test_files_budget ${tcero_testes_budget})
tcero_add_test_servidor(test_files_contracts ${tcero_testes_contracts})
tcero_add_test_servidor(test_files_accounting ${tcero_testes_accounting})
tcero_add_test_servidor(test_balance ${tcero_testes_balance})
target_link_libraries(test_balance PRIVATE tcero_cli)
tcero_add_test_servidor(test_verification ${tcero_testes_verification})
tcero_add_test_servidor(test_cli ${tcero_testes_cli})
target_link_libraries(test_cli PRIVATE tcero_cli)
target_compile_definitions(test_cli PRIVATE TCERO_EXECUTAVEL="$<TARGET_FILE:vorb-tcero>")
add_dependencies(test_cli vorb-tcero)
tcero_add_test_servidor(test_entities ui/entities/entidades_tce_test.cpp)
tcero_add_test_servidor(test_accounts_pcasp accounts/TPCASP_test.cpp)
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

