# Suítes da biblioteca common (rotinas, extenso, INI, dinheiro, Data.ini).
foreach(suite biblioteca extenso inifile money dataini)
  quilvex_add_test(test_${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_${suite}.cpp
    LIBS common
    LABELS unit)
endforeach()
