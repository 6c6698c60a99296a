#!/usr/bin/env python3
"""The generated bash completion, run as bash runs it on partial command lines.

Each case is a command line typed up to the cursor and the words bash would
offer there. The line is split into COMP_WORDS as bash splits it (at white
space and, outside quotes, at each run of the characters of COMP_WORDBREAKS),
then the completion function runs under bash-completion, as an interactive
shell would run it.
"""
import subprocess
import sys

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The default COMP_WORDBREAKS without its quotes, which bash keeps in a word.
BREAKS = "><=;|&(:"

# (name, line up to the cursor, what is offered). What is offered takes the
# place of the text after the line's last break character outside quotes (or
# after an opening quote), as readline replaces it.
CASES = [
    ("CommandByPrefix", "vorn-gpu-pipelines bu", ["build"]),
    ("CommandsSharingAPrefix", "vorn-gpu-pipelines p", ["passes", "print"]),
    ("CommandAfterAFlag", "vorn-gpu-pipelines -q op", ["options"]),
    ("CommandAfterAFlagWithItsValue", "vorn-gpu-pipelines --format json li", ["list"]),
    ("FlagOfEveryCommand", "vorn-gpu-pipelines build --fo", ["--format="]),
    ("FlagOfOneCommand", "vorn-gpu-pipelines fingerprint --ca", ["--canonical"]),
    ("NoFlagOfAnotherCommand", "vorn-gpu-pipelines build --ca", []),
    ("FormatsOfTheCommand", "vorn-gpu-pipelines build x --format=", ["dot", "json", "text"]),
    ("FormatsOfACommandWithout", "vorn-gpu-pipelines list --format=", ["json", "text"]),
    ("FormatAsTheNextWord", "vorn-gpu-pipelines passes --format j", ["json"]),
    ("FormatBeforeTheCommand", "vorn-gpu-pipelines --format=d", ["dot"]),
    ("ColourChoices", "vorn-gpu-pipelines --color=a", ["always", "auto"]),
    ("PipelineName", "vorn-gpu-pipelines options gpu-lower-to-r", ["gpu-lower-to-rocdl-pipeline"]),
    ("PassName", "vorn-gpu-pipelines passes convert-index", ["convert-index-to-quor"]),
    ("PassOrPipelineInText", "vorn-gpu-pipelines build gpu-lower-to-x", ["gpu-lower-to-xevm-pipeline"]),
    ("ElementAfterAComma", "vorn-gpu-pipelines build cse,gpu-lower-to-n",
     ["cse,gpu-lower-to-nvvm-pipeline"]),
    ("ElementAfterAnUnquotedOptionValue",
     "vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline{opt-level=3},gpu-lower-to-r",
     ["3},gpu-lower-to-rocdl-pipeline"]),
    ("ElementInsideQuotedNesting", "vorn-gpu-pipelines build 'gpu.module(canon",
     ["gpu.module(canonicalizer"]),
    ("OptionOfAPipelineAfterItsBrace", "vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline{cubin-c",
     ["gpu-lower-to-nvvm-pipeline{cubin-chip="]),
    ("OptionAfterAnotherOption", "vorn-gpu-pipelines print 'gpu-lower-to-xevm-pipeline{opt-level=3 zebin-c",
     ["gpu-lower-to-xevm-pipeline{opt-level=3 zebin-chip="]),
    ("FieldOfAPass", "vorn-gpu-pipelines build 'cse,convert-index-to-quor{index",
     ["cse,convert-index-to-quor{index-type-bitwidth="]),
    ("ExplainOptionOfItsPipeline", "vorn-gpu-pipelines explain gpu-lower-to-xevm-pipeline xegpu-op",
     ["xegpu-op-level"]),
    ("ExplainOptionOfAPipelineWithOptionText",
     "vorn-gpu-pipelines explain 'gpu-lower-to-nvvm-pipeline{opt-level=3}' cubin-c",
     ["cubin-chip"]),
    ("SecondPipelineOfDiff", "vorn-gpu-pipelines diff cse gpu-lower-to-r", ["gpu-lower-to-rocdl-pipeline"]),
    ("NothingAfterTheLastArgument", "vorn-gpu-pipelines diff cse cse ", []),
    ("NothingForACommandWithoutArguments", "vorn-gpu-pipelines list ", []),
    ("HelpTopicsAndCommands", "vorn-gpu-pipelines help ex", ["exit-status", "explain"]),
    ("ArgumentAfterDoubleDash", "vorn-gpu-pipelines passes -- cs", ["cse"]),
]


def bash_words(line):
    """COMP_WORDS for `line` with the cursor at its end, as bash splits it."""
    words, word, quote, i = [], "", None, 0
    while i < len(line):
        c = line[i]
        if quote:
            word += c
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
            word += c
        elif c.isspace():
            if word:
                words.append(word)
            word = ""
        elif c in BREAKS:
            if word:
                words.append(word)
            run = c
            while i + 1 < len(line) and line[i + 1] in BREAKS:
                i += 1
                run += line[i]
            words.append(run)
            word = ""
            if i + 1 == len(line):
                return words
        else:
            word += c
        i += 1
    words.append(word)
    return words


SCRIPT = r'''
source "$1"
source "$2"
shift 2
COMP_LINE=$1
COMP_POINT=${#COMP_LINE}
shift
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_vorn_gpu_pipelines vorn-gpu-pipelines "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
'''


def offered(completion, line):
    run = subprocess.run(
        ["bash", "--norc", "--noprofile", "-c", SCRIPT, "bash", BASH_COMPLETION, completion, line]
        + bash_words(line),
        capture_output=True, text=True, check=False)
    if run.returncode != 0 or run.stderr:
        return None, run.stderr
    return sorted(w for w in run.stdout.split("\n") if w), ""


def main():
    completion = sys.argv[1]
    failures = 0
    for name, line, expected in CASES:
        got, error = offered(completion, line)
        if got is None:
            print(f"FAIL {name}: the completion failed: {error}")
            failures += 1
        elif got != sorted(expected):
            print(f"FAIL {name}: {line!r} offers {got}, expected {sorted(expected)}")
            failures += 1
    if failures:
        sys.exit(1)
    print("all bash completion cases passed")


if __name__ == "__main__":
    main()
