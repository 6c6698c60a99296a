#!/usr/bin/env bash
# Writes the seed corpus of pipeline_grammar_fuzzer: for each pipeline and
# configuration below, the pipeline text as given and the pass manager it
# builds as `build` prints it, plus hand-written forms of the grammar
# (comments, trailing commas, errors on a later line among them).
#
#   fuzz/make-grammar-corpus.sh PATH/TO/vorn-gpu-pipelines
set -euo pipefail
tool=$1
out=$(cd "$(dirname "$0")" && pwd)/corpus/pipeline_grammar_fuzzer
mkdir -p "$out"

configurations=(
  "nvvm-defaults|gpu-lower-to-nvvm-pipeline"
  "nvvm-chip|gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}"
  "nvvm-bare|gpu-lower-to-nvvm-pipeline{kernel-bare-ptr-calling-convention host-bare-ptr-calling-convention}"
  "nvvm-index|gpu-lower-to-nvvm-pipeline{index-bitwidth=32 allow-pattern-rollback=false}"
  "nvvm-ptxas|gpu-lower-to-nvvm-pipeline{ptxas-cmd-options={-v --maxrregcount=64} cubin-format=isa}"
  "rocdl-defaults|gpu-lower-to-rocdl-pipeline"
  "rocdl-chip|gpu-lower-to-rocdl-pipeline{chip=gfx942 wave64=false}"
  "rocdl-options|gpu-lower-to-rocdl-pipeline{rocdl-cmd-options={-O3 -x} abi=500 binary-format=isa}"
  "xevm-workgroup|gpu-lower-to-xevm-pipeline"
  "xevm-subgroup|gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}"
  "xevm-lane|gpu-lower-to-xevm-pipeline{xegpu-op-level=lane use-64bit-index=false}"
  "xevm-lists|gpu-lower-to-xevm-pipeline{unsupported-source-types={bf16,{f 8}} math-extend-extra-types=}"
  "xevm-target|gpu-lower-to-xevm-pipeline{zebin-chip=pvc igc-cmd-options={-ze-opt-large-register-file}}"
)

for entry in "${configurations[@]}"; do
  name=${entry%%|*}
  text=${entry#*|}
  printf '%s' "$text" >"$out/$name"
  "$tool" build "$text" >"$out/$name-built"
done

printf '%s' 'cse,gpu.module(canonicalizer,func.func(cse)),lower-affine' >"$out/nested"
printf '%s' 'builtin.module( cse ,	convert-index-to-quor{index-type-bitwidth=32} )' >"$out/anchored"
printf '%s' 'cse,gpu-lower-to-rocdl-pipeline{chip=gfx90a},gpu.module(arith-expand-ops{flag1})' \
  >"$out/pipeline-inside"
printf '%s' 'gpu.module(cse)' >"$out/wrong-anchor"
printf '%s' 'cse,,canonicalizer' >"$out/empty-element"
printf '%s' 'cse,gpu.module(cse' >"$out/unclosed"
printf '%s' 'math-extend-to-supported-types{extra-types={{x y},z} target-type=f64}' >"$out/pass-list"
printf '%s' 'gpu-module-to-binary{downstream-compiler-options={-a {b} c} output-format=isa}' \
  >"$out/pass-group"
printf '%s\n' '# a note' 'cse, # after an element' 'gpu.module( # ) ( , {' '  canonicalizer,' '),' \
  >"$out/commented"
printf '%s' 'cse,gpu.module(cse,func.func(lower-affine,),),' >"$out/trailing-commas"
printf '%s\n' 'builtin.module(cse),' '# the root form, with a comma after it' \
  >"$out/anchored-trailing-comma"
printf '%s' "gpu-module-to-binary{leading-string='#x' trailing-string={a # b}} # not option text" \
  >"$out/hash-in-option-text"
printf '%s\n' 'cse,' '  csee,' >"$out/unknown-on-second-line"
printf '%s\n' 'gpu-lower-to-nvvm-pipeline{' '  cubin-chip=sm_90' '  opt-level=abc' '}' \
  >"$out/bad-option-on-third-line"
# At the nesting limit: inside the root's own form, and a first element named
# like the root with a pipeline that nests one level more at the bottom.
nested() { printf "$1"; printf 'a(%.0s' $(seq "$2"); printf '%s' "$3"; printf ')%.0s' $(seq "$2"); printf "$4"; }
nested 'builtin.module(' 200 'cse' ')' >"$out/nesting-limit-anchored"
nested 'builtin.module(' 198 'gpu-lower-to-nvvm-pipeline' '),cse' >"$out/nesting-limit-through-a-pipeline"
