#!/usr/bin/env zsh
# The generated zsh completion, run in an interactive zsh on a pseudo
# terminal: each case types a partial command line, presses Tab, and reads
# back the line as completion left it. The completion asks TOOL, first on
# PATH under its own name; {PLUGIN} in a line stands for PLUGIN, to --load.
# The shell runs in a scratch directory holding texts/nvvm.txt.
#
# usage: zsh-completion-test.zsh DIRECTORY-WITH-_vorn-gpu-pipelines TOOL PLUGIN
emulate -L zsh
zmodload zsh/zpty || exit 1
completions=${1:A}
tool=$2
plugin=${3:A}
scratch=$(mktemp -d) || exit 1
trap 'rm -rf $scratch' EXIT
mkdir -p $scratch/bin $scratch/texts
ln -s ${tool:A} $scratch/bin/vorn-gpu-pipelines
print gpu-lower-to-nvvm-pipeline >$scratch/texts/nvvm.txt

# name, line typed, line after Tab
cases=(
  CommandByPrefix 'vorn-gpu-pipelines bu' 'vorn-gpu-pipelines build '
  CommandAfterAFlag 'vorn-gpu-pipelines -q opt' 'vorn-gpu-pipelines -q options '
  FlagOfEveryCommand 'vorn-gpu-pipelines list --qu' 'vorn-gpu-pipelines list --quiet '
  FlagOfOneCommand 'vorn-gpu-pipelines fingerprint --can' 'vorn-gpu-pipelines fingerprint --canonical '
  FormatOfTheCommand 'vorn-gpu-pipelines build x --format=d' 'vorn-gpu-pipelines build x --format=dot '
  NoFormatTheCommandLacks 'vorn-gpu-pipelines list --format=d' 'vorn-gpu-pipelines list --format=d'
  FormatBeforeTheCommand 'vorn-gpu-pipelines --format=js' 'vorn-gpu-pipelines --format=json '
  ColourChoice 'vorn-gpu-pipelines --color=ne' 'vorn-gpu-pipelines --color=never '
  PipelineName 'vorn-gpu-pipelines options gpu-lower-to-r' 'vorn-gpu-pipelines options gpu-lower-to-rocdl-pipeline '
  PassName 'vorn-gpu-pipelines passes convert-index' 'vorn-gpu-pipelines passes convert-index-to-quor '
  ElementAfterAComma "vorn-gpu-pipelines build 'cse,gpu-lower-to-x" "vorn-gpu-pipelines build 'cse,gpu-lower-to-xevm-pipeline' "
  OptionInsideBraces "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-c" "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip="
  FieldOfAPass "vorn-gpu-pipelines build 'convert-index-to-quor{index" "vorn-gpu-pipelines build 'convert-index-to-quor{index-type-bitwidth="
  ExplainOption 'vorn-gpu-pipelines explain gpu-lower-to-xevm-pipeline xegpu-op' 'vorn-gpu-pipelines explain gpu-lower-to-xevm-pipeline xegpu-op-level '
  HelpTopic 'vorn-gpu-pipelines help exit' 'vorn-gpu-pipelines help exit-status '
  PipelineOfAPlugin 'vorn-gpu-pipelines --load {PLUGIN} build acme-n' 'vorn-gpu-pipelines --load {PLUGIN} build acme-nvvm-pipeline '
  PassOfAPlugin "vorn-gpu-pipelines build --load={PLUGIN} 'cse,acme-f" "vorn-gpu-pipelines build --load={PLUGIN} 'cse,acme-fold' "
  ChipValue "vorn-gpu-pipelines build 'gpu-lower-to-rocdl-pipeline{chip=gfx94" "vorn-gpu-pipelines build 'gpu-lower-to-rocdl-pipeline{chip=gfx942"
  ChipFamily "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip=s" "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip=sm_"
  BoolValue "vorn-gpu-pipelines print 'gpu-lower-to-rocdl-pipeline{wave64=f" "vorn-gpu-pipelines print 'gpu-lower-to-rocdl-pipeline{wave64=false"
  DirectoryAfterAnAtSign 'vorn-gpu-pipelines build @te' 'vorn-gpu-pipelines build @texts/'
  FileAfterAnAtSign 'vorn-gpu-pipelines diff cse @texts/n' 'vorn-gpu-pipelines diff cse @texts/nvvm.txt '
)

zpty shell zsh -f -i || exit 1
zpty -w shell "PS1='> '; unsetopt beep; fpath=(${(q)completions} \$fpath); cd ${(q)scratch}"
zpty -w shell "path=(${(q)scratch}/bin \$path); export VORN_GPU_PIPELINES_PLUGINS="
zpty -w shell "autoload -U compinit; compinit -u -D"
# A key that writes the line being edited to a file and says so.
zpty -w shell "dump-line() { print -r -- \"\$BUFFER\" >${(q)scratch}/line; zle -M DUMPED; }"
zpty -w shell "zle -N dump-line; bindkey '^X' dump-line; print READY"
zpty -r -m shell output '*READY*READY*' || exit 1

failures=0
for name typed expected in $cases; do
  typed=${typed//\{PLUGIN\}/$plugin}
  expected=${expected//\{PLUGIN\}/$plugin}
  rm -f $scratch/line
  zpty -w -n shell "$typed"$'\t\C-x'
  zpty -r -m shell output '*DUMPED*' || { print "FAIL $name: no answer"; exit 1 }
  zpty -w -n shell $'\C-e\C-u'
  got=$(<$scratch/line)
  if [[ $got != $expected ]]; then
    print -r -- "FAIL $name: ${(qq)typed} became ${(qq)got}, expected ${(qq)expected}"
    (( failures++ ))
  fi
done
zpty -d shell
(( failures == 0 )) || exit 1
print "all zsh completion cases passed"
