# Tarifa de estacionamento e geração das contas a receber mensais.
quilvex_add_test(test_fee
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fee.cpp ${CMAKE_CURRENT_LIST_DIR}/FeeCases.h
  LIBS core
  LABELS unit)
quilvex_add_test(test_fee_db
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fee_db.cpp ${CMAKE_CURRENT_LIST_DIR}/FeeCases.h
  LIBS coretestsupport
  LABELS db)
quilvex_add_test(test_receivables
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_receivables.cpp
  LIBS coretestsupport
  LABELS db)
