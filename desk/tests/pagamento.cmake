# Guichê: pagamento de tickets (convênios, descontos, caixa, comprovante).
quilvex_add_test(test_desk_pagamento SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_desk_pagamento.cpp LIBS desk coretestsupport LABELS db gui)
