#!/usr/bin/env python3
"""The generated bash completion, run as bash runs it on partial command lines.

usage: bash-completion-test.py COMPLETION TOOL PLUGIN

Each case is a command line typed up to the cursor and the words bash would
offer there. The line is split into COMP_WORDS as bash splits it (at white
space and, outside quotes, at each run of the characters of COMP_WORDBREAKS),
then the completion function runs under bash-completion, as an interactive
shell would run it, with TOOL first on PATH: the script asks the tool. In
the lines, {PLUGIN} stands for a plugin to --load. The cases run in a scratch
directory holding texts/nvvm.txt, for the file names after `@`.

Then a few lines are typed into an interactive bash on a pseudo terminal
and Tab pressed, to see the line as readline leaves it: a quote opened in
'NAME{... stays open after an option's name.
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The default COMP_WORDBREAKS without its quotes, which bash keeps in a word.
BREAKS = "><=;|&(:"

# (name, line up to the cursor, what is offered). What is offered takes the
# place of the text after the line's last break character outside quotes (or
# after an opening quote), as readline replaces it. readline closes an open
# quote after a single answer: one that goes on (`NAME{option=`) ends in ''
# so that the quote is open again for what comes next.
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
     ["gpu-lower-to-xevm-pipeline{opt-level=3 zebin-chip=''"]),
    ("FieldOfAPass", "vorn-gpu-pipelines build 'cse,convert-index-to-quor{index",
     ["cse,convert-index-to-quor{index-type-bitwidth=''"]),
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
    ("PipelineOfAPlugin", "vorn-gpu-pipelines --load {PLUGIN} build acme-n", ["acme-nvvm-pipeline"]),
    ("PassOfAPluginLoadedAfterTheCommand",
     "vorn-gpu-pipelines build --load={PLUGIN} 'cse,acme-f", ["cse,acme-fold"]),
    ("FieldOfAPluginsPass", "vorn-gpu-pipelines --load {PLUGIN} build acme-fold{ag",
     ["acme-fold{aggressive="]),
    ("ChipValues", "vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline{cubin-chip=",
     ["sm_", "sm_75"]),
    ("ChipValueInsideAQuote", "vorn-gpu-pipelines build 'gpu-lower-to-rocdl-pipeline{chip=gfx9",
     ["gpu-lower-to-rocdl-pipeline{chip=gfx90a", "gpu-lower-to-rocdl-pipeline{chip=gfx942"]),
    ("BoolValues", "vorn-gpu-pipelines print gpu-lower-to-rocdl-pipeline{wave64=",
     ["true", "false"]),
    ("DirectoryAfterAnAtSign", "vorn-gpu-pipelines build @te", ["@texts/"]),
    ("FileAfterAnAtSign", "vorn-gpu-pipelines diff cse @texts/n", ["@texts/nvvm.txt"]),
    ("QuoteKeptOpenAfterAnOptionName",
     "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-c",
     ["gpu-lower-to-nvvm-pipeline{cubin-chip=''"]),
]

# (name, line typed, line after Tab) in an interactive bash. The shell's
# markers are written split (REA""DY) so that the terminal's echo of what is
# typed never looks like them.
TYPED = [
    ("QuoteStaysOpenAfterAnOptionName", "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-c",
     "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-chip=''"),
    ("QuoteClosesAfterAWholeName", "vorn-gpu-pipelines build 'cse,gpu-lower-to-x",
     "vorn-gpu-pipelines build 'cse,gpu-lower-to-xevm-pipeline' "),
    ("PluginPipeline", "vorn-gpu-pipelines --load {PLUGIN} options acme-",
     "vorn-gpu-pipelines --load {PLUGIN} options acme-nvvm-pipeline "),
    ("FileName", "vorn-gpu-pipelines build @texts/n", "vorn-gpu-pipelines build @texts/nvvm.txt "),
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
PATH=$3:$PATH
source "$1"
source "$2"
shift 3
COMP_LINE=$1
COMP_POINT=${#COMP_LINE}
shift
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_vorn_gpu_pipelines vorn-gpu-pipelines "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
'''


def offered(completion, tool_dir, line, cwd):
    run = subprocess.run(
        ["bash", "--norc", "--noprofile", "-c", SCRIPT, "bash", BASH_COMPLETION, completion,
         tool_dir, line] + bash_words(line),
        capture_output=True, text=True, check=False, cwd=cwd,
        env=dict(os.environ, VORN_GPU_PIPELINES_PLUGINS=""))
    if run.returncode != 0 or run.stderr:
        return None, run.stderr
    return sorted(w for w in run.stdout.split("\n") if w), ""


def read_until(fd, marker, timeout=10.0):
    data, end = b"", time.time() + timeout
    while marker not in data and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                data += os.read(fd, 4096)
            except OSError:
                break
    return marker in data


def typed_lines(completion, tool_dir, cwd, plugin):
    """Each TYPED line after Tab, as readline leaves it, from an interactive bash."""
    line_file = os.path.join(cwd, "line")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ["PATH"] = tool_dir + ":" + os.environ["PATH"]
        os.environ["VORN_GPU_PIPELINES_PLUGINS"] = ""
        os.environ["INPUTRC"] = "/dev/null"
        os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
    setup = ("PS1='> '; bind 'set bell-style none'; source %s; source %s; "
             "dump() { printf %%s \"$READLINE_LINE\" >%s; echo DUMP\"\"ED; }; bind -x '\"\\C-x\": dump'; "
             "echo REA\"\"DY\n") % (BASH_COMPLETION, completion, line_file)
    os.write(fd, setup.encode())
    read_until(fd, b"READY\r\n")
    results = []
    for name, typed, expected in TYPED:
        typed, expected = typed.replace("{PLUGIN}", plugin), expected.replace("{PLUGIN}", plugin)
        if os.path.exists(line_file):
            os.remove(line_file)
        os.write(fd, typed.encode() + b"\t")
        time.sleep(0.5)
        os.write(fd, b"\x18")
        got = None
        if read_until(fd, b"DUMPED") and os.path.exists(line_file):
            with open(line_file) as dumped:
                got = dumped.read()
        os.write(fd, b"\x05\x15")
        results.append((name, typed, expected, got))
    os.write(fd, b"exit\n")
    os.close(fd)
    os.waitpid(pid, 0)
    return results


def main():
    completion, tool, plugin = (os.path.abspath(path) for path in sys.argv[1:4])
    tool_dir = tempfile.mkdtemp()
    cwd = tempfile.mkdtemp()
    # The tool under the name the completion is for, first on PATH.
    os.symlink(os.path.abspath(tool), os.path.join(tool_dir, "vorn-gpu-pipelines"))
    os.makedirs(os.path.join(cwd, "texts"))
    with open(os.path.join(cwd, "texts", "nvvm.txt"), "w") as text:
        text.write("gpu-lower-to-nvvm-pipeline\n")
    failures = 0
    for name, line, expected in CASES:
        line = line.replace("{PLUGIN}", plugin)
        got, error = offered(completion, tool_dir, line, cwd)
        if got is None:
            print(f"FAIL {name}: the completion failed: {error}")
            failures += 1
        elif got != sorted(expected):
            print(f"FAIL {name}: {line!r} offers {got}, expected {sorted(expected)}")
            failures += 1
    for name, typed, expected, got in typed_lines(completion, tool_dir, cwd, plugin):
        if got != expected:
            print(f"FAIL {name}: {typed!r} became {got!r} after Tab, expected {expected!r}")
            failures += 1
    shutil.rmtree(tool_dir)
    shutil.rmtree(cwd)
    if failures:
        sys.exit(1)
    print("all bash completion cases passed")


if __name__ == "__main__":
    main()
