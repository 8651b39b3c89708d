# Suítes da camada de impressão: cupons ESC/POS, etiquetas e portas.
foreach(suite escpos labels ports)
  quilvex_add_test(test_print_${suite}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_print_${suite}.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PrintTestUtil.h
    LIBS platform_print
    LABELS unit)
endforeach()
