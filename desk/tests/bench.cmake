# Medição de tempo das leituras do guichê sobre um banco grande. Não entra no
# ctest: rode o executável à mão (precisa de QUILVEX_TEST_CREDENTIALS).
add_executable(bench_desk_entries ${CMAKE_CURRENT_LIST_DIR}/bench_desk_entries.cpp)
target_link_libraries(bench_desk_entries PRIVATE desk coretestsupport schema)
