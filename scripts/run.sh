#!/usr/bin/env bash
# The main job: builds the tool and prints the default NVVM pipeline.
# Extra arguments replace the default command, e.g.
#   scripts/run.sh build 'gpu-lower-to-rocdl-pipeline{chip=gfx90a}' --format=json
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVGP_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vorn-gpu-pipelines >/dev/null
tool="$build/tools/vorn-gpu-pipelines/vorn-gpu-pipelines"
if [ $# -eq 0 ]; then
  set -- build gpu-lower-to-nvvm-pipeline
fi
exec "$tool" "$@"
