# Convênios, produtos (com a janela de movimentos de estoque) e serviços.
quilvex_add_test(test_cadastros_produtos SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cadastros_produtos.cpp
  LIBS registertestsupport LABELS db gui)
