# The web build's page and checks (included by the top-level CMakeLists.txt
# when building with emscripten).
#
# The page shell is our own (web/index.html), copied beside index.js and
# index.wasm so the build folder can be served as it is:
#   scripts/serve-web.sh build-web   then open http://127.0.0.1:8080
# The browser test (scripts/test-web.sh) loads that folder in headless Chromium,
# and the same page in test-page/, whose program has the script hook the test
# drives (app/programs.cmake).

configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/test-page/index.html COPYONLY)

# --- Unit tests in WebAssembly ---------------------------------------------------
# The web build must compute what the desktop computes (JSON, hashes, random
# numbers, geometry, strings). These tests are the desktop's own, built into
# one self-contained script and run under node:
#   ctest --test-dir build-web      or   node build-web/velith_wasm_tests.js
option(VELITH_WEB_UNIT_TESTS "Build some unit tests as WebAssembly, run under node" ON)
set(VELITH_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
if(VELITH_WEB_UNIT_TESTS AND EXISTS ${VELITH_GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELITH_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest is not ours to keep warning-free.
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE -w -Wno-error)
  endforeach()

  set(VELITH_WASM_TEST_NAMES json random sha256 strings geometry)
  set(VELITH_WASM_TEST_SOURCES)
  foreach(name ${VELITH_WASM_TEST_NAMES})
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests/platform/test_${name}.cpp)
      list(APPEND VELITH_WASM_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/test_${name}.cpp)
    endif()
  endforeach()

  if(VELITH_WASM_TEST_SOURCES)
    add_executable(velith_wasm_tests ${VELITH_WASM_TEST_SOURCES})
    target_link_libraries(velith_wasm_tests PRIVATE velith_backend_headless gtest gtest_main)
    set_target_properties(velith_wasm_tests PROPERTIES SUFFIX ".js")
    target_link_options(velith_wasm_tests PRIVATE
      -sSINGLE_FILE=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
    enable_testing()
    # Left out: cases that run another program (no processes in WebAssembly).
    add_test(NAME wasm_unit_tests COMMAND node $<TARGET_FILE:velith_wasm_tests>
      --gtest_filter=-Sha256.MatchesSha256sumOnSeveralMegabytes)
  endif()

  # The route certifier's tests: its proofs must come out the same in the
  # browser, witness for witness, since both builds step the same craft.
  file(GLOB VELITH_WASM_CERTIFIER_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/game/course/test_route_certifier_*.cpp)
  if(VELITH_WASM_CERTIFIER_TEST_SOURCES)
    add_executable(velith_wasm_certifier_tests ${VELITH_WASM_CERTIFIER_TEST_SOURCES})
    target_link_libraries(velith_wasm_certifier_tests PRIVATE velith_game velith_backend_headless gtest gtest_main)
    set_target_properties(velith_wasm_certifier_tests PROPERTIES SUFFIX ".js")
    target_link_options(velith_wasm_certifier_tests PRIVATE
      -sSINGLE_FILE=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
    add_test(NAME wasm_certifier_tests COMMAND node $<TARGET_FILE:velith_wasm_certifier_tests>)
  endif()
endif()

# The stateful route certifier timed call by call on the admission plan sets,
# as on the desktop (bench/certifier_timing_main.cpp): figures for the log,
# never judged. The plans captured from ten minutes of play travel inside
# the program. Once as a script for node, once for a browser page
# (web/certifier_bench.html, run in headless Chromium by scripts/bench-web.sh).
set(VELITH_CAPTURED_PLANS_FILE ${CMAKE_SOURCE_DIR}/bench/admission_plans_seed7.jsonl)
foreach(target velith_certifier_timing velith_certifier_bench)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/bench/certifier_timing_main.cpp
    ${CMAKE_SOURCE_DIR}/bench/certifier_plans.cpp)
  target_link_libraries(${target} PRIVATE velith_game velith_backend_headless)
  target_compile_definitions(${target} PRIVATE VELITH_CAPTURED_PLANS="/admission_plans_seed7.jsonl")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${VELITH_CAPTURED_PLANS_FILE})
  target_link_options(${target} PRIVATE -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    "SHELL:--embed-file ${VELITH_CAPTURED_PLANS_FILE}@/admission_plans_seed7.jsonl")
endforeach()
target_link_options(velith_certifier_timing PRIVATE -sENVIRONMENT=node)
target_link_options(velith_certifier_bench PRIVATE -sENVIRONMENT=web)
configure_file(${CMAKE_SOURCE_DIR}/web/certifier_bench.html ${CMAKE_BINARY_DIR}/certifier_bench.html COPYONLY)
enable_testing()
add_test(NAME wasm_certifier_timing COMMAND node $<TARGET_FILE:velith_certifier_timing> 10)

# The portal view's frame and the corridor's admission, timed as on the
# desktop (bench/portal_timing_main.cpp): figures for the log, never judged.
add_executable(velith_portal_timing ${CMAKE_SOURCE_DIR}/bench/portal_timing_main.cpp
  ${CMAKE_SOURCE_DIR}/bench/portal_scene.cpp)
target_link_libraries(velith_portal_timing PRIVATE velith_driver)
set_target_properties(velith_portal_timing PROPERTIES SUFFIX ".js")
target_link_options(velith_portal_timing PRIVATE -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=node)
