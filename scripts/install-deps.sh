#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: only what is missing is installed; nothing is downloaded from anywhere else.
# With the argument "fuzz" it also installs clang and its libFuzzer runtime, which only `make fuzz` needs.
set -euo pipefail

PACKAGES=(
    g++ cmake make pkg-config lld
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlcipher-dev sqlcipher
    libcurl4-openssl-dev
    libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev
    libbenchmark-dev
    xvfb xauth openbox
    clang-format python3
    fonts-dejavu-core fonts-urw-base35
)
if [ "${1:-}" = "fuzz" ]; then
    PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
