# What an installation holds and the packages made of it (cpack):
# - Windows (cross-built, scripts/windows): one folder, default C:\VORB_8\TCE_RO, with the program,
#   the Qt and mingw-w64 runtime libraries and plugins it loads, Qt's Portuguese translations, a
#   qt.conf that points Qt at them, and VORB.INI beside the program as the suite has it; the NSIS
#   installer adds a Start-menu shortcut and an uninstaller.
# - Debian: /usr/bin/vorb-tcero, the desktop entry, the icon, the Portuguese manual page and the
#   package's documents; VORB.INI in ~/.config/vorb-tcero/ or /etc/vorb-tcero/.
set(TCERO_DADOS ${PROJECT_SOURCE_DIR}/data)

if(WIN32)
  set(TCERO_PASTA_PROGRAMA .)
else()
  include(GNUInstallDirs)
  set(TCERO_PASTA_PROGRAMA ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME vorb-tcero)
set(CPACK_PACKAGE_VENDOR "Norvaxel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gerador dos arquivos XML da remessa mensal ao TCE-RO")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Lê a base de dados contábil do município (Firebird) e grava os treze arquivos"
  "XML da remessa mensal exigida pelo Tribunal de Contas do Estado de Rondônia"
  "(layout 2021): balancete, lançamentos contábeis, conciliação bancária,"
  "empenhos, liquidações, pagamentos e seus estornos, contratos e obras. Janela"
  "com andamento, situação de cada arquivo e relatório de erros, e o comando"
  "vorb-tcero gerar para uso sem janela.")
set(CPACK_PACKAGE_CONTACT "Norvaxel <suporte@norvaxel.com.br>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Runtime of the cross compiler, beside the program.
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE caminho OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${caminho}" OR NOT EXISTS "${caminho}")
      find_file(caminho_${dll} ${dll} PATHS /usr/${TCERO_MINGW}/lib NO_DEFAULT_PATH)
      set(caminho ${caminho_${dll}})
    endif()
    if(NOT EXISTS "${caminho}")
      message(FATAL_ERROR "Biblioteca do mingw-w64 não encontrada: ${dll}")
    endif()
    install(FILES ${caminho} DESTINATION .)
  endforeach()

  # Qt's libraries and the plugins the program loads: the Windows platform, the native styles,
  # the image formats (icons, backdrops).
  get_target_property(tcero_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(tcero_qtbin ${tcero_qtcore} DIRECTORY)
  get_filename_component(tcero_qtprefixo ${tcero_qtbin} DIRECTORY)
  foreach(modulo Core Gui Widgets PrintSupport)
    install(FILES ${tcero_qtbin}/Qt6${modulo}.dll DESTINATION .)
  endforeach()
  foreach(pasta platforms styles imageformats)
    install(DIRECTORY ${tcero_qtprefixo}/plugins/${pasta} DESTINATION plugins
            FILES_MATCHING PATTERN "*.dll")
  endforeach()
  install(FILES ${TCERO_DADOS}/windows/qt.conf DESTINATION .)

  # Qt's Portuguese texts (buttons of its dialogs), from this machine's Qt translations.
  find_file(TCERO_QT_PT_BR qtbase_pt_BR.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH)
  if(TCERO_QT_PT_BR)
    install(FILES ${TCERO_QT_PT_BR} DESTINATION translations)
    # Also beside the built program, so it speaks Portuguese before it is installed (tests).
    file(COPY ${TCERO_QT_PT_BR} DESTINATION ${PROJECT_BINARY_DIR}/src/translations)
  else()
    message(WARNING "qtbase_pt_BR.qm não encontrado (pacote qt6-translations-l10n): o instalador sai sem as traduções do Qt")
  endif()
  install(FILES ${TCERO_DADOS}/windows/VORB.INI.exemplo DESTINATION .)

  # The Firebird client built for Windows (scripts/windows-cliente-firebird) and its licences, so a
  # workstation without a Firebird installation reaches the server; a Firebird installation's own
  # client is still looked up first.
  set(TCERO_FBCLIENT_DIR "" CACHE PATH "Pasta com o fbclient.dll para Windows e as licenças do Firebird")
  if(TCERO_FBCLIENT_DIR)
    foreach(arquivo fbclient.dll IPLicense.txt IDPLicense.txt)
      if(NOT EXISTS ${TCERO_FBCLIENT_DIR}/${arquivo})
        message(FATAL_ERROR "${arquivo} não está em ${TCERO_FBCLIENT_DIR}")
      endif()
    endforeach()
    install(FILES ${TCERO_FBCLIENT_DIR}/fbclient.dll DESTINATION .)
    install(FILES ${TCERO_FBCLIENT_DIR}/IPLicense.txt ${TCERO_FBCLIENT_DIR}/IDPLicense.txt DESTINATION .)
  else()
    message(WARNING "TCERO_FBCLIENT_DIR não definido: a instalação sai sem o cliente do Firebird")
  endif()

  set(CPACK_GENERATOR NSIS)
  # A 64-bit installer for a 64-bit program.
  set(CPACK_NSIS_EXECUTABLE ${PROJECT_SOURCE_DIR}/cmake/makensis-amd64)
  set(CPACK_PACKAGE_FILE_NAME vorb-tcero-${PROJECT_VERSION}-win64)
  set(CPACK_NSIS_INSTALL_ROOT "C:\\\\VORB_8")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "TCE_RO")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "vorb-tcero")
  set(CPACK_NSIS_PACKAGE_NAME "VORB TCE-RO")
  set(CPACK_NSIS_DISPLAY_NAME "VORB TCE-RO")
  set(CPACK_NSIS_MUI_ICON ${TCERO_DADOS}/icones/vorb-tcero.ico)
  set(CPACK_NSIS_MUI_UNIICON ${TCERO_DADOS}/icones/vorb-tcero.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME vorb-tcero-janela.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_PACKAGE_EXECUTABLES vorb-tcero-janela "VORB TCE-RO")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN vorb-tcero-janela.exe)
else()
  install(FILES ${TCERO_DADOS}/linux/vorb-tcero.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TCERO_DADOS}/icones/vorb-tcero.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(lado 16 24 32 48 64 128 256)
    install(FILES ${TCERO_DADOS}/icones/vorb-tcero-${lado}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps RENAME vorb-tcero.png)
  endforeach()
  # Manual page and changelog compressed as Debian keeps them (gzip -9n: no name or time inside).
  find_program(TCERO_GZIP gzip REQUIRED)
  set(tcero_gz ${PROJECT_BINARY_DIR}/pacote)
  file(MAKE_DIRECTORY ${tcero_gz})
  add_custom_command(OUTPUT ${tcero_gz}/vorb-tcero.1.gz ${tcero_gz}/changelog.gz
    COMMAND ${TCERO_GZIP} -9n -c ${TCERO_DADOS}/linux/vorb-tcero.1 > ${tcero_gz}/vorb-tcero.1.gz
    COMMAND ${TCERO_GZIP} -9n -c ${TCERO_DADOS}/linux/changelog > ${tcero_gz}/changelog.gz
    DEPENDS ${TCERO_DADOS}/linux/vorb-tcero.1 ${TCERO_DADOS}/linux/changelog VERBATIM)
  add_custom_target(tcero_documentos_pacote ALL DEPENDS ${tcero_gz}/vorb-tcero.1.gz ${tcero_gz}/changelog.gz)
  install(FILES ${tcero_gz}/vorb-tcero.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${tcero_gz}/changelog.gz ${TCERO_DADOS}/linux/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorb-tcero)
  install(FILES ${TCERO_DADOS}/windows/VORB.INI.exemplo
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorb-tcero/examples RENAME VORB.INI)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded at run time, so the library scan cannot see them: the Firebird client and Qt's
  # Portuguese translations.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
endif()

include(CPack)
