# Guichê: entradas de veículos.
quilvex_add_test(test_desk_entries SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_desk_entries.cpp LIBS desk coretestsupport LABELS db gui)
# Guichê: caixa (sessão, lançamentos, impressão do movimento).
quilvex_add_test(test_desk_cash SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_desk_cash.cpp LIBS desk coretestsupport LABELS db gui)
