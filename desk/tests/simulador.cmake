# Simulador de tarifa e visualizador de fotos da câmera.
quilvex_add_test(test_simulador_fotos
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_simulador_fotos.cpp
  LIBS desk coretestsupport
  LABELS db gui)
