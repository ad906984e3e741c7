# The Windows build (scripts/build-windows) run under Wine, when both are there: its test suite
# and command-line tool as Windows programs, and its outputs against this build's. The Wine
# prefix is made fresh inside the Windows build folder; no display is needed. A UTF-8 locale
# lets Wine carry names outside ASCII between Linux and Windows; the Windows code page stays
# 1252, so a narrow file call there still fails on such a name.
set(VELORITH_WINDOWS_BUILD "" CACHE PATH "Windows cross build folder to test under Wine")
find_program(VELORITH_WINE64 NAMES wine64 PATHS /usr/lib/wine)

if(VELORITH_BUILD_TESTS AND VELORITH_WINDOWS_BUILD AND VELORITH_WINE64)
  set(VELORITH_WINDOWS_BIN ${VELORITH_WINDOWS_BUILD}/bin)
  set(VELORITH_WINE_ENVIRONMENT
    "WINEPREFIX=${VELORITH_WINDOWS_BUILD}/wineprefix;WINEDEBUG=-all;DISPLAY=;LC_ALL=C.UTF-8")

  add_test(NAME windows.prefix COMMAND ${VELORITH_WINE64} wineboot -i)
  set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP velorith_wine TIMEOUT 300)

  # The suite in two runs side by side: the command-line tool's cases, and all the others.
  set(VELORITH_WINDOWS_CLI_CASES "Cli*:EmailCommand*")
  add_test(NAME windows.core
    COMMAND ${VELORITH_WINE64} ${VELORITH_WINDOWS_BIN}/velorith_tests.exe
      --gtest_brief=1 --gtest_filter=-${VELORITH_WINDOWS_CLI_CASES})
  add_test(NAME windows.cli
    COMMAND ${VELORITH_WINE64} ${VELORITH_WINDOWS_BIN}/velorith_tests.exe
      --gtest_brief=1 --gtest_filter=${VELORITH_WINDOWS_CLI_CASES})
  add_test(NAME windows.equivalence
    COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/equivalence.sh
      $<TARGET_FILE:velorith-cli> ${VELORITH_WINDOWS_BIN}/velorith-cli.exe ${VELORITH_WINE64}
      ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows.core windows.cli windows.equivalence PROPERTIES
    FIXTURES_REQUIRED velorith_wine
    WORKING_DIRECTORY ${VELORITH_WINDOWS_BIN}
    ENVIRONMENT "${VELORITH_WINE_ENVIRONMENT}"
    TIMEOUT 600)
  set_tests_properties(windows.prefix PROPERTIES ENVIRONMENT "${VELORITH_WINE_ENVIRONMENT}")
endif()
