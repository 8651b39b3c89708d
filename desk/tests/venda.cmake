# Guichê: venda de produtos e baixa de mensalidades.
quilvex_add_test(test_desk_venda SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_desk_venda.cpp LIBS desk coretestsupport LABELS db gui)
