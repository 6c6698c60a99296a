#!/usr/bin/env bash
# Peak resident memory of every command that reads pipeline text, on large
# texts of sixteen shapes, against build's peak on the same text.
#
#   bench/memory-runs.sh [MEGABYTES] [TOOL]
#
# Writes each shape's text (about MEGABYTES, default 10) as a file and runs
# each command on it as @PATH under /usr/bin/time -v, within an address
# space cap (VGP_MEMORY_CAP_GB, default 8), one run at a time; a run that
# reaches the cap ends with "error: out of memory" and shows as "cap". diff
# runs with the text on each side, against `cse`; explain of a text that is
# not one named pipeline measures its refusal; explain runs in both forms,
# text and JSON. Prints a Markdown table: the
# peak of each run in MB, and the largest ratio of a command's peak to
# build's, against the target of 2.5. VGP_MEMORY_SHAPES (a regular
# expression) runs only the shapes it matches. TOOL defaults to the Release build's
# tool (scripts/check-build.sh release).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${1:-10}
tool=${2:-$root/build/release/tools/vorn-gpu-pipelines/vorn-gpu-pipelines}
cap_gb=${VGP_MEMORY_CAP_GB:-8}
[ -x "$tool" ] || { echo "memory-runs: no tool at $tool" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "memory-runs: /usr/bin/time is missing" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shapes: a name, and how the text is made (python3 writes it to $out,
# `size` bytes or a little less).
shapes=(
  "xevm-names|repeat('gpu-lower-to-xevm-pipeline,')"
  "nvvm-names|repeat('gpu-lower-to-nvvm-pipeline,')"
  "rocdl-with-chip|repeat('gpu-lower-to-rocdl-pipeline{chip=gfx942},')"
  "xevm-lane|repeat('gpu-lower-to-xevm-pipeline{xegpu-op-level=lane},')"
  "cse|repeat('cse,')"
  "nested-cse|repeat('gpu.module(cse),')"
  "two-levels|repeat('gpu.module(func.func(cse)),')"
  "pass-with-fields|repeat('gpu-nvvm-attach-target{target-chip=sm_90 optimization-level=3},')"
  "pipeline-nested|repeat('cse,gpu.module(gpu-lower-to-nvvm-pipeline),')"
  "printed-xevm|repeat(printed('build'))"
  "canonical-xevm|repeat(printed('print') + ',')"
  "comments|repeat('cse, # one comment on each line\\n')"
  "white-space|repeat('cse ,\\n\\t  ')"
  "list-option|one('gpu-lower-to-xevm-pipeline{math-extend-extra-types=', 'e%02d,', '}')"
  "string-option|one('gpu-lower-to-nvvm-pipeline{cubin-chip=', 'x', '}')"
  "list-occurrences|one('gpu-lower-to-xevm-pipeline{', 'math-extend-extra-types=e%02d ', '}')"
)

make_text() { # SHAPE-EXPRESSION OUT
  python3 - "$1" "$2" "$((megabytes * 1000000))" "$tool" <<'EOF'
import subprocess, sys
expression, out, size, tool = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
def repeat(unit):
    return unit * max(1, size // len(unit))
def one(head, unit, tail):
    count = max(1, (size - len(head) - len(tail)) // len(unit % 0 if '%' in unit else unit))
    body = "".join(unit % (i % 100) for i in range(count)) if '%' in unit else unit * count
    return head + body.rstrip(",") + tail
def run(*arguments):
    return subprocess.run([tool, *arguments], check=True, capture_output=True, text=True).stdout
def printed(command):
    text = run("build", "-q", "gpu-lower-to-xevm-pipeline")
    if command == "build":
        # The lines inside the root's own form, each ending in a comma.
        return "".join(text.splitlines(keepends=True)[1:-1])
    # The canonical form of those passes, without the root's own form.
    return run("print", "-q", text).strip()[len("builtin.module("):-1]
with open(out, "w") as f:
    f.write(eval(expression))
EOF
}

# Peak resident memory of one run in MB, or "cap" when it ran out of memory.
peak() { # ARGUMENTS...
  (ulimit -v $((cap_gb * 1024 * 1024)) && exec /usr/bin/time -v "$tool" "$@") \
    >/dev/null 2>"$work/err"
  if grep -q '^error: out of memory' "$work/err"; then
    echo cap
    return
  fi
  local kb
  kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/err")
  echo $((kb / 1024))
}

ratio() { # PEAK BUILD
  if [ "$1" = cap ]; then echo inf; else python3 -c "print(f'{$1 / $2:.2f}')"; fi
}

echo "Peak resident memory (MB) at $megabytes MB of text, under a $cap_gb GB cap; target: every command within 2.5x build"
echo
echo "| shape | build | build json | print | fingerprint | diff text,cse | diff cse,text | explain | explain json | worst ratio | result |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for entry in "${shapes[@]}"; do
  name=${entry%%|*}
  # VGP_MEMORY_SHAPES, a regular expression, picks some shapes.
  [[ $name =~ ${VGP_MEMORY_SHAPES:-.} ]] || continue
  make_text "${entry#*|}" "$work/$name.txt" || { echo "memory-runs: cannot make $name" >&2; exit 2; }
  text=@$work/$name.txt
  case $name in
    list-option | list-occurrences) option=math-extend-extra-types ;;
    string-option) option=cubin-chip ;;
    *) option=zebin-chip ;;
  esac
  build=$(peak build -q "$text")
  runs=("$(peak build -q --format=json "$text")" "$(peak print -q "$text")"
    "$(peak fingerprint -q "$text")" "$(peak diff -q "$text" cse)" "$(peak diff -q cse "$text")"
    "$(peak explain -q "$text" "$option")" "$(peak explain -q --format=json "$text" "$option")")
  worst=0
  for run in "${runs[@]}"; do
    r=$(ratio "$run" "$build")
    worst=$(python3 -c "print(max(float('$worst'), float('$r')))")
  done
  result=$(python3 -c "print('ok' if float('$worst') <= 2.5 else 'MISSED')")
  echo "| $name | $build | ${runs[0]} | ${runs[1]} | ${runs[2]} | ${runs[3]} | ${runs[4]} | ${runs[5]} | ${runs[6]} | $worst | $result |"
done
