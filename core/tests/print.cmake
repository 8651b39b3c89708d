# Documentos do balcão (cupons e etiqueta do ticket), Etiqueta.ini e o editor
# do desenho da etiqueta.
quilvex_add_test(test_documents
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_documents.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintFixture.h
  LIBS coretestsupport
  LABELS db)
quilvex_add_test(test_documents_db
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_documents_db.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintFixture.h
  LIBS coretestsupport
  LABELS db)
quilvex_add_test(test_documents_escpos
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_documents_escpos.cpp
  LIBS core
  LABELS unit)
quilvex_add_test(test_etiqueta
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_etiqueta.cpp
  LIBS coretestsupport
  LABELS unit gui)
