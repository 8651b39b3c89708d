# Usuários, grupos de usuários e a grade de direitos.
quilvex_add_test(test_cadastros_usuarios SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cadastros_usuarios.cpp
  LIBS registertestsupport LABELS db gui)
