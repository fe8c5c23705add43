# The programs: `velith` (the game; `--headless` runs it without a window) and
# `velith_demo` (the platform layer's example scene).

set(VELITH_APP_LIBS velith_backend_native velith_backend_headless)
if(TARGET velith_game)
  list(APPEND VELITH_APP_LIBS velith_game)
endif()

set(VELITH_WEB_LINK_FLAGS
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  # The browser has no /usr/share/fonts: the fonts travel inside the program's data.
  "SHELL:--embed-file ${VELITH_FONT_PATH}@${VELITH_FONT_PATH}"
  "SHELL:--embed-file ${VELITH_FONT_BOLD_PATH}@${VELITH_FONT_BOLD_PATH}")

add_library(velith_demo_scene STATIC ${CMAKE_SOURCE_DIR}/app/demo_scene.cpp)
target_link_libraries(velith_demo_scene PUBLIC velith_platform)

# The run scene's start-up and the headless script driver, shared by the game
# program and the tests.
add_library(velith_driver STATIC
  ${CMAKE_SOURCE_DIR}/app/game_start.cpp
  ${CMAKE_SOURCE_DIR}/app/node_properties.cpp
  ${CMAKE_SOURCE_DIR}/app/game_node_properties.cpp
  ${CMAKE_SOURCE_DIR}/app/script_driver.cpp)
target_link_libraries(velith_driver PUBLIC velith_game velith_backend_headless)

add_executable(velith ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(velith PRIVATE velith_driver ${VELITH_APP_LIBS})

add_executable(velith_demo ${CMAKE_SOURCE_DIR}/app/demo_main.cpp)
target_link_libraries(velith_demo PRIVATE velith_backend_native velith_demo_scene)

if(VELITH_WEB)
  set_target_properties(velith PROPERTIES OUTPUT_NAME index SUFFIX ".js")
  target_link_options(velith PRIVATE ${VELITH_WEB_LINK_FLAGS})
  set_target_properties(velith_demo PROPERTIES SUFFIX ".js")
  target_link_options(velith_demo PRIVATE ${VELITH_WEB_LINK_FLAGS})
endif()
