# SPDX-License-Identifier: GPL-3.0-or-later
# Shared build helpers: one static library and one test executable per folder.

set(TAVO_STD_PCH <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(TAVO_QT_PCH <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# tavo_tests(<name> SOURCES ... LIBS ... [X11 <suite>... [X11_ENV <var=value>...]]): a
# GoogleTest executable registered with CTest. Window tests run headless under the offscreen
# platform, except the suites named after X11: those run together as the one test <name>.x11
# (label x11) on a desktop of their own, an X server with a window manager and the
# accessibility bus (scripts/x11-session.sh), with the X11_ENV variables set.
function(tavo_tests name)
  if(NOT TAVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;X11;X11_ENV" ${ARGN})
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
  set(offscreen_only)
  if(T_X11)
    list(TRANSFORM T_X11 APPEND ".*" OUTPUT_VARIABLE suites)
    list(JOIN suites ":" on_x11)
    set(offscreen_only TEST_FILTER "-${on_x11}")
    add_test(NAME ${name}.x11
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/x11-session.sh $<TARGET_FILE:${name}>
                     --gtest_filter=${on_x11})
    # The bound is for a stalled machine only.
    set_tests_properties(${name}.x11 PROPERTIES LABELS x11 TIMEOUT 600
                         ENVIRONMENT "LC_ALL=C;${T_X11_ENV}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    ${offscreen_only}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
endfunction()
