# Pesquisa rápida, lista de seleção e janela de configurações.

quilvex_add_test(test_pesquisa SOURCES test_pesquisa.cpp LIBS coretestsupport LABELS db gui)
quilvex_add_test(test_seleciona SOURCES test_seleciona.cpp LIBS coretestsupport LABELS db gui)
quilvex_add_test(test_configuracoes SOURCES test_configuracoes.cpp LIBS coretestsupport LABELS db gui)
quilvex_add_test(test_menu_configuracoes SOURCES test_menu_configuracoes.cpp LIBS coretestsupport LABELS db gui)
