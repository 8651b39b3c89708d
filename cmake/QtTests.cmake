# quilvex_add_test(<nome> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# Um executável Qt Test por suíte, registrado no ctest com ambiente fixo:
# janelas offscreen, locale C (nada pode depender do locale da máquina) e o
# arquivo de credenciais do servidor Firebird de teste.
set(QUILVEX_TEST_CREDENTIALS "$ENV{QUILVEX_TEST_CREDENTIALS}" CACHE FILEPATH
    "Arquivo com usuário e senha do servidor Firebird usado pelos testes")
if(NOT QUILVEX_TEST_CREDENTIALS)
  set(QUILVEX_TEST_CREDENTIALS "$ENV{HOME}/.config/quilvex/servidor.ini")
endif()
set(QUILVEX_TEST_DBDIR "/tmp/quilvex-testes" CACHE PATH
    "Pasta (gravável pelo usuário firebird) onde as suítes criam seus bancos")

function(quilvex_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C;QUILVEX_TEST_CREDENTIALS=${QUILVEX_TEST_CREDENTIALS};QUILVEX_TEST_DBDIR=${QUILVEX_TEST_DBDIR};QUILVEX_DBTOOL=$<TARGET_FILE:dbtool>")
endfunction()
