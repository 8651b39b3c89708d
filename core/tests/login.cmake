# Login, senha do caixa, direitos e janela principal.
quilvex_add_test(test_login
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_login.cpp ${CMAKE_CURRENT_LIST_DIR}/UsuariosFixture.h
  LIBS coretestsupport
  LABELS db gui)
quilvex_add_test(test_rights
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rights.cpp ${CMAKE_CURRENT_LIST_DIR}/UsuariosFixture.h
  LIBS coretestsupport
  LABELS db gui)
quilvex_add_test(test_principal
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_principal.cpp ${CMAKE_CURRENT_LIST_DIR}/UsuariosFixture.h
  LIBS coretestsupport
  LABELS db gui)
