# The libraries of the browser build. Debian's header-only ones are reached through a folder of links to
# just them: the whole of /usr/include would put glibc's headers in front of emscripten's. GL, sound
# and input are emscripten's own; its "ports" would need the internet and are not used.

set(MF_WEB_SYSTEM_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${MF_WEB_SYSTEM_HEADERS})
foreach(entry "glm|glm/glm.hpp" "nlohmann|nlohmann/json.hpp" "stb|stb/stb_truetype.h")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 folder)
  list(GET entry 1 header)
  string(MAKE_C_IDENTIFIER "MF_WEB_${folder}_ROOT" variable)
  find_path(${variable} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR "web build: ${header} not found under /usr/include (scripts/setup installs it)")
  endif()
  file(CREATE_LINK ${${variable}}/${folder} ${MF_WEB_SYSTEM_HEADERS}/${folder} SYMBOLIC)
endforeach()

foreach(target glm::glm nlohmann_json::nlohmann_json PkgConfig::STB)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${MF_WEB_SYSTEM_HEADERS})
endforeach()

# C++20 coroutines over the experimental ones of emscripten's libc++; exceptions on, as on the desktop.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
