# The layers of the game are libraries of their own, and each sees only the layers below it: a layer's
# include folder is generated under the build tree and holds links to its own headers alone, and a
# library finds another layer's headers only by linking it. An include of a layer above therefore fails
# to compile ("No such file"), while every include keeps its plain form ("platform/engine.hpp").
#
#   mf_add_layer(NAME FOLDERS folder... [EXCLUDE regex] [LINKS target...])
#
# FOLDERS are below src/; their .cpp files (recursively, found again on every build so new files join
# by themselves) make the library, their headers its include folder. EXCLUDE drops paths (relative to
# src/) that belong to another layer.

set(MF_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)

function(mf_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "EXCLUDE" "FOLDERS;LINKS")
  set(include_dir ${MF_LAYER_INCLUDE_ROOT}/${name})
  file(REMOVE_RECURSE ${include_dir})  # a header removed from the tree must not stay reachable
  file(MAKE_DIRECTORY ${include_dir})
  set(sources)
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.hpp
         ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
    if(L_EXCLUDE)
      list(FILTER files EXCLUDE REGEX "${L_EXCLUDE}")
    endif()
    foreach(file IN LISTS files)
      if(file MATCHES "\\.cpp$")
        list(APPEND sources ${CMAKE_SOURCE_DIR}/src/${file})
      else()
        get_filename_component(dir ${include_dir}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${file} ${include_dir}/${file} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include_dir})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_dir})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
  endif()
endfunction()

# A check for `ctest`: each probe compiles one include against one layer. A probe marked "builds" must
# compile (so the probes themselves work); every other must fail on exactly the header it names.
#   mf_add_layer_probes(TEST name PROBES "layer|header|builds-or-fails" ...)
function(mf_add_layer_probes)
  cmake_parse_arguments(PARSE_ARGV 0 P "" "TEST" "PROBES")
  set(checks)
  set(index 0)
  foreach(probe IN LISTS P_PROBES)
    string(REPLACE "|" ";" parts "${probe}")
    list(GET parts 0 layer)
    list(GET parts 1 header)
    list(GET parts 2 expect)
    set(target mf_layer_probe_${index})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/layer_probe.cpp)
    target_link_libraries(${target} PRIVATE ${layer})
    target_compile_definitions(${target} PRIVATE MF_PROBE_HEADER="${header}")
    list(APPEND checks "${target}|${layer}|${header}|${expect}")
    math(EXPR index "${index} + 1")
  endforeach()
  string(REPLACE ";" "," checks "${checks}")
  add_test(NAME ${P_TEST}
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DCHECKS=${checks}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)
endfunction()
