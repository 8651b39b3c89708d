# quilvex_add_test(<nome> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# Um executável Qt Test por suíte, registrado no ctest com ambiente fixo:
# janelas offscreen, locale C (nada pode depender do locale da máquina) e o
# arquivo de credenciais do servidor Firebird de teste. Na compilação com
# sanitizadores (QUILVEX_SANITIZE) cada suíte recebe também as opções deles,
# com as supressões de scripts/sanitizers, e o triplo do tempo.
set(QUILVEX_TEST_CREDENTIALS "$ENV{QUILVEX_TEST_CREDENTIALS}" CACHE FILEPATH
    "Arquivo com usuário e senha do servidor Firebird usado pelos testes")
if(NOT QUILVEX_TEST_CREDENTIALS)
  set(QUILVEX_TEST_CREDENTIALS "$ENV{HOME}/.config/quilvex/servidor.ini")
endif()
set(QUILVEX_TEST_DBDIR "/tmp/quilvex-testes" CACHE PATH
    "Pasta (gravável pelo usuário firebird) onde as suítes criam seus bancos")

set(_supp "${CMAKE_SOURCE_DIR}/scripts/sanitizers")
set(_ubsan "print_stacktrace=1:halt_on_error=1")
if(EXISTS "${_supp}/ubsan.supp")
  string(APPEND _ubsan ":suppressions=${_supp}/ubsan.supp")
endif()
# intercept_tls_get_addr=0: com a glibc do Debian 12 o LeakSanitizer do GCC 12
# anota blocos de TLS dinâmico com endereços inválidos e cai ("Tracer caught
# signal 11") ao varrê-los no fim de uma suíte que teve uma thread a mais.
set(QUILVEX_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=${_ubsan}"
    "LSAN_OPTIONS=suppressions=${_supp}/lsan.supp:print_suppressions=0")

function(quilvex_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C;QUILVEX_TEST_CREDENTIALS=${QUILVEX_TEST_CREDENTIALS};QUILVEX_TEST_DBDIR=${QUILVEX_TEST_DBDIR};QUILVEX_DBTOOL=$<TARGET_FILE:dbtool>")
  if(QUILVEX_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
    list(APPEND env ${QUILVEX_SANITIZER_ENV})
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "${env}")
endfunction()
