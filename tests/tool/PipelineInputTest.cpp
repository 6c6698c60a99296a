//===- PipelineInputTest.cpp - PIPELINE from standard input and files -----===//
//
// `-` and `@PATH` as every command reads them, through the whole command
// line: text from either builds what the same text as an argument builds,
// read failures are one line and status 2, and errors in the text name
// their place as PATH:LINE:COLUMN (<stdin> for standard input).
//
//===----------------------------------------------------------------------===//
#include "CommandHelp.h"
#include "ToolRun.h"

#include "PipelineInput.h"
#include "TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tool_tests::Captured;

/// A scratch directory for the files a test reads, removed afterwards.
class PipelineInputTest : public tool_tests::RegisteredPipelinesTest {
protected:
  // mkdtemp writes the unique name over the XXXXXX in place, which is why it gets the string's own
  // buffer. The name is kept as the scratch directory only once the directory exists.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "vgp-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  // The files go first because rmdir removes only an empty directory. A path written more than
  // once is listed more than once, and the later unlink calls for it fail without effect.
  void TearDown() override {
    for (const std::string &file : files)
      unlink(file.c_str());
    rmdir(directory.c_str());
  }

  std::string writeFile(const std::string &name, const std::string &content) {
    std::string path = directory + "/" + name;
    // Binary mode keeps bytes such as \r\n as given. The stream is a temporary, so it is flushed
    // and closed at the end of this statement and the file is complete before its path is
    // returned.
    std::ofstream(path, std::ios::binary) << content;
    files.push_back(path);
    return path;
  }

  /// Runs the command line with `input` as the bytes on standard input.
  Captured run(const std::vector<std::string> &arguments, const std::string &input = "") {
    // Standard input is a real descriptor on a file that each call overwrites, so one test can run
    // several commands with different input. It is opened even for commands that do not read it.
    const int fd = open(writeFile("standard-input", input).c_str(), O_RDONLY);
    EXPECT_NE(fd, -1);
    Captured captured = runWithStandardInput(arguments, fd);
    // The descriptor is opened here and so is closed here, after the command has finished with it.
    close(fd);
    return captured;
  }

  // Takes the descriptor as it is, so that a test can also pass one that cannot be read.
  static Captured runWithStandardInput(const std::vector<std::string> &arguments, int fd) {
    vgp::tool::Surroundings surroundings;
    surroundings.standardInput = fd;
    return tool_tests::runCommandLine(arguments, surroundings);
  }

  /// `text` with every "DIR" replaced by the scratch directory.
  std::string inDirectory(std::string text) const {
    // The search goes on behind the inserted path, so a "DIR" that is part of the directory's own
    // name is not replaced again.
    for (size_t at = text.find("DIR"); at != std::string::npos;
         at = text.find("DIR", at + directory.size()))
      text.replace(at, 3, directory);
    return text;
  }

  std::string directory;
  std::vector<std::string> files;
};

struct DefaultConfiguration {
  const char *name;
  const char *text;

  // GoogleTest finds this through argument-dependent lookup and prints the case's name in its
  // messages instead of the bytes of the struct.
  friend void PrintTo(const DefaultConfiguration &c, std::ostream *os) { *os << c.name; }
};

class BuildTextFromInput : public PipelineInputTest,
                           public testing::WithParamInterface<DefaultConfiguration> {};

// A round trip: the text that build prints for a pipeline, read back from standard input or from a
// file, must build the same passes as the original. Equal fingerprints show this twice, and diff
// shows it once more by comparing the original with the file.
TEST_P(BuildTextFromInput, FingerprintsAsThePipelineItWasBuiltFrom) {
  const std::string pipeline = GetParam().text;
  const Captured built = run({"build", pipeline});
  ASSERT_EQ(built.status, 0) << built.err;
  const Captured expected = run({"fingerprint", pipeline});
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The digest and its line end; checked so that the comparisons below cannot succeed on two empty
  // outputs.
  ASSERT_EQ(expected.out.size(), 65u) << expected.out;

  const Captured fromStandardInput = run({"fingerprint", "-"}, built.out);
  EXPECT_EQ(fromStandardInput.status, 0) << fromStandardInput.err;
  EXPECT_EQ(fromStandardInput.out, expected.out);

  const std::string path = writeFile("p.txt", built.out);
  const Captured fromFile = run({"fingerprint", "@" + path});
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, expected.out);

  const Captured compared = run({"diff", pipeline, "@" + path});
  // Status 0 with no output is how diff reports that both sides are equal.
  EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
  EXPECT_EQ(compared.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildTextFromInput,
    testing::Values(
        DefaultConfiguration{"Nvvm", "gpu-lower-to-nvvm-pipeline"},
        DefaultConfiguration{"Rocdl", "gpu-lower-to-rocdl-pipeline"},
        DefaultConfiguration{"XevmWorkgroup", "gpu-lower-to-xevm-pipeline"},
        DefaultConfiguration{"XevmSubgroup", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}"},
        DefaultConfiguration{"XevmLane", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}"}),
    vgp_catalogue::CaseName());

// How the text reaches build: as @PATH, as `-`, or as the argument itself. This also decides how a
// place is written: after the path, after <stdin>, or with no source name.
enum class Via { File, StandardInput, Argument };

struct PlaceCase {
  const char *name;
  std::string text;
  Via via;
  // 2 where the text names an unknown pass or pipeline, and 1 where the text is malformed or an
  // option value is invalid.
  int status;
  /// The whole of standard error; FILE stands for the file's path.
  std::string err;

  friend void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }
};

class ErrorPlace : public PipelineInputTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(ErrorPlace, NamesTheLineAndColumnAndShowsThatLine) {
  const PlaceCase &c = GetParam();
  // A copy, because the case is constant and its FILE has to become a path known only once the
  // file is written.
  std::string expected = c.err;
  Captured run;
  if (c.via == Via::File) {
    const std::string path = writeFile("p.txt", c.text);
    // The local variable `run` hides the method of that name, hence `this->`.
    run = this->run({"build", "@" + path});
    // FILE is the first four characters of the expected text in the file cases, so it is replaced
    // by position.
    expected.replace(0, 4, path);
  } else if (c.via == Via::StandardInput) {
    run = this->run({"build", "-"}, c.text);
  } else {
    run = this->run({"build", c.text});
  }
  // A usage error ends in the one line that points to --help.
  if (c.status == 2)
    expected += vgp::tool::tryHelpLine(vgp::tool::findCommand("build"));
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, "");
  // Compared whole, so the place, the echoed line, the caret and the closing help line are all
  // fixed, and so is their order.
  EXPECT_EQ(run.err, expected);
}

// The echoed line and the caret line are both indented by two spaces, so the caret for column N
// follows N + 1 spaces. Columns count characters, not bytes: in AfterMultibyteCharacters the two
// characters before the option take five bytes, and the x is at column 60 where a byte count would
// say 63. Literals such as "\xBF" "builtin" are split because a hex escape takes in all hex digits
// that follow, and the b would become part of it.
const PlaceCase kPlaces[] = {
    {"FirstLine", "csee,\ncanonicalizer,\n", Via::File, 2,
     "FILE:1:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  csee,\n"
     "  ^\n"},
    {"LastLine", "cse,\ncanonicalizer,\nlower-afine,", Via::File, 2,
     "FILE:3:1: error: unknown pass or pipeline 'lower-afine'; did you mean 'lower-affine'?\n"
     "  lower-afine,\n"
     "  ^\n"},
    {"AfterMultibyteCharacters",
     "cse,\n  gpu-nvvm-attach-target{target-chip=\xc3\xa9\xe2\x82\xac optimization-level=x},\n",
     Via::File, 1,
     "FILE:2:60: error: invalid value 'x' for option 'optimization-level': expected an "
     "integer\n"
     "    gpu-nvvm-attach-target{target-chip=\xc3\xa9\xe2\x82\xac optimization-level=x},\n"
     "                                                             ^\n"},
    {"InsideANesting", "cse,\ngpu.module(\n  canonicalizer,\n  csee,\n),\n", Via::File, 2,
     "FILE:4:3: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "    csee,\n"
     "    ^\n"},
    {"InsideOptionText", "gpu-lower-to-nvvm-pipeline{\n  cubin-chip=sm_90\n  opt-level=abc\n}\n",
     Via::File, 1,
     "FILE:3:13: error: invalid value 'abc' for option 'opt-level': expected an integer\n"
     "    opt-level=abc\n"
     "              ^\n"},
    {"UnclosedNestingAtItsOpening", "cse,\ngpu.module(\n  cse,\n", Via::File, 1,
     "FILE:2:11: error: unbalanced '(': no matching ')'\n"
     "  gpu.module(\n"
     "            ^\n"},
    {"CommentLinesCount", "# one\n# two, with 'quotes' and (\ncsee\n", Via::File, 2,
     "FILE:3:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  csee\n"
     "  ^\n"},
    {"CarriageReturnLineEnds", "cse,\r\ncsee,\r\n", Via::File, 2,
     "FILE:2:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  csee,\n"
     "  ^\n"},
    {"TabIsOneColumn", "cse,\n\tcsee", Via::File, 2,
     "FILE:2:2: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "   csee\n"
     "   ^\n"},
    {"OneLineFile", "cse,csee", Via::File, 2,
     "FILE:1:5: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  cse,csee\n"
     "      ^\n"},
    {"EmptyFile", "", Via::File, 1,
     "FILE:1:1: error: expected a pipeline name or pass name\n"
     "  \n"
     "  ^\n"},
    {"StandardInput", "cse,\n  csee,\n", Via::StandardInput, 2,
     "<stdin>:2:3: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "    csee,\n"
     "    ^\n"},
    // A byte-order mark that an editor saved is skipped; the place counts
    // from the character after it.
    {"ByteOrderMarkInAFile", "\xEF\xBB\xBF" "builtin.module(csee)", Via::File, 2,
     "FILE:1:16: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  builtin.module(csee)\n"
     "                 ^\n"},
    {"ByteOrderMarkOnStandardInput", "\xEF\xBB\xBF\ncsee", Via::StandardInput, 2,
     "<stdin>:2:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  csee\n"
     "  ^\n"},
    // An invisible character is quoted as its code point and echoed as a
    // space, so the message shows why the name is unknown.
    {"ZeroWidthSpaceInAFile", "cse,\n\xE2\x80\x8B" "canonicalizer\n", Via::File, 2,
     "FILE:2:1: error: unknown pass or pipeline '\\u200b" "canonicalizer'; did you mean "
     "'canonicalizer'?\n"
     "   canonicalizer\n"
     "  ^\n"},
    {"ZeroWidthSpaceOnStandardInput", "cse,\xE2\x80\x8B" "canonicalizer", Via::StandardInput, 2,
     "<stdin>:1:5: error: unknown pass or pipeline '\\u200b" "canonicalizer'; did you mean "
     "'canonicalizer'?\n"
     "  cse, canonicalizer\n"
     "      ^\n"},
    {"ArgumentOfSeveralLines", "cse,\n  csee,\n", Via::Argument, 2,
     "2:3: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "    csee,\n"
     "    ^\n"},
    {"ArgumentOfOneLineKeepsTheWholeText", "cse, csee", Via::Argument, 2,
     "error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n"
     "  cse, csee\n"
     "       ^\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ErrorPlace, testing::ValuesIn(kPlaces), vgp_catalogue::CaseName());

// The first argument has to be the command's name, since the test looks up the closing help line
// by it.
struct ReadFailureCase {
  const char *name;
  std::vector<std::string> arguments;
  /// Written to DIR/input.txt before the run.
  std::optional<std::string> file;
  /// The whole of standard error; DIR stands for the scratch directory.
  std::string err;

  friend void PrintTo(const ReadFailureCase &c, std::ostream *os) { *os << c.name; }
};

class ReadFailure : public PipelineInputTest,
                    public testing::WithParamInterface<ReadFailureCase> {};

TEST_P(ReadFailure, IsOneLineAndAUsageError) {
  const ReadFailureCase &c = GetParam();
  // An empty optional means that no file is written, which differs from a file without content.
  if (c.file)
    writeFile("input.txt", *c.file);
  std::vector<std::string> arguments;
  for (const std::string &argument : c.arguments)
    arguments.push_back(inDirectory(argument));
  const Captured run = this->run(arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Only the case's own text has DIR replaced; the help line is appended as the tool gives it.
  EXPECT_EQ(run.err,
            inDirectory(c.err) + vgp::tool::tryHelpLine(vgp::tool::findCommand(arguments[0])));
}

const ReadFailureCase kReadFailures[] = {
    {"NoSuchFile",
     {"fingerprint", "@DIR/missing.txt"},
     std::nullopt,
     "error: cannot read 'DIR/missing.txt': No such file or directory\n"},
    {"Directory", {"build", "@DIR"}, std::nullopt, "error: cannot read 'DIR': Is a directory\n"},
    {"FileThatFailsToRead",
     {"print", "@/proc/self/mem"},
     std::nullopt,
     "error: cannot read '/proc/self/mem': Input/output error\n"},
    {"NulByte",
     {"build", "@DIR/input.txt"},
     std::string("cse,\ncanonicalizer\0, cse", 24),
     "error: cannot read 'DIR/input.txt': not text (a NUL byte at line 2, column 14)\n"},
    {"ControlBytesInThePathAreQuoted",
     {"build", "@DIR/\x1b[2J"},
     std::nullopt,
     "error: cannot read 'DIR/\\x1b[2J': No such file or directory\n"},
    {"AtSignAlone",
     {"fingerprint", "@"},
     std::nullopt,
     "error: '@' names no file; write @PATH for the text of the file PATH\n"},
    {"StandardInputTwice",
     {"diff", "-", "-"},
     std::nullopt,
     "error: standard input can be read only once, and '-' is given twice; give the other "
     "text as @PATH\n"},
    {"SecondOfTwoFilesMissing",
     {"diff", "@DIR/input.txt", "@DIR/missing.txt"},
     "cse",
     "error: cannot read 'DIR/missing.txt': No such file or directory\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReadFailure, testing::ValuesIn(kReadFailures),
                         vgp_catalogue::CaseName());

TEST_F(PipelineInputTest, TextLongerThanTheLimitIsNotRead) {
  // One byte more than the limit, the shortest text that has to be refused.
  const std::string path =
      writeFile("long.txt", std::string(vgp::tool::kMaxPipelineInputBytes + 1, ' '));
  const Captured run = this->run({"fingerprint", "@" + path});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "error: cannot read '" + path +
                         "': it holds more than 16 MiB, the most pipeline text may be\n" +
                         vgp::tool::tryHelpLine(vgp::tool::findCommand("fingerprint")));
}

TEST_F(PipelineInputTest, ClosedStandardInputIsOneLineAndAUsageError) {
  // -1 is not a valid descriptor, so reading it fails as it would with standard input closed.
  // run() cannot show this, because it opens a file for each call.
  const Captured run = runWithStandardInput({"fingerprint", "-"}, -1);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: cannot read standard input: Bad file descriptor\n" +
                         vgp::tool::tryHelpLine(vgp::tool::findCommand("fingerprint")));
}

TEST_F(PipelineInputTest, CommentsAndTrailingCommasInAFileChangeNothing) {
  const std::string pipeline = "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}";
  // Has a comment line before the pipeline, a trailing comma with a comment behind it, and a
  // comment line at the end, so each place where such text may stand around the pipeline is tried
  // at once.
  const std::string path =
      writeFile("p.txt", "# NVVM for sm_90\n" + pipeline + ", # at O3\n# that is all\n");
  // The first element spells out its type so that the element type of the list can be deduced; the
  // others follow it.
  for (const std::vector<std::string> &command : {std::vector<std::string>{"print"},
                                                  {"build"},
                                                  {"build", "--format=json"},
                                                  {"fingerprint"}}) {
    std::vector<std::string> asArgument = command, fromFile = command;
    // Inserted straight after the command's name, so options such as --format=json stay behind the
    // pipeline.
    asArgument.insert(asArgument.begin() + 1, pipeline);
    fromFile.insert(fromFile.begin() + 1, "@" + path);
    const Captured expected = run(asArgument);
    const Captured read = run(fromFile);
    EXPECT_EQ(read.status, 0) << read.err;
    // Still one named pipeline: print writes NAME{...} and JSON names it.
    EXPECT_EQ(read.out, expected.out) << command[0];
  }
  // explain takes an option name after the pipeline, which shows that text from a file can be
  // followed by a further argument.
  const Captured explained = run({"explain", "@" + path, "opt-level"});
  EXPECT_EQ(explained.status, 0) << explained.err;
  EXPECT_EQ(explained.out, run({"explain", pipeline, "opt-level"}).out);
}

TEST_F(PipelineInputTest, AByteOrderMarkChangesNothing) {
  const std::string pipeline = "builtin.module(gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90})";
  const Captured expected = run({"fingerprint", pipeline});
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The final newline makes this the text an editor would typically save, with the mark in front.
  const std::string marked = "\xEF\xBB\xBF" + pipeline + "\n";
  const Captured fromFile = run({"fingerprint", "@" + writeFile("bom.txt", marked)});
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, expected.out);
  const Captured fromStandardInput = run({"fingerprint", "-"}, marked);
  EXPECT_EQ(fromStandardInput.status, 0) << fromStandardInput.err;
  EXPECT_EQ(fromStandardInput.out, expected.out);
  // Only the first one, at the very start, is not text.
  const Captured twice = run({"fingerprint", "-"}, "\xEF\xBB\xBF" + marked);
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("anchored on '\\ufeffbuiltin.module'"), std::string::npos) << twice.err;
}

TEST_F(PipelineInputTest, TextReadIsNeverReadAgainAsAPlace) {
  const std::string other = writeFile("other.txt", "cse");
  const std::string path = writeFile("p.txt", "@" + other);
  // Both other.txt and standard input hold a valid pipeline, so if the text were taken as a place
  // once more, build would succeed instead of giving status 2.
  const Captured run = this->run({"build", "@" + path}, "cse");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind(path + ":1:1: error: unknown pass or pipeline '@" + other + "'", 0), 0u)
      << run.err;

  // The same for a file that holds only `-`: it is an unknown name, and the cse waiting on
  // standard input is not used.
  const Captured dash = this->run({"build", "@" + writeFile("dash.txt", "-")}, "cse");
  EXPECT_EQ(dash.status, 2);
  EXPECT_NE(dash.err.find("error: unknown pass or pipeline '-'"), std::string::npos) << dash.err;
}

TEST_F(PipelineInputTest, PipelineNameIsNotPipelineText) {
  // options takes a pipeline's name and not its text, so `-` is looked up as it stands, although
  // standard input holds a name that exists.
  const Captured run = this->run({"options", "-"}, "gpu-lower-to-nvvm-pipeline");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("error: unknown pipeline '-'", 0), 0u) << run.err;
}

TEST_F(PipelineInputTest, DiffNamesTheFilesAndStandardInputItRead) {
  const std::string path = writeFile("edited.txt", "cse,\ncanonicalizer,\n");
  const Captured run = this->run({"diff", "-", "@" + path}, "cse");
  // For diff, status 1 means that the sides differ, not that reading them failed.
  EXPECT_EQ(run.status, 1) << run.err;
  // Only the start of the output is compared. The trailing comma in the file adds no step, so B
  // counts 2.
  EXPECT_EQ(run.out.rfind("--- A: <stdin> (1 step)\n+++ B: " + path + " (2 steps)\n", 0), 0u)
      << run.out;
}

} // namespace
