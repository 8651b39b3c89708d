quilvex_add_test(test_relat_procedures
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_relat_procedures.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportSeed.h
  LIBS reports coretestsupport LABELS db)
