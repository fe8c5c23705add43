# The programs: `velith` (the game; `--headless` runs it without a window) and
# `velith_demo` (the platform layer's example scene).

set(VELITH_APP_LIBS velith_backend_native velith_backend_headless)
if(TARGET velith_game)
  list(APPEND VELITH_APP_LIBS velith_game)
endif()

# --- The web build's fonts --------------------------------------------------
# The browser has no /usr/share/fonts: the web build carries DejaVu Sans and
# Bold inside its data, cut down by pyftsubset (Debian's fonttools) to the
# characters the game can show, which web/game_glyphs.py lists from the game's
# string literals and what a player can type into a name. They are embedded at
# the very paths the text code opens. The desktop build makes them too when
# pyftsubset is there, for the test that every text of the game has its glyphs
# (tests/platform/test_web_fonts.cpp); the desktop program reads the system fonts.
find_program(VELITH_PYFTSUBSET pyftsubset)
find_program(VELITH_PYTHON3 python3)
set(VELITH_WEB_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(VELITH_GLYPH_LIST ${VELITH_WEB_FONT_DIR}/game_glyphs.txt)
get_filename_component(VELITH_FONT_NAME ${VELITH_FONT_PATH} NAME)
get_filename_component(VELITH_FONT_BOLD_NAME ${VELITH_FONT_BOLD_PATH} NAME)
set(VELITH_WEB_FONT ${VELITH_WEB_FONT_DIR}/${VELITH_FONT_NAME})
set(VELITH_WEB_FONT_BOLD ${VELITH_WEB_FONT_DIR}/${VELITH_FONT_BOLD_NAME})

if(VELITH_PYFTSUBSET AND VELITH_PYTHON3)
  file(GLOB_RECURSE VELITH_TEXT_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
    ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h
    ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h)
  add_custom_command(OUTPUT ${VELITH_GLYPH_LIST}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELITH_WEB_FONT_DIR}
    COMMAND ${VELITH_PYTHON3} ${CMAKE_SOURCE_DIR}/web/game_glyphs.py ${VELITH_GLYPH_LIST}
      ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/platform
    DEPENDS ${CMAKE_SOURCE_DIR}/web/game_glyphs.py ${VELITH_TEXT_SOURCES}
    COMMENT "Listing the characters the game can show"
    VERBATIM)
  # No hinting (stb_truetype ignores it), no layout features, kerning, names
  # or glyph names (no shaping, kerning or font lookup by name here): outlines,
  # metrics and the character map are all that stay.
  foreach(pair "${VELITH_FONT_PATH}|${VELITH_WEB_FONT}" "${VELITH_FONT_BOLD_PATH}|${VELITH_WEB_FONT_BOLD}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT ${to}
      COMMAND ${VELITH_PYFTSUBSET} ${from} --unicodes-file=${VELITH_GLYPH_LIST} --output-file=${to}.tmp
        --no-hinting --layout-features= --no-glyph-names
        --drop-tables+=FFTM,GDEF,GPOS,GSUB,kern,name
      COMMAND ${CMAKE_COMMAND} -E rename ${to}.tmp ${to}
      DEPENDS ${from} ${VELITH_GLYPH_LIST}
      COMMENT "Cutting ${from} down to the game's characters"
      VERBATIM)
  endforeach()
  add_custom_target(velith_web_fonts ALL DEPENDS ${VELITH_WEB_FONT} ${VELITH_WEB_FONT_BOLD})
elseif(VELITH_WEB)
  message(FATAL_ERROR "The web build cuts its fonts with pyftsubset and python3: "
    "install Debian's fonttools (bash scripts/install-deps.sh web).")
else()
  message(STATUS "pyftsubset not found (Debian package fonttools): the web fonts' glyph test will be skipped.")
endif()

set(VELITH_WEB_LINK_FLAGS
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--embed-file ${VELITH_WEB_FONT}@${VELITH_FONT_PATH}"
  "SHELL:--embed-file ${VELITH_WEB_FONT_BOLD}@${VELITH_FONT_BOLD_PATH}")

add_library(velith_demo_scene STATIC ${CMAKE_SOURCE_DIR}/app/demo_scene.cpp)
target_link_libraries(velith_demo_scene PUBLIC velith_platform)

# The run scene's start-up and the headless script driver, shared by the game
# program and the tests.
add_library(velith_driver STATIC
  ${CMAKE_SOURCE_DIR}/app/game_start.cpp
  ${CMAKE_SOURCE_DIR}/app/node_properties.cpp
  ${CMAKE_SOURCE_DIR}/app/game_node_properties.cpp
  ${CMAKE_SOURCE_DIR}/app/script_driver.cpp
  ${CMAKE_SOURCE_DIR}/app/script_driver_streams.cpp)
target_link_libraries(velith_driver PUBLIC velith_game velith_backend_headless)

add_executable(velith ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(velith PRIVATE velith_driver ${VELITH_APP_LIBS})

add_executable(velith_demo ${CMAKE_SOURCE_DIR}/app/demo_main.cpp)
target_link_libraries(velith_demo PRIVATE velith_backend_native velith_demo_scene)

if(NOT VELITH_WEB)
  target_sources(velith PRIVATE ${CMAKE_SOURCE_DIR}/app/headless_program.cpp)
endif()
if(VELITH_WEB)
  # Two builds of the game for the browser: `velith` is the page players
  # download (index.js, index.wasm); `velith_test_page` (test-page/) is the same
  # program with the hook the browser test drives, which may run a script of the
  # headless driver (app/web_script_bridge.cpp) through Module.velith_run_script
  # (app/web_script_bridge.js, which hands the texts over in the heap). The hook
  # and the driver's field and operation tables it reaches stay out of the
  # download.
  add_executable(velith_test_page ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/web_script_bridge.cpp)
  target_link_libraries(velith_test_page PRIVATE velith_driver ${VELITH_APP_LIBS})
  target_link_options(velith_test_page PRIVATE
    "SHELL:-sEXPORTED_FUNCTIONS=_main,_velith_run_script_text,_velith_run_script_max_bytes,_velith_show_script_frame_text,_velith_show_live_frame,_velith_live_state_text,_malloc,_free"
    "SHELL:--post-js ${CMAKE_SOURCE_DIR}/app/web_script_bridge.js")
  set_property(TARGET velith_test_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web_script_bridge.js)
  set_target_properties(velith_test_page PROPERTIES OUTPUT_NAME index SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-page)
  set_target_properties(velith PROPERTIES OUTPUT_NAME index SUFFIX ".js")
  set_target_properties(velith_demo PROPERTIES SUFFIX ".js")
  # The page's script loses its local names to short ones (Debian's emscripten
  # has no closure compiler; web/minify_js.js renames with the terser it ships).
  option(VELITH_WEB_MINIFY_JS "Shorten the local names of the web programs' scripts" ON)
  find_program(VELITH_NODE NAMES node nodejs)
  set(VELITH_TERSER ${EMSCRIPTEN_ROOT_PATH}/third_party/terser/terser.js)
  foreach(program velith velith_test_page)
    target_sources(${program} PRIVATE ${CMAKE_SOURCE_DIR}/app/headless_program_web.cpp)
  endforeach()
  # Nor can the downloaded page switch the developer sandbox on: its own answer
  # (app/no_developer_tools.cpp) leaves the sandbox's code out at the link.
  target_sources(velith PRIVATE ${CMAKE_SOURCE_DIR}/app/no_developer_tools.cpp)
  foreach(program velith velith_test_page velith_demo)
    target_link_options(${program} PRIVATE ${VELITH_WEB_LINK_FLAGS})
    add_dependencies(${program} velith_web_fonts)
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${VELITH_WEB_FONT} ${VELITH_WEB_FONT_BOLD})
    if(VELITH_WEB_MINIFY_JS)
      if(NOT VELITH_NODE OR NOT EXISTS ${VELITH_TERSER})
        message(FATAL_ERROR "VELITH_WEB_MINIFY_JS needs node and ${VELITH_TERSER} (Debian's emscripten); "
          "configure with -DVELITH_WEB_MINIFY_JS=OFF to ship the script as emscripten writes it.")
      endif()
      add_custom_command(TARGET ${program} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E env "NODE_PATH=$ENV{NODE_PATH}:/usr/share/nodejs"
          ${VELITH_NODE} ${CMAKE_SOURCE_DIR}/web/minify_js.js ${VELITH_TERSER} $<TARGET_FILE:${program}>
        VERBATIM)
    endif()
  endforeach()
endif()

# The command-line route certifier (tools/): reads an EncounterPlan as JSON,
# prints the CertificationResult. Desktop only; it has no page to run in.
if(NOT VELITH_WEB)
  add_executable(velith-certify ${CMAKE_SOURCE_DIR}/tools/velith_certify.cpp)
  target_link_libraries(velith-certify PRIVATE velith_game velith_backend_headless)
  # The offline certification harness: reads requests as JSON, prints reports.
  add_executable(velith-harness ${CMAKE_SOURCE_DIR}/tools/velith_harness.cpp)
  target_link_libraries(velith-harness PRIVATE velith_game velith_backend_headless)
  # The screenshot comparison of the looks test (tests/looks/): stb_image only.
  add_executable(velith-looks-compare ${CMAKE_SOURCE_DIR}/tools/velith_looks_compare.cpp)
  target_include_directories(velith-looks-compare SYSTEM PRIVATE /usr/include/stb)
endif()
