quilvex_add_test(test_schema_catalogue SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_catalogue.cpp LIBS testsupport LABELS db)
target_compile_definitions(test_schema_catalogue PRIVATE
  EXPECTED_CATALOGUE="${CMAKE_CURRENT_LIST_DIR}/expected_catalogue.txt")
quilvex_add_test(test_schema_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keys.cpp LIBS testsupport LABELS db)
quilvex_add_test(test_schema_seed SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_seed.cpp LIBS testsupport LABELS db)
target_compile_definitions(test_schema_seed PRIVATE DBTOOL="$<TARGET_FILE:dbtool>")
quilvex_add_test(test_schema_procedures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_procedures.cpp LIBS testsupport LABELS db)
target_compile_definitions(test_schema_procedures PRIVATE
  PROCEDURE_FIXTURE="${CMAKE_CURRENT_LIST_DIR}/procedure_fixture.sql")
quilvex_add_test(test_schema_upgrade SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_upgrade.cpp LIBS testsupport LABELS db)
target_compile_definitions(test_schema_upgrade PRIVATE DBTOOL="$<TARGET_FILE:dbtool>")
