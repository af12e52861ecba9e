# Installs the build into a fresh folder and plays the first level with the installed game, started from
# another folder and after the installed folder has moved: the game finds its data beside itself, and
# never in the source tree.
# -DBUILD_DIR=<build tree>
# The scratch folder lies outside the build tree: an executable inside it may use the source tree's data.
set(temp $ENV{TMPDIR})
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 8 suffix)
set(WORK_DIR ${temp}/mergefront-install-check-${suffix})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/installed
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
foreach(file bin/mergefront share/mergefront/data/Json/Levels/Real/Prototype/1-1.json
             share/applications/mergefront.desktop share/icons/hicolor/256x256/apps/mergefront.png)
  if(NOT EXISTS ${WORK_DIR}/installed/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
file(RENAME ${WORK_DIR}/installed ${WORK_DIR}/moved)

function(play prefs result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MF_DATA_DIR
                          ${WORK_DIR}/moved/bin/mergefront --headless --autoplay --levels 1 --seed 1 --prefs ${prefs}
                  WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} "exit ${code}\n${out}${err}" PARENT_SCOPE)
endfunction()

play(${WORK_DIR}/p.json result)
if(NOT result MATCHES "^exit 0\n" OR NOT result MATCHES "level 1 \\([^)]+\\): won")
  message(FATAL_ERROR "the installed game did not win level 1:\n${result}")
endif()
file(READ ${WORK_DIR}/p.json prefs)
if(NOT prefs MATCHES "\"level\": 1")
  message(FATAL_ERROR "the installed game did not store the win:\n${prefs}")
endif()
message(STATUS "ok   installed, moved, played from another folder:\n${result}")

# Without its data the installed game must not find the levels elsewhere (the source tree is near).
file(REMOVE_RECURSE ${WORK_DIR}/moved/share/mergefront/data)
play(${WORK_DIR}/p2.json result)
if(result MATCHES "^exit 0\n" OR result MATCHES "level 1 \\([^)]+\\): won")
  message(FATAL_ERROR "the installed game played without its data, so it read them from elsewhere:\n${result}")
endif()
message(STATUS "ok   without its data it fails:\n${result}")
file(REMOVE_RECURSE ${WORK_DIR})
