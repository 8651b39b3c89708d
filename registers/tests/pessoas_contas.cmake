# Pessoas: "Ver Contas" abre as contas a receber da pessoa à parte.
quilvex_add_test(test_pessoas_contas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pessoas_contas.cpp
  LIBS registertestsupport LABELS db gui)
