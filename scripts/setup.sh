#!/usr/bin/env bash
# Installs the Debian packages Orvane needs to build, run and test.
set -euo pipefail
packages=(cmake ninja-build g++ clang-format qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3 libgl-dev libbenchmark-dev python3 fonts-noto-color-emoji fonts-symbola poppler-utils desktop-file-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
