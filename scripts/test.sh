#!/usr/bin/env bash
# Comando de testes: instala o que falta, sobe o servidor Firebird local,
# compila e roda todas as suítes pelo ctest (cada uma no seu banco novo).
# --sanitize: compila com AddressSanitizer e UndefinedBehaviorSanitizer numa
# pasta própria (${BUILD_DIR:-build-asan}) e roda as suítes ali; qualquer
# erro de memória, vazamento nosso ou comportamento indefinido reprova a suíte.
# Os demais argumentos vão para o ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ "${1:-}" == --sanitize ]]; then
  shift
  BUILD_DIR="${BUILD_DIR:-$ROOT/build-asan}"
  export QUILVEX_SANITIZE=ON
fi
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/setup-server.sh"
bash "$ROOT/scripts/build.sh"

cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}" "$@"
