# SPDX-License-Identifier: GPL-3.0-or-later
# Shared build helpers: one static library and one test executable per folder.

set(TAVO_STD_PCH <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(TAVO_QT_PCH <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# tavo_tests(<name> SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# Window tests run headless under the offscreen platform.
function(tavo_tests name)
  if(NOT TAVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    # Window tests bring their own main with the application object.
    target_link_libraries(${name} PRIVATE ${T_LIBS} tavo_forms_testing GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  # One precompiled header per kind, shared by every test program: building a separate one
  # for each folder cost more than it saved on a two-core machine.
  if(T_QT)
    target_precompile_headers(${name} REUSE_FROM tavo_forms)
  else()
    target_precompile_headers(${name} REUSE_FROM tavo_runtime)
  endif()
  if(NOT T_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
endfunction()
