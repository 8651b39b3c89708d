# Tarifas: faixas de preço, gerador de faixas e tipos de veículo.
quilvex_add_test(test_cadastros_tarifas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cadastros_tarifas.cpp
  LIBS registertestsupport LABELS db gui)
