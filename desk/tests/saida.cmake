# Guichê: saídas de tickets pagos e liberações manuais das cancelas.
quilvex_add_test(test_desk_saida SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_desk_saida.cpp LIBS desk coretestsupport LABELS db gui)
