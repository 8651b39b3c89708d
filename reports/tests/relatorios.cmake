quilvex_add_test(test_relatorios
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_relatorios.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.h ${CMAKE_CURRENT_LIST_DIR}/ReportTestSupport.h
  LIBS reports coretestsupport LABELS db gui)
