#!/usr/bin/env bash
# Configura e compila o projeto com todos os núcleos. Pasta: ${BUILD_DIR:-build}.
# Sem argumentos compila tudo (testes inclusive); com argumentos, só esses alvos.
# QUILVEX_SANITIZE=ON|OFF liga ou desliga os sanitizadores nessa pasta (sem a
# variável, a pasta fica como estava). JOBS: processos da compilação.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export QUILVEX_TEST_CREDENTIALS="${QUILVEX_TEST_CREDENTIALS:-${QUILVEX_CONFIG_DIR:-$HOME/.config/quilvex}/servidor.ini}"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      -DQUILVEX_TEST_CREDENTIALS="$QUILVEX_TEST_CREDENTIALS" \
      ${QUILVEX_SANITIZE:+-DQUILVEX_SANITIZE="$QUILVEX_SANITIZE"} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${targets[@]}"
