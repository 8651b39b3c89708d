#!/usr/bin/env bash
# Comando de testes: instala o que falta, sobe o servidor Firebird local,
# compila e roda todas as suítes pelo ctest (cada uma no seu banco novo).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/setup-server.sh"
bash "$ROOT/scripts/build.sh"

cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
