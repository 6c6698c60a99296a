#!/usr/bin/env zsh
# The generated zsh completion, run in an interactive zsh on a pseudo
# terminal: each case types a partial command line, presses Tab, and reads
# back the line as completion left it.
#
# usage: zsh-completion-test.zsh DIRECTORY-WITH-_vorn-gpu-pipelines
emulate -L zsh
zmodload zsh/zpty || exit 1
completions=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf $scratch' EXIT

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
)

zpty shell zsh -f -i || exit 1
zpty -w shell "PS1='> '; unsetopt beep; fpath=(${(q)completions} \$fpath)"
zpty -w shell "autoload -U compinit; compinit -u -D; vorn-gpu-pipelines() { :; }"
# A key that writes the line being edited to a file and says so.
zpty -w shell "dump-line() { print -r -- \"\$BUFFER\" >${(q)scratch}/line; zle -M DUMPED; }"
zpty -w shell "zle -N dump-line; bindkey '^X' dump-line; print READY"
zpty -r -m shell output '*READY*READY*' || exit 1

failures=0
for name typed expected in $cases; do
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
