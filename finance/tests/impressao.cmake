# Impressão das contas com os modelos padrão.
quilvex_add_test(test_contas_impressao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_contas_impressao.cpp
  LIBS finance coretestsupport LABELS db gui)
target_compile_definitions(test_contas_impressao PRIVATE
  QUILVEX_REPORT_TEMPLATES="${PROJECT_SOURCE_DIR}/reports/templates")
