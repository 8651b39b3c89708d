# Equipamentos, câmeras e as câmeras de cada equipamento.
quilvex_add_test(test_cadastros_equipamentos SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cadastros_equipamentos.cpp
  LIBS registertestsupport LABELS db gui)
