quilvex_add_test(test_relatorios_modelos
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_relatorios_modelos.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.h ${CMAKE_CURRENT_LIST_DIR}/ReportTestSupport.h
  LIBS reports coretestsupport LABELS db gui)
target_compile_definitions(test_relatorios_modelos PRIVATE
  QUILVEX_REPORT_TEMPLATES="${PROJECT_SOURCE_DIR}/reports/templates")
