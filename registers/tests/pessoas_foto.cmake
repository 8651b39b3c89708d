# Pessoas: a foto da webcam (câmera falsa), os bytes gravados em FOTO_PESSOA.
quilvex_add_test(test_pessoa_foto SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pessoa_foto.cpp
  LIBS registertestsupport LABELS db gui)
