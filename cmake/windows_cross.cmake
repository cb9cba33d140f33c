# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# What a build for Windows from Linux (cmake/mingw-w64-x86_64.cmake) needs
# beyond the compiler: GoogleTest compiled for Windows from its sources, and
# Wine to run the built programs and tests.

if(BUILD_TESTING)
  # The build machine's GoogleTest is built for the build machine: compile
  # one for the target, from the sources Debian's googletest package ships.
  set(ORVANE_GOOGLETEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources, built for the cross build's tests")
  if(NOT EXISTS ${ORVANE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ORVANE_GOOGLETEST_SOURCE_DIR}: "
                        "install googletest (scripts/install-deps windows)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It names its targets GTest::gtest, GTest::gtest_main, GTest::gmock...,
  # as find_package(GTest) does in the native build.
  add_subdirectory(${ORVANE_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Built programs and tests run under Wine, in a prefix of the build folder's
# own, so that the user's ~/.wine is never touched. bin/wine-run sets up the
# prefix on its first call (once, however many calls start together).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ORVANE_WINE wine REQUIRED)
  find_program(ORVANE_WINESERVER wineserver REQUIRED)
  set(ORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/bin/wine-run
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/bin/wine-run)
  # Wine sets up the prefix on its first start (several seconds): do it now,
  # so that no test, and no listing of a test program's cases, waits for it.
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit RESULT_VARIABLE wine_status)
  if(NOT wine_status EQUAL 0)
    message(FATAL_ERROR "Wine does not start (${ORVANE_WINE}, prefix ${ORVANE_WINE_PREFIX})")
  endif()
endif()
set(ORVANE_NATIVE_CALC "" CACHE FILEPATH
    "A native orvane-calc that the Windows one must agree with (build/orvane-calc)")

# Test programs list their cases when the tests start, under Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
