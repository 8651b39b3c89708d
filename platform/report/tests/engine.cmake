# Núcleo dos relatórios: formato, expressões, conferência e renderizador.
quilvex_add_test(test_report_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_engine.cpp
                 LIBS platform_report LABELS unit)

# Os modelos padrão de reports/templates contra os campos que cada janela entrega.
quilvex_add_test(test_report_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_templates.cpp
                 LIBS platform_report LABELS unit)
target_compile_definitions(test_report_templates PRIVATE
                           QUILVEX_REPORT_TEMPLATES="${PROJECT_SOURCE_DIR}/reports/templates"
                           QUILVEX_README="${PROJECT_SOURCE_DIR}/README.md")
