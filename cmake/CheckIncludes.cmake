# Confere a regra de dependências entre as camadas: cada pasta só inclui
# cabeçalhos das pastas de que depende. Uso: cmake -DROOT=<fonte> -P CheckIncludes.cmake
set(rules
  "common|common"
  "platform/db|common platform/db"
  "platform/widgets|common platform/widgets"
  "platform/print|common platform/print platform/widgets"
  "platform/media|common platform/media platform/widgets"
  "platform/report|common platform/report platform/widgets"
  "platform/fbsvc|common platform/fbsvc"
  "schema|common platform/db schema"
  "tests/support|common platform schema tests/support"
  "tests/fuzz|common platform/report monitor backup tests/fuzz"
  "core|common platform core tests/support"
  "desk|common platform core desk tests/support"
  "registers|common platform core registers tests/support"
  "finance|common platform core finance tests/support"
  "reports|common platform core reports tests/support"
  "monitor|common platform/db platform/widgets monitor tests/support"
  "backup|common platform/fbsvc platform/widgets backup tests/support")
set(projectDirs common platform schema tests core desk registers finance reports monitor backup)
set(errors "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 dir)
  list(GET parts 1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(f ${files})
    file(RELATIVE_PATH rel "${ROOT}" "${f}")
    # Os testes de uma pasta podem usar o apoio de testes do núcleo.
    set(extra "")
    # O main do programa principal junta todas as bibliotecas de janelas.
    if(rel STREQUAL "core/main.cpp")
      set(extra "desk" "registers" "finance" "reports" "schema")
    endif()
    # Os programas atualizam o banco na partida (schema/DatabaseUpgrade).
    if(rel STREQUAL "monitor/main.cpp")
      set(extra "schema")
    endif()
    if(rel MATCHES "/tests/")
      set(extra "core/tests" "tests/support" "schema")
    endif()
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      string(REGEX MATCH "^[^/]+" top "${inc}")
      list(FIND projectDirs "${top}" isProject)
      if(isProject EQUAL -1)
        continue()
      endif()
      set(ok FALSE)
      foreach(a ${allowed} ${extra})
        if(inc MATCHES "^${a}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND errors "${rel}: ${inc}\n")
      endif()
    endforeach()
    if(dir STREQUAL "common")
      file(STRINGS "${f}" qtlines REGEX "#[ \t]*include[ \t]*<(QtSql|QtGui|QtWidgets|QSql|QWidget|QDialog|QImage)")
      foreach(line ${qtlines})
        string(APPEND errors "${rel}: ${line} (common usa só QtCore)\n")
      endforeach()
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "Inclusões fora da regra de camadas:\n${errors}")
endif()
message(STATUS "Regra de camadas respeitada.")
