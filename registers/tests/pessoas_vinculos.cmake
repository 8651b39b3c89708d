# Pessoas: os diálogos dos veículos e dos serviços e a gravação das listas.
quilvex_add_test(test_pessoa_vinculos SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pessoa_vinculos.cpp
  LIBS registertestsupport LABELS db gui)
