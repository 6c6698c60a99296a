"""Runs the shell transcripts of Markdown files and fails when one does not print what it shows.

A transcript is a fenced block whose first line starts with `$ `. Each `$ ` line is a command;
the lines up to the next command are what it prints, standard output and standard error together
as a terminal shows them. A line `...` stands for any number of lines left out. A command shown
without output still runs, but what it prints is not compared. Each `--substitute WORD=VALUE`
makes WORD in the shown lines stand for VALUE (scripts/test-docs.sh: `X.Y.Z` for the package's
version and `X.Y` for its release line), so that no transcript restates what a release changes.

The commands of one block run in order in one bash shell, in a scratch directory of their own,
with PREFIX set to the installed prefix and its bin/ first on PATH. A command must succeed
unless the next command is `echo $?`, which then shows its status. A block whose info string
holds `not-run` is skipped; keep that for what cannot run on a test machine.

With `--update`, a command whose output differs gets the printed lines written in place of the
shown ones, keeping each shown line whose substituted form was printed (so a WORD stays where it
still stands); a command whose shown lines hold `...` is left for a hand to renew, and reported.

usage: run_transcripts.py --prefix PREFIX [--copy DIR]... [--substitute WORD=VALUE]... [--update]
                          FILE.md...
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import uuid
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Optional, Sequence, Tuple

sys.path.insert(0, str(Path(__file__).resolve().parent))
from markdown_blocks import Block, fenced_blocks  # noqa: E402

PROMPT = "$ "
ELISION = "..."
NOT_RUN = "not-run"
SHOW_STATUS = "echo $?"


@dataclass
class Command:
    line: int  # where the command stands in its file
    text: str
    shown: List[str]  # empty: not compared


Substitutions = Sequence[Tuple[str, str]]  # (WORD, VALUE), applied in order


@dataclass
class Failure:
    path: Path
    line: int
    command: str
    reason: str
    detail: str = ""  # for a comparison: the shown and the printed lines, as a diff
    shown: Optional[List[str]] = None  # for a comparison: the shown and the printed lines
    printed: Optional[List[str]] = None


@dataclass
class Outcome:
    commands: int
    skipped_blocks: int
    failures: List[Failure]


def commands_of(block: Block) -> List[Command]:
    commands: List[Command] = []
    for offset, line in enumerate(block.lines):
        if line.startswith(PROMPT):
            commands.append(Command(block.first_line + offset, line[len(PROMPT):], []))
        else:
            commands[-1].shown.append(line)
    return commands


def is_transcript(block: Block) -> bool:
    return bool(block.lines) and block.lines[0].startswith(PROMPT)


def substituted(line: str, substitutions: Substitutions) -> str:
    for word, value in substitutions:
        line = line.replace(word, value)
    return line


def matches(shown: Sequence[str], printed: Sequence[str]) -> bool:
    """Whether the printed lines are the shown ones, each `...` standing for any number of lines."""
    # reachable[j]: the shown lines so far can stand for the first j printed lines.
    reachable = [True] + [False] * len(printed)
    for expected in shown:
        if expected == ELISION:
            for j in range(1, len(reachable)):
                reachable[j] = reachable[j] or reachable[j - 1]
        else:
            reachable = [False] + [reachable[j - 1] and printed[j - 1] == expected
                                   for j in range(1, len(reachable))]
    return reachable[-1]


def run_block(commands: List[Command], workdir: Path, environment: Dict[str, str]):
    """Runs the commands in one shell; gives each command's printed lines and status, in order."""
    marker = f"@@transcript-{uuid.uuid4().hex}@@"
    script = ["exec 2>&1"]
    for command in commands:
        # Print the marker with the status, then give $? back for a following `echo $?`.
        script += [command.text,
                   f"__status=$?; printf '\\n{marker} %d\\n' \"$__status\"; (exit \"$__status\")"]
    result = subprocess.run(["bash", "--noprofile", "--norc", "-c", "\n".join(script)],
                            cwd=workdir, env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, check=False)
    pieces = re.split(r"\n" + re.escape(marker) + r" (\d+)\n",
                      result.stdout.decode("utf-8", errors="backslashreplace"))
    # pieces: output, status, output, status, ..., the rest (empty unless the shell stopped early).
    return [(pieces[i].splitlines(), int(pieces[i + 1])) for i in range(0, len(pieces) - 1, 2)]


def check_block(block: Block, environment: Dict[str, str], copies: Sequence[Path],
                substitutions: Substitutions = ()) -> List[Failure]:
    commands = commands_of(block)
    with tempfile.TemporaryDirectory(prefix="transcript-") as scratch:
        for source in copies:
            shutil.copytree(source, Path(scratch) / source.name, symlinks=True)
        results = run_block(commands, Path(scratch), environment)
    failures: List[Failure] = []
    for index, command in enumerate(commands):
        def fail(reason: str, detail: str = "") -> None:
            failures.append(Failure(block.path, command.line, command.text, reason, detail))

        if index == len(results):
            fail("ended the shell before the block's last command")
            continue
        if index > len(results):
            fail("did not run: an earlier command ended the shell")
            continue
        printed, status = results[index]
        shown = [substituted(line, substitutions) for line in command.shown]
        if command.shown and not matches(shown, printed):
            fail("prints something else", "\n".join(
                difflib.unified_diff(shown, printed, "shown", "printed", lineterm="")))
            failures[-1].shown, failures[-1].printed = command.shown, printed
        status_shown = index + 1 < len(commands) and commands[index + 1].text == SHOW_STATUS
        if status != 0 and not status_shown:
            fail(f"exits with status {status}, and no `{SHOW_STATUS}` follows to show it")
    return failures


def transcript_environment(prefix: Path) -> Dict[str, str]:
    environment = dict(os.environ)
    for name in ("LD_LIBRARY_PATH", "PYTHONPATH", "CDPATH"):
        environment.pop(name, None)
    environment["PATH"] = f"{prefix / 'bin'}{os.pathsep}{environment.get('PATH', '')}"
    environment["PREFIX"] = str(prefix)
    return environment


def check_documents(paths: Sequence[Path], prefix: Path, copies: Sequence[Path] = (),
                    substitutions: Substitutions = ()) -> Outcome:
    environment = transcript_environment(prefix)
    outcome = Outcome(0, 0, [])
    for path in paths:
        for block in fenced_blocks(path):
            if not is_transcript(block):
                continue
            if NOT_RUN in block.info:
                outcome.skipped_blocks += 1
                continue
            outcome.commands += len(commands_of(block))
            outcome.failures += check_block(block, environment, copies, substitutions)
    return outcome


def renewed(shown: Sequence[str], printed: Sequence[str], substitutions: Substitutions) -> List[str]:
    """The printed lines as a transcript shows them: a shown line where its substituted form is
    the printed line, so that its words stay; else the printed line."""
    by_printed = {substituted(line, substitutions): line for line in shown}
    return [by_printed.get(line, line) for line in printed]


def update_documents(failures: Sequence[Failure], substitutions: Substitutions) -> List[Failure]:
    """Writes the printed lines of each failed comparison in place of the shown ones; gives the
    failures it left: other reasons, and outputs shown with `...`."""
    left: List[Failure] = []
    by_path: Dict[Path, List[Failure]] = {}
    for failure in failures:
        if failure.shown is None or failure.printed is None:
            left.append(failure)
        elif ELISION in failure.shown:
            left.append(Failure(failure.path, failure.line, failure.command,
                                f"holds `{ELISION}`: renew it by hand", failure.detail))
        else:
            by_path.setdefault(failure.path, []).append(failure)
    for path, renewals in by_path.items():
        lines = path.read_text(encoding="utf-8").split("\n")
        # From the end, so that the earlier commands' line numbers still hold.
        for failure in sorted(renewals, key=lambda f: f.line, reverse=True):
            assert failure.shown is not None and failure.printed is not None
            first = failure.line  # the line after the command, 0-based
            lines[first:first + len(failure.shown)] = renewed(failure.shown, failure.printed,
                                                              substitutions)
        path.write_text("\n".join(lines), encoding="utf-8")
    return left


def substitution(text: str) -> Tuple[str, str]:
    word, equals, value = text.partition("=")
    if not word or not equals:
        raise argparse.ArgumentTypeError(f"expected WORD=VALUE, not '{text}'")
    return word, value


def main(arguments: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--prefix", type=Path, required=True,
                        help="the installed prefix: PREFIX in the transcripts, its bin/ first on PATH")
    parser.add_argument("--copy", type=Path, action="append", default=[],
                        help="a folder copied into each block's scratch directory")
    parser.add_argument("--substitute", type=substitution, action="append", default=[],
                        metavar="WORD=VALUE", help="WORD in shown lines stands for VALUE")
    parser.add_argument("--update", action="store_true",
                        help="write what the commands print in place of outputs that differ")
    parser.add_argument("files", type=Path, nargs="+")
    options = parser.parse_args(arguments)
    outcome = check_documents(options.files, options.prefix.resolve(),
                              [copy.resolve() for copy in options.copy], options.substitute)
    if options.update:
        renewed_count = len(outcome.failures)
        outcome.failures = update_documents(outcome.failures, options.substitute)
        print(f"transcripts: renewed {renewed_count - len(outcome.failures)} outputs")
    for failure in outcome.failures:
        print(f"{failure.path}:{failure.line}: $ {failure.command}\n  {failure.reason}")
        print(failure.detail + "\n" if failure.detail else "")
    print(f"transcripts: {outcome.commands} commands in {len(options.files)} files, "
          f"{len(outcome.failures)} failures, {outcome.skipped_blocks} blocks marked {NOT_RUN}")
    return 1 if outcome.failures else 0


if __name__ == "__main__":
    sys.exit(main())
