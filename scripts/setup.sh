#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: does nothing but a dpkg query when everything is present.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config git
      libsdl2-dev libsdl2-mixer-dev librecast-dev libbox2d-dev libimgui-dev
      nlohmann-json3-dev libglm-dev libstb-dev libfreetype-dev libsqlite3-dev
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
      xvfb xauth fonts-dejavu-core imagemagick python3)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
