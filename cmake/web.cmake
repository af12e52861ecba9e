# The browser build (`make web`): the game as WebAssembly in build-web/mergefront.html, .js, .wasm and
# .data. It draws with the desktop's renderer on WebGL 2; the window, sound and fonts are the browser's.

mf_add_layer(mergefront_gl FOLDERS platform/sdl
             EXCLUDE "^platform/sdl/(sdl_backend|sdl_audio|ttf_text_rasterizer)\\."
             LINKS mergefront_platform PkgConfig::STB)
mf_add_layer(mergefront_web FOLDERS platform/web LINKS mergefront_gl)

# The text's fonts, at the paths the renderer opens them by.
set(MF_WEB_FONTS "")
foreach(font DejaVuSans-Bold.ttf DejaVuSans.ttf)
  string(MAKE_C_IDENTIFIER "MF_WEB_FONT_${font}" variable)
  find_file(${variable} ${font} PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR "web build: the font ${font} is missing (fonts-dejavu-core)")
  endif()
  string(APPEND MF_WEB_FONTS " --preload-file ${${variable}}@${${variable}}")
endforeach()

set(MF_WEB_SHELL ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)
add_executable(mergefront ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(mergefront PRIVATE mergefront_app mergefront_web)
set_target_properties(mergefront PROPERTIES SUFFIX ".html" LINK_DEPENDS "${MF_WEB_SHELL}")
target_link_options(mergefront PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS
  -sMINIFY_HTML=0
  --shell-file ${MF_WEB_SHELL}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file *.md"
  "SHELL:${MF_WEB_FONTS}")
