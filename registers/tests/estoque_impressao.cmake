# Impressão dos movimentos de estoque com o modelo padrão.
quilvex_add_test(test_estoque_impressao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_estoque_impressao.cpp
  LIBS registers coretestsupport LABELS db gui)
target_compile_definitions(test_estoque_impressao PRIVATE
  QUILVEX_REPORT_TEMPLATES="${PROJECT_SOURCE_DIR}/reports/templates")
