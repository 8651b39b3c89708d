#!/usr/bin/env bash
# Cria (uma vez) o banco de demonstração em ${QUILVEX_DEMO_DIR:-/var/lib/quilvex/demo}.
# A senha do administrador de demonstração é gerada aqui, mostrada uma única
# vez e guardada em ${QUILVEX_CONFIG_DIR:-$HOME/.config/quilvex}/demo-admin.txt
# (legível só pelo dono).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
CONFIG_DIR="${QUILVEX_CONFIG_DIR:-$HOME/.config/quilvex}"
DEMO_DIR="${QUILVEX_DEMO_DIR:-/var/lib/quilvex/demo}"
CRED_FILE="$CONFIG_DIR/servidor.ini"
ADMIN_FILE="$CONFIG_DIR/demo-admin.txt"

mkdir -p "$DEMO_DIR"
chown firebird:firebird "$DEMO_DIR" 2>/dev/null || chmod 777 "$DEMO_DIR"

if [ -e "$DEMO_DIR/BDDADOS.FDB" ]; then
  echo "demo-db: banco de demonstração já existe em $DEMO_DIR/BDDADOS.FDB"
else
  umask 077
  pass=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12)
  printf 'usuario=Administrador\nsenha=%s\n' "$pass" > "$ADMIN_FILE"
  chmod 600 "$ADMIN_FILE"
  printf '%s\n' "$pass" | "$BUILD_DIR/schema/dbtool" create --credentials "$CRED_FILE" \
      --folder "$DEMO_DIR" --admin-name Administrador --admin-password-file -
  echo "demo-db: banco criado em $DEMO_DIR/BDDADOS.FDB"
  # Só o banco de demonstração recebe um estacionamento de exemplo.
  ISC_USER="$(sed -n 's/^usuario=//p' "$CRED_FILE" | head -1)" \
  ISC_PASSWORD="$(sed -n 's/^senha=//p' "$CRED_FILE" | head -1)" \
    isql-fb -q -b -ch UTF8 -i "$ROOT/scripts/demo/demo-data.sql" "localhost:$DEMO_DIR/BDDADOS.FDB"
  echo "demo-db: dados de exemplo carregados (tarifa, pessoas, equipamentos, três dias de movimento)."
  echo "demo-db: login de demonstração: Administrador / $pass   (guardado em $ADMIN_FILE)"
fi

# Modelos de relatório padrão numa pasta da instalação de demonstração, e o
# banco apontando para ela (CONFIGURACAO.CAMINHO_RELATORIO). Um modelo que já
# está lá (talvez editado pelo usuário) fica como está.
REPORTS_DIR="${QUILVEX_REPORTS_DIR:-$DEMO_DIR/relatorios}"
mkdir -p "$REPORTS_DIR"
copied=0
for f in "$ROOT"/reports/templates/*.fr3; do
  [ -e "$f" ] || continue
  dest="$REPORTS_DIR/$(basename "$f")"
  if [ ! -e "$dest" ]; then
    install -m 664 "$f" "$dest"
    copied=$((copied + 1))
  fi
done
"$BUILD_DIR/schema/dbtool" report-folder --credentials "$CRED_FILE" --database "$DEMO_DIR/BDDADOS.FDB" \
    --reports "$REPORTS_DIR"
echo "demo-db: modelos de relatório em $REPORTS_DIR ($copied copiado(s) agora)."

PROGRAM_DIR="$BUILD_DIR/core"

# Etiqueta.ini da estação com o desenho padrão da etiqueta do ticket (o do
# PPLA; a tela de configurações troca pelo da linguagem escolhida ao gravar a
# impressora de etiquetas).
if [ -d "$PROGRAM_DIR" ] && [ ! -e "$PROGRAM_DIR/Etiqueta.ini" ]; then
  cp "$ROOT/core/print/etiqueta/ppla.ini" "$PROGRAM_DIR/Etiqueta.ini"
  echo "demo-db: $PROGRAM_DIR/Etiqueta.ini gravado com o desenho padrão da etiqueta."
fi

# Data.ini do programa principal (pasta do executável) apontando para o banco
# de demonstração, com o usuário de banco da aplicação.
if [ -d "$PROGRAM_DIR" ] && [ ! -e "$PROGRAM_DIR/Data.ini" ]; then
  "$BUILD_DIR/schema/dbtool" data-ini --credentials "$CRED_FILE" --folder "$DEMO_DIR" \
      --output "$PROGRAM_DIR/Data.ini"
  echo "demo-db: $PROGRAM_DIR/Data.ini gravado para o banco de demonstração."
fi

# O Monitor e o Backup leem os arquivos da sua própria pasta: o Data.ini do
# Monitor aponta para o mesmo banco; o Config.ini do Backup aponta para o banco
# de demonstração, com as cópias numa pasta da demonstração e a senha do
# administrador do servidor (SYSDBA, a do Debian) embaralhada.
MONITOR_DIR="$BUILD_DIR/monitor"
if [ -d "$MONITOR_DIR" ] && [ ! -e "$MONITOR_DIR/Data.ini" ]; then
  "$BUILD_DIR/schema/dbtool" data-ini --credentials "$CRED_FILE" --folder "$DEMO_DIR" \
      --output "$MONITOR_DIR/Data.ini"
  echo "demo-db: $MONITOR_DIR/Data.ini gravado para o banco de demonstração."
fi
BACKUP_PROGRAM_DIR="$BUILD_DIR/backup"
SYSDBA_FILE=/etc/firebird/3.0/SYSDBA.password
if [ -d "$BACKUP_PROGRAM_DIR" ] && [ ! -e "$BACKUP_PROGRAM_DIR/Config.ini" ] && [ -r "$SYSDBA_FILE" ]; then
  BACKUP_DEST="$DEMO_DIR/backups"
  mkdir -p "$BACKUP_DEST"
  chown firebird:firebird "$BACKUP_DEST" 2>/dev/null || chmod 777 "$BACKUP_DEST"
  sysdba_pass="$(sed -n 's/^ISC_PASSWORD=//p' "$SYSDBA_FILE" | head -1 | tr -d "\"'")"
  senha="$(printf '%s\n' "$sysdba_pass" | "$BUILD_DIR/schema/dbtool" scramble)"
  (
    umask 077
    printf '[BACKUP_BANCO]\nservidor=%s\nbackup=%s\nautomatico=N\napaga_bkp=N\ndias_apaga_bkp=7\nsenha=%s\n' \
        "$DEMO_DIR/BDDADOS.FDB" "$BACKUP_DEST" "$senha" > "$BACKUP_PROGRAM_DIR/Config.ini"
  )
  echo "demo-db: $BACKUP_PROGRAM_DIR/Config.ini gravado (cópias em $BACKUP_DEST)."
fi
