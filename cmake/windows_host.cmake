# The Windows host program, cross-built with mingw-w64 in a tree of its own (windows/ in this tree),
# and its tests, run under Wine on one X display and one Wine prefix for the whole run.
find_program(QUORVEL_MINGW_CXX x86_64-w64-mingw32-g++-win32)
find_program(QUORVEL_WINDRES x86_64-w64-mingw32-windres)
find_program(QUORVEL_WINE64 wine64 PATHS /usr/lib/wine)
find_program(QUORVEL_XVFB Xvfb)
if(NOT QUORVEL_MINGW_CXX OR NOT QUORVEL_WINDRES OR NOT QUORVEL_WINE64 OR NOT QUORVEL_XVFB)
  message(FATAL_ERROR "The Windows host needs mingw-w64, Wine and Xvfb: run scripts/setup, "
    "or configure with -DQUORVEL_WINDOWS=OFF")
endif()

include(ExternalProject)
set(QUORVEL_WINDOWS_DIR "${CMAKE_BINARY_DIR}/windows")
ExternalProject_Add(sorvane_windows
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/host/windows"
  BINARY_DIR "${QUORVEL_WINDOWS_DIR}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
    -DCMAKE_BUILD_TYPE=Release
    "-DQUORVEL_VERSION=${PROJECT_VERSION}"
    "-DQUORVEL_BUILD_NUMBER=${QUORVEL_BUILD_NUMBER}"
    "-DSORVANE_TESTS=${QUORVEL_TESTS}"
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

if(QUORVEL_TESTS)
  set(session "${CMAKE_SOURCE_DIR}/tests/windows/wine_session.sh")
  set(wine_dir "${QUORVEL_WINDOWS_DIR}/wine")
  set(wine_env "QUORVEL_WINE=${QUORVEL_WINE64}")
  add_test(NAME windows.session.start COMMAND "${session}" start "${wine_dir}")
  add_test(NAME windows.session.stop COMMAND "${session}" stop "${wine_dir}")
  # Making the prefix is the slow part: a minute or more on a busy machine.
  set_tests_properties(windows.session.start PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 600
    ENVIRONMENT "${wine_env}")
  set_tests_properties(windows.session.stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows ENVIRONMENT "${wine_env}")
  function(quorvel_windows_test name)
    add_test(NAME windows.${name} COMMAND "${session}" exec "${wine_dir}" ${ARGN})
    set_tests_properties(windows.${name} PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300
      ENVIRONMENT "${wine_env}")
  endfunction()
  quorvel_windows_test(text "${QUORVEL_WINDOWS_DIR}/tests/text_test.exe")
  # The DPI is a setting of the whole prefix: one bundle run at a time.
  foreach(dpi 96 120 144)
    quorvel_windows_test(bundle.dpi${dpi} "${QUORVEL_WINDOWS_DIR}/tests/bundle_test.exe" run ${dpi})
    set_tests_properties(windows.bundle.dpi${dpi} PROPERTIES RESOURCE_LOCK wine_dpi)
  endforeach()
  quorvel_windows_test(bundle.no_app "${QUORVEL_WINDOWS_DIR}/tests/bundle_test.exe" no-app)
endif()
