# Saída dos relatórios: pintor, exportações PDF/XLSX/DOCX, arquivo de
# relatório preparado e a janela de visualização.
quilvex_add_test(test_report_output
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_output.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OutputFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/OutputTestUtil.h
  LIBS platform_report PkgConfig::MINIZIP
  LABELS unit gui)
quilvex_add_test(test_report_preview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_preview.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OutputFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/OutputTestUtil.h
  LIBS platform_report PkgConfig::MINIZIP
  LABELS unit gui)
