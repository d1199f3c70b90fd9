#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing.
# Both README commands and CI call this; keep the list here only. firebird3.0-server is there for
# the tests that start a private server of their own (tests/support/testfirebirdserver.h).
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config ninja-build ccache
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6opengl6-dev qt6-translations-l10n
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  libxlsxwriter-dev zlib1g-dev libzint-dev libgif-dev libpoppler-qt6-dev libzstd-dev
  libgtest-dev libgmock-dev
  fonts-nanum xvfb xauth poppler-utils openssl
  python3-openpyxl libzbar-dev systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
