#!/usr/bin/env bash
# Installs everything ZuvaTable needs to build, run and test. Safe to run again: it only installs what is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

apt_packages=(
  build-essential cmake ninja-build pkg-config git
  libicu-dev nlohmann-json3-dev libfmt-dev libsqlite3-dev sqlite3 libssl-dev
  libcurl4-openssl-dev libexpat1-dev libsecret-1-dev libcpp-httplib-dev libsystemd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtesseract-dev tesseract-ocr-eng tesseract-ocr-tur
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libx11-dev libxtst-dev
  dbus dbus-bin gnome-keyring libsecret-tools xvfb xauth xdotool trayer time
  imagemagick fonts-dejavu-core
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n fonts-noto-core fonts-noto-cjk fonts-noto-mono
  chromium ccache
  unzip zip locales time python3
  clang libclang-rt-14-dev clang-format
  desktop-file-utils
)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from elsewhere on the machine; take Debian's only when there is no npm at all.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then echo "bootstrap: run as root to install: ${missing[*]}" >&2; exit 1; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -q
  apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# Locales the tests switch to (comma decimal separator, Turkish casing).
need_locales=()
for l in de_DE tr_TR; do locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$" || need_locales+=("$l"); done
if ((${#need_locales[@]})) && [ "$(id -u)" -eq 0 ]; then
  for l in "${need_locales[@]}"; do
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "$l.UTF-8 UTF-8" >> /etc/locale.gen
  done
  locale-gen >/dev/null
fi

# DuckDB's C library for the Parquet stand-in, pinned.
duckdb_version="1.5.6-r.1"
npm_dir="$here/third_party/npm"
if [ ! -f "$npm_dir/node_modules/@duckdb/node-bindings-linux-x64/package.json" ] ||
   ! grep -q "\"version\": \"$duckdb_version\"" "$npm_dir/node_modules/@duckdb/node-bindings-linux-x64/package.json"; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --no-audit --no-fund --silent --prefix . "@duckdb/node-bindings-linux-x64@$duckdb_version" >/dev/null)
fi
