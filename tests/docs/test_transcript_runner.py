"""The documentation checks on small fixtures: a transcript that prints what it shows passes, one
that does not fails with the reason its fixture names, and C++ examples must be excerpts."""

import contextlib
import io
import re
import stat
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import check_excerpts  # noqa: E402
import run_transcripts  # noqa: E402
from markdown_blocks import fenced_blocks  # noqa: E402

FIXTURES = HERE / "fixtures"
EXPECTED_FAILURE = re.compile(r"^<!-- fails: (.*) -->$")

MATCH_CASES = [
    ("Exact", ["a", "b"], ["a", "b"], True),
    ("ElisionOfNoLine", ["a", "...", "b"], ["a", "b"], True),
    ("ElisionOfSeveralLines", ["a", "...", "d"], ["a", "b", "c", "d"], True),
    ("ElisionAtTheEnd", ["a", "..."], ["a", "b", "c"], True),
    ("ElisionAlone", ["..."], [], True),
    ("TwoElisions", ["...", "b", "...", "d"], ["a", "b", "c", "d"], True),
    ("ExtraPrintedLine", ["a"], ["a", "b"], False),
    ("MissingLine", ["a", "b"], ["a"], False),
    ("ElisionKeepsOrder", ["b", "...", "a"], ["a", "b"], False),
    ("LineBeforeAnElisionMustMatch", ["x", "...", "b"], ["a", "b"], False),
    ("DotsInsideALineAreText", ["a..."], ["abc"], False),
    ("WhiteSpaceCounts", ["a "], ["a"], False),
]

EXCERPT_CASES = [
    ("Excerpt", "```cpp\nint b() { return 2; }\n```\n", 0),
    ("NotInTheSource", "```cpp\nint c() { return 3; }\n```\n", 1),
    ("TailOfALine", "```cpp\nreturn 2; }\n```\n", 1),
    ("NoExamplesAtAll", "```text\nint b() { return 2; }\n```\n", 1),
]


def expected_failures(path):
    """The first line of each block that must fail, with the reason the comment before it names."""
    lines = path.read_text(encoding="utf-8").split("\n")
    return {number + 3: EXPECTED_FAILURE.match(line).group(1)
            for number, line in enumerate(lines) if EXPECTED_FAILURE.match(line)}


class ScratchTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = Path(scratch.name)


class TranscriptRunnerTest(ScratchTest):
    def setUp(self):
        super().setUp()
        # An installed prefix holding one tool, fake-tool.
        self.prefix = self.scratch / "prefix"
        tool = self.prefix / "bin" / "fake-tool"
        tool.parent.mkdir(parents=True)
        tool.write_text("#!/bin/sh\necho the installed fake-tool\n", encoding="utf-8")
        tool.chmod(tool.stat().st_mode | stat.S_IXUSR)

    def test_shown_lines_match_printed_ones(self):
        for name, shown, printed, expected in MATCH_CASES:
            with self.subTest(name):
                self.assertIs(run_transcripts.matches(shown, printed), expected)

    def test_transcripts_that_print_what_they_show_pass(self):
        path = FIXTURES / "passing.md"
        outcome = run_transcripts.check_documents([path], self.prefix, [FIXTURES / "copied"])
        self.assertEqual([failure.reason for failure in outcome.failures], [])
        self.assertEqual(outcome.skipped_blocks, 1)
        transcripts = [block for block in fenced_blocks(path)
                       if run_transcripts.is_transcript(block) and "not-run" not in block.info]
        self.assertEqual(outcome.commands,
                         sum(len(run_transcripts.commands_of(block)) for block in transcripts))

    def test_each_failing_transcript_fails_for_its_reason(self):
        path = FIXTURES / "failing.md"
        expected = expected_failures(path)
        outcome = run_transcripts.check_documents([path], self.prefix)
        first_failure = {}
        for failure in outcome.failures:
            block_start = max(line for line in expected if line <= failure.line)
            first_failure.setdefault(block_start, failure.reason)
        self.assertEqual(first_failure, expected)

    def test_a_failed_comparison_shows_both_sides(self):
        outcome = run_transcripts.check_documents([FIXTURES / "failing.md"], self.prefix)
        self.assertIn("-goodbye\n+hello", outcome.failures[0].detail)

    def test_exit_status_tells_failure(self):
        report = io.StringIO()
        with contextlib.redirect_stdout(report):
            passing = run_transcripts.main(["--prefix", str(self.prefix), "--copy",
                                            str(FIXTURES / "copied"), str(FIXTURES / "passing.md")])
            failing = run_transcripts.main(["--prefix", str(self.prefix),
                                            str(FIXTURES / "failing.md")])
        self.assertEqual((passing, failing), (0, 1))
        first = min(expected_failures(FIXTURES / "failing.md"))
        self.assertIn(f"{FIXTURES / 'failing.md'}:{first}: $ echo hello\n  prints something else\n",
                      report.getvalue())

    def test_a_substituted_word_stands_for_its_value(self):
        document = self.scratch / "doc.md"
        document.write_text("```\n$ echo libx.so.1.2 1.2.3\nlibx.so.X.Y X.Y.Z\n```\n",
                            encoding="utf-8")
        substitutions = [("X.Y.Z", "1.2.3"), ("X.Y", "1.2")]
        cases = [("Substituted", substitutions, []),
                 ("Literal", [], ["prints something else"]),
                 ("OtherValue", [("X.Y.Z", "1.2.4"), ("X.Y", "1.2")], ["prints something else"])]
        for name, given, reasons in cases:
            with self.subTest(name):
                outcome = run_transcripts.check_documents([document], self.prefix, (), given)
                self.assertEqual([failure.reason for failure in outcome.failures], reasons)

    def test_update_writes_what_is_printed_and_keeps_words_and_elisions(self):
        document = self.scratch / "doc.md"
        original = ("text\n```\n$ printf 'v 1.2.3\\nnew\\n'\nv X.Y.Z\nold\n"
                    "$ echo same\nsame\n$ seq 3\n1\n...\n4\n$ echo gone\n```\nend\n")
        document.write_text(original, encoding="utf-8")
        arguments = ["--prefix", str(self.prefix), "--substitute", "X.Y.Z=1.2.3", "--update",
                     str(document)]
        report = io.StringIO()
        with contextlib.redirect_stdout(report):
            status = run_transcripts.main(arguments)
        self.assertEqual(status, 1, "the elided output is left, and reported")
        self.assertIn("renew it by hand", report.getvalue())
        self.assertEqual(document.read_text(encoding="utf-8"),
                         original.replace("v X.Y.Z\nold\n", "v X.Y.Z\nnew\n"))
        self.assertEqual(len(run_transcripts.check_documents(
            [document], self.prefix, (), [("X.Y.Z", "1.2.3")]).failures), 1)


class MarkdownBlocksTest(ScratchTest):
    def test_a_fence_of_more_backticks_holds_shorter_ones(self):
        document = self.scratch / "doc.md"
        document.write_text("````text\n```\n$ inside\n````\n```\n$ after\n```\n", encoding="utf-8")
        self.assertEqual([(block.first_line, block.lines) for block in fenced_blocks(document)],
                         [(2, ["```", "$ inside"]), (6, ["$ after"])])

    def test_an_unclosed_fence_is_an_error(self):
        document = self.scratch / "doc.md"
        document.write_text("text\n```\n$ echo never closed\n", encoding="utf-8")
        with self.assertRaisesRegex(ValueError, r"doc\.md:2: code block is not closed"):
            fenced_blocks(document)


class ExcerptCheckTest(ScratchTest):
    def test_cpp_examples_must_be_excerpts_of_the_source(self):
        source = self.scratch / "main.cpp"
        source.write_text("int a() { return 1; }\nint b() { return 2; }\n", encoding="utf-8")
        document = self.scratch / "doc.md"
        for name, text, status in EXCERPT_CASES:
            with self.subTest(name):
                document.write_text(text, encoding="utf-8")
                with contextlib.redirect_stdout(io.StringIO()):
                    self.assertEqual(check_excerpts.main([str(source), str(document)]), status)

    def test_an_example_may_come_from_any_of_several_sources(self):
        first = self.scratch / "first.cpp"
        first.write_text("int a() { return 1; }\n", encoding="utf-8")
        second = self.scratch / "second.cpp"
        second.write_text("int b() { return 2; }\n", encoding="utf-8")
        document = self.scratch / "doc.md"
        for name, text, status in [
            ("from the first", "```cpp\nint a() { return 1; }\n```\n", 0),
            ("from the second", "```cpp\nint b() { return 2; }\n```\n", 0),
            ("one from each", "```cpp\nint a() { return 1; }\n```\n"
                              "```cpp\nint b() { return 2; }\n```\n", 0),
            ("lines of both in one example", "```cpp\nint a() { return 1; }\n"
                                             "int b() { return 2; }\n```\n", 1),
        ]:
            with self.subTest(name):
                document.write_text(text, encoding="utf-8")
                with contextlib.redirect_stdout(io.StringIO()):
                    self.assertEqual(
                        check_excerpts.main([str(first), str(second), str(document)]), status)


    def test_a_language_checks_only_its_own_examples(self):
        source = self.scratch / "main.c"
        source.write_text("int a(void) { return 1; }\n", encoding="utf-8")
        document = self.scratch / "doc.md"
        for name, text, status in (
                ("excerpt", "```c\nint a(void) { return 1; }\n```\n", 0),
                ("not-an-excerpt", "```c\nint b(void);\n```\n", 1),
                ("other-language-only", "```cpp\nint b();\n```\n", 1)):
            with self.subTest(name):
                document.write_text(text, encoding="utf-8")
                with contextlib.redirect_stdout(io.StringIO()):
                    self.assertEqual(
                        check_excerpts.main(["--language", "c", str(source), str(document)]),
                        status)

if __name__ == "__main__":
    unittest.main()
