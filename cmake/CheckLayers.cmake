# Fails when a source file of a layer includes a header of a higher layer.
# Invoked as: cmake -DSRC=<src dir> -DSTAMP=<file> -P CheckLayers.cmake
set(rules
  # folders of the layer            folders it must not include from
  "platform"                        "platform/desktop|data|units|match|backend|app|ui|server|tools"
  "data|units|match"                "platform/desktop|backend|app|ui|server|tools"
  "backend"                         "platform/desktop|app|ui|server|tools"
  "app|ui"                          "platform/desktop|server|tools"
  "server"                          "platform/desktop|backend|app|ui|tools")
set(problems "")
list(LENGTH rules count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folders)
  list(GET rules ${j} forbidden)
  string(REPLACE "|" ";" folderList "${folders}")
  foreach(folder ${folderList})
    file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
    foreach(f ${files})
      string(REPLACE "${SRC}/" "" rel "${f}")
      # The desktop back-end and the programs' entry points sit above every layer.
      if(rel MATCHES "^platform/desktop/" OR rel MATCHES "Main\\.cpp$")
        continue()
      endif()
      file(STRINGS "${f}" lines REGEX "^#include \"")
      foreach(line ${lines})
        if(line MATCHES "^#include \"(${forbidden})/")
          list(APPEND problems "${rel}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "layering: a lower layer includes a higher one:\n  ${text}")
endif()
file(WRITE "${STAMP}" "ok\n")
