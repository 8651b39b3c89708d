# Pessoas: campos, documentos exigidos, crachá e os veículos e serviços da pessoa.
quilvex_add_test(test_cadastros_pessoas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cadastros_pessoas.cpp
  LIBS registertestsupport LABELS db gui)
