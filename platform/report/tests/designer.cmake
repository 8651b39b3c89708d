quilvex_add_test(test_report_designer SOURCES test_report_designer.cpp
                 LIBS platform_report testsupport LABELS gui)
target_compile_definitions(test_report_designer PRIVATE
  QUILVEX_TEMPLATES_DIR="${PROJECT_SOURCE_DIR}/reports/templates")
