#!/usr/bin/env bash
# Installs the Debian packages a step needs, skipping those already present:
#
#   install-deps.sh run    what building and running the tool needs (the
#                          README's first command, scripts/run.sh): a C++
#                          compiler, CMake, Ninja, CLI11, nlohmann/json and
#                          OpenSSL's libcrypto;
#   install-deps.sh        (or `test`) that and what the tests, the checks of
#                          scripts/ and the benchmarks need besides.
set -euo pipefail

run_packages=(
  cmake ninja-build g++ libcli11-dev nlohmann-json3-dev libssl-dev
)
test_packages=(
  clang lld libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  pkg-config python3 clang-tidy jq
  pybind11-dev python3-dev python3-pytest python3-mypy
  python3-jsonschema python3-hypothesis graphviz abigail-tools python3-venv
  python3-setuptools python3-wheel python3-pip bash-completion groff zsh
  rustc
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
