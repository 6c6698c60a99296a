#!/usr/bin/env bash
# Builds the Rust client with rustc alone (no crates, no cargo) against the C
# interface's library in LIBDIR, and runs it against the tool TOOL.
#
#   run-rust-client.sh RUSTC LIBDIR TOOL
set -euo pipefail
rustc=$1
libdir=$2
tool=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$rustc" --edition 2021 -O "$(dirname "$0")/rust_client.rs" -L "$libdir" \
  -l vorn-gpu-pipelines-c -C link-args=-Wl,-rpath,"$libdir" -o "$scratch/rust-client"
"$scratch/rust-client" "$tool"
