#!/usr/bin/env bash
# Garante que o servidor Firebird 3 local está no ar e que o usuário de banco
# da aplicação existe. A senha desse usuário é gerada uma única vez e guardada
# fora do repositório, num arquivo legível só pelo dono:
#   ${QUILVEX_CONFIG_DIR:-$HOME/.config/quilvex}/servidor.ini
# Deve rodar como root (lê a senha do SYSDBA mantida pelo Debian).
set -euo pipefail

CONFIG_DIR="${QUILVEX_CONFIG_DIR:-$HOME/.config/quilvex}"
CRED_FILE="$CONFIG_DIR/servidor.ini"
APP_USER="${QUILVEX_DB_USER:-QUILVEX}"
SYSDBA_FILE=/etc/firebird/3.0/SYSDBA.password
TEST_DIR="${QUILVEX_TEST_DBDIR:-/tmp/quilvex-testes}"

server_up() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if ! server_up; then
  /etc/init.d/firebird3.0 start >/dev/null
  for _ in $(seq 1 50); do server_up && break; sleep 0.2; done
fi
server_up || { echo "setup-server: o servidor Firebird não respondeu na porta 3050." >&2; exit 1; }

[ -r "$SYSDBA_FILE" ] || { echo "setup-server: $SYSDBA_FILE não encontrado (firebird3.0-server instalado?)." >&2; exit 1; }
# shellcheck disable=SC1090
. "$SYSDBA_FILE"
export ISC_USER ISC_PASSWORD

mkdir -p "$CONFIG_DIR"
chmod 700 "$CONFIG_DIR"
if [ ! -s "$CRED_FILE" ]; then
  pass=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  umask 077
  printf '[FIREBIRD]\nusuario=%s\nsenha=%s\n' "$APP_USER" "$pass" > "$CRED_FILE"
fi
chmod 600 "$CRED_FILE"
APP_PASS=$(sed -n 's/^senha=//p' "$CRED_FILE" | head -n 1)
APP_USER=$(sed -n 's/^usuario=//p' "$CRED_FILE" | head -n 1)

# O usuário é criado pelo próprio servidor (plugin Srp), a partir de um banco
# de trabalho temporário do SYSDBA.
work=$(mktemp -d)
chmod 777 "$work"
sql="$work/usuario.sql"
umask 077
cat > "$sql" <<SQL
CREATE DATABASE 'localhost:$work/admin.fdb';
CREATE OR ALTER USER $APP_USER PASSWORD '${APP_PASS//\'/\'\'}' USING PLUGIN Srp;
GRANT CREATE DATABASE TO USER $APP_USER;
COMMIT;
DROP DATABASE;
SQL
if ! out=$(isql-fb -q -i "$sql" 2>&1); then
  echo "setup-server: falha ao criar o usuário $APP_USER: $out" >&2
  rm -rf "$work"; exit 1
fi
rm -rf "$work"

mkdir -p "$TEST_DIR"
chmod 1777 "$TEST_DIR"
echo "setup-server: servidor no ar; usuário $APP_USER pronto (credenciais em $CRED_FILE)."
