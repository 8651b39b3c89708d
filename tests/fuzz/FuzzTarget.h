#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Alvo de fuzzing: a mesma função serve ao libFuzzer (clang, QUILVEX_FUZZ=ON)
// e ao executor próprio (FuzzDriver.cpp), que roda o corpus fixo e um número
// limitado de mutações determinísticas.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Uma propriedade que não vale é uma falha, como um crash: aborta com o motivo
// (o libFuzzer grava a entrada que a provocou).
#define FUZZ_CHECK(cond)                                                               \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "propriedade violada: %s (%s:%d)\n", #cond, __FILE__, \
                         __LINE__);                                                    \
            std::abort();                                                              \
        }                                                                              \
    } while (false)
