#!/usr/bin/env bash
# Comando de uso: instala, sobe o servidor, compila, cria o banco de
# demonstração e abre o programa principal.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/setup-server.sh"
# Só os programas e a ferramenta do banco: os testes são do comando de testes.
bash "$ROOT/scripts/build.sh" QuilvexTavolim Monitor Backup dbtool
bash "$ROOT/scripts/demo-db.sh"

PROGRAM="$BUILD_DIR/core/QuilvexTavolim"
if [ -x "$PROGRAM" ]; then
  exec "$PROGRAM"
else
  echo "run: o programa principal ainda não faz parte desta versão; banco de demonstração pronto."
fi
