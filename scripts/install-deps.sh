#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent and non-interactive; must run as root (or through sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase
  qt6-multimedia-dev qt6-serialport-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxlsxwriter-dev libminizip-dev zlib1g-dev
  poppler-utils fonts-liberation qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  firebird3.0-server firebird3.0-utils firebird-dev
  libssl-dev
  cups-client
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo -E); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: todos os pacotes já estão instalados."
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
echo "install-deps: pacotes instalados: ${missing[*]}"
