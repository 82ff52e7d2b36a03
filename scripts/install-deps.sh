#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that feedbib needs to
# build, test, package and benchmark. Does nothing when all of them are
# present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libxml2-dev libcurl4-openssl-dev liburiparser-dev libgumbo-dev libutf8proc-dev zlib1g-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libtext-bibtex-perl libbtparse-dev
  libbenchmark-dev libxml2-utils time openssl
  scdoc gzip dpkg-dev file lintian man-db zsh
  texlive-latex-base texlive-latex-recommended texlive-bibtex-extra texlive-luatex biber
  libsqlite3-dev nlohmann-json3-dev libicu-dev libacl1-dev
  pandoc bibutils jq tmux python3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
