//===- PluginLoadingTest.cpp - Plugins load whole or not at all -----------===//
#include "PipelineCatalogue.h"
#include "TestPlugins.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/Plugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using test_plugins::listRegistries;
using test_plugins::pluginPath;

// Checks that loading a plugin either adds its passes and pipelines to the registries or leaves
// the registries as they were. The fixture loads one good plugin before each test, so refusals,
// repeated loads and option text are all tried against registries that already hold it. Refusals
// come from a table whose file entries are turned into paths, and a listing of the registries
// taken before a load is compared with one taken after it. A second table gives the same wrong
// option text to a built-in pass and to the plugin's pass and compares the two reports. No test
// unloads a plugin, so later tests in the same process still see what earlier ones registered.
std::string scratchDirectory() {
  static const std::string directory = [] {
    std::string pattern = ::testing::TempDir() + "vgp-plugins-XXXXXX";
    const char *made = mkdtemp(pattern.data());
    return std::string(made ? made : ::testing::TempDir());
  }();
  return directory;
}

/// A file that is not a shared library, though named like one.
std::string textFilePath() {
  std::string path = scratchDirectory() + "/not-a-library.so";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path reaches a loader. Opening it truncates the file, so repeated calls leave the same
  // text.
  std::ofstream(path) << "plain text\n";
  return path;
}

class PluginLoading : public ::testing::Test {
protected:
  // Runs before every test, so from the second test in a process on it loads a file that is
  // already loaded and relies on that succeeding. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    vgp_catalogue::registerAllPipelines();
    std::string error;
    ASSERT_TRUE(quor::succeeded(vorn::loadPlugin(pluginPath("test_plugin_good"), error))) << error;
  }
};

struct Refusal {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *label;
  /// The file to load; see pathOf.
  const char *file;
  /// What the reason says, after "cannot load plugin 'PATH': ".
  const char *reason;
};

/// `path` as a message shows it: control bytes as \xNN.
std::string shownPath(const std::string &path) {
  std::string shown;
  for (char c : path) {
    // Where plain char is signed, a byte such as 0xC3 would be negative, fall below 0x20 and be
    // escaped. As unsigned char it is 195 and stays as it is.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else {
      // Room for a backslash, an x, two hex digits and the terminator: a NUL byte becomes the four
      // characters \x00.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    }
  }
  return shown;
}

/// `file` as a path: a test plugin's name, or one of the special files.
std::string pathOf(const std::string &file) {
  // The length 5 counts the NUL and the four characters of .txt. Without it the string would be
  // built up to the NUL and add nothing to the path.
  if (file == "<nul>")
    return pluginPath("test_plugin_good_again") + std::string("\0.txt", 5);
  if (file == "<missing>")
    return scratchDirectory() + "/no-such-plugin.so";
  if (file == "<directory>")
    return scratchDirectory();
  if (file == "<text>")
    return textFilePath();
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  if (file.rfind("test_plugin_", 0) == 0)
    return pluginPath(file);
  return file; // as it stands: a bare name
}

// Deriving from PluginLoading puts test_plugin_good in place first. The rows about a plugin name
// or a pipeline name already taken by 'test-plugin' depend on it.
class PluginRefusal : public PluginLoading, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PluginRefusal, IsOneLineNamingTheFileAndLeavesEveryRegistryAsItWas) {
  const Refusal &refusal = GetParam();
  const std::string path = pathOf(refusal.file);
  const test_plugins::RegistryListing before = listRegistries();
  std::string error;
  vorn::LoadedPlugin loaded;
  // A marker that a refused load must leave alone: the record is to be filled in on success only.
  loaded.name = "untouched";
  EXPECT_TRUE(quor::failed(vorn::loadPlugin(path, error, &loaded)));
  // Finding the text at position 0 means the message starts with it. The path is compared in its
  // escaped form, which matters for the row with the NUL byte.
  EXPECT_EQ(error.rfind("cannot load plugin '" + shownPath(path) + "': ", 0), 0u) << error;
  // Looked for as a part of the message, because some reasons go on with text that varies, such as
  // the path after "already loaded, from '".
  EXPECT_NE(error.find(refusal.reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(loaded.name, "untouched");
  EXPECT_EQ(listRegistries(), before);
  // A refusal is not remembered as a load: the same file is refused again.
  std::string again;
  EXPECT_TRUE(quor::failed(vorn::loadPlugin(path, again)));
  // The wording must match too. Had the first attempt left the plugin's name or a pipeline behind,
  // the second could be refused for a different reason.
  EXPECT_EQ(again, error);
  EXPECT_EQ(listRegistries(), before);
}

// Rows about taken names expect both sides in the message: the name asked for with its plugin, and
// the present holder with its origin. In PipelineNameTwiceInOnePlugin the holder is the same
// plugin's earlier registration, so the unchanged listing also shows that this first registration
// was withdrawn.
const Refusal kRefusals[] = {
    {"MissingFile", "<missing>", "no such file"},
    // The system would read only the bytes before the NUL: a loadable plugin.
    {"PathWithANulByte", "<nul>", "the path holds a NUL byte"},
    {"Directory", "<directory>", "not a regular file"},
    // A bare name is a file of the working directory, never one the dynamic
    // loader would find on its search path.
    {"BareNameIsNotSearchedFor", "libc.so.6", "no such file"},
    {"NotASharedLibrary", "<text>", "not a shared library that can be loaded: "},
    {"RegistersWhenOpened", "test_plugin_registers_when_opened",
     "it registers when it is opened, outside its registration function"},
    {"NoEntryPoint", "test_plugin_no_entry_point", "it has no entry point vornGetPluginDescriptor"},
    {"NoDescriptor", "test_plugin_no_descriptor", "its entry point returned no descriptor"},
    {"OtherInterfaceVersion", "test_plugin_wrong_version",
     "it was built for plugin interface version 2; this framework takes version 1"},
    {"NoName", "test_plugin_no_name", "its descriptor has no name"},
    {"NameOfALoadedPlugin", "test_plugin_same_name",
     "a plugin named 'test-plugin' is already loaded, from '"},
    {"RegistrationReportsFailure", "test_plugin_reports_failure",
     "its registration function reported failure"},
    {"RegistrationThrows", "test_plugin_throws",
     "its registration function threw an exception: the test plugin gives up"},
    {"PassNameOfTheLibrary", "test_plugin_pass_clash",
     "cannot register pass 'cse' (plugin bad-plugin 0.1): the name is taken by pass 'cse' "
     "(built in)"},
    {"PipelineNameOfTheProgram", "test_plugin_pipeline_clash",
     "cannot register pipeline 'gpu-lower-to-nvvm-pipeline' (plugin bad-plugin 0.1): the name "
     "is taken by pipeline 'gpu-lower-to-nvvm-pipeline' (built in)"},
    {"PipelineNameOfAnotherPlugin", "test_plugin_pipeline_of_another_plugin",
     "cannot register pipeline 'test-plugin-pipeline' (plugin bad-plugin 0.1): the name is "
     "taken by pipeline 'test-plugin-pipeline' (plugin test-plugin 0.1)"},
    {"PipelineNameTwiceInOnePlugin", "test_plugin_pipeline_twice",
     "cannot register pipeline 'bad-plugin-pipeline' (plugin bad-plugin 0.1): the name is "
     "taken by pipeline 'bad-plugin-pipeline' (plugin bad-plugin 0.1)"},
    {"PassNamedAsAPipeline", "test_plugin_pass_named_as_pipeline",
     "the name is taken by pipeline 'gpu-lower-to-rocdl-pipeline' (built in)"},
    {"RefusedPassIgnoredByThePlugin", "test_plugin_bad_pass_name",
     "cannot register pass 'Bad_Plugin_Pass': a pass name is lower-case words"},
};

INSTANTIATE_TEST_SUITE_P(, PluginRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(PluginLoading, RegistersThePluginsPipelinesAndPassesWithTheirOrigin) {
  std::string error;
  vorn::LoadedPlugin loaded;
  ASSERT_TRUE(
      quor::succeeded(vorn::loadPlugin(pluginPath("test_plugin_good_again"), error, &loaded)))
      << error;
  EXPECT_EQ(loaded.name, "test-plugin-again");
  EXPECT_EQ(loaded.version, "0.1");
  EXPECT_EQ(loaded.path[0], '/');
  EXPECT_EQ(loaded.pipelines, std::vector<std::string>{"test-plugin-pipeline-again"});
  EXPECT_EQ(loaded.passes, std::vector<std::string>{"test-plugin-pass-again"});

  const vorn::PassInfo *pass = vorn::lookupPassInfo("test-plugin-pass-again");
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->getOrigin(), (vorn::RegistrationOrigin{"test-plugin-again", "0.1"}));
  auto pipeline = vorn::PassPipelineInfo::lookup("test-plugin-pipeline-again");
  ASSERT_NE(pipeline, nullptr);
  EXPECT_EQ(pipeline->getOrigin(), (vorn::RegistrationOrigin{"test-plugin-again", "0.1"}));
  // Entries that were there before keep their own origin; loading a plugin must not mark them as
  // the plugin's.
  EXPECT_TRUE(vorn::lookupPassInfo("cse")->getOrigin().isBuiltIn());
  EXPECT_TRUE(
      vorn::PassPipelineInfo::lookup("gpu-lower-to-nvvm-pipeline")->getOrigin().isBuiltIn());

  // Plugins are listed in load order: the fixture's first, then this one. The count of two also
  // requires that no refused load in this process left an entry.
  std::vector<vorn::LoadedPlugin> all = vorn::loadedPlugins();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "test-plugin");
  EXPECT_EQ(all[1].path, loaded.path);
}

TEST_F(PluginLoading, LoadingTheSameFileAgainByAnyPathRegistersNothing) {
  const std::string path = pluginPath("test_plugin_good");
  const std::string link = scratchDirectory() + "/linked-plugin.so";
  // symlink fails if the name already exists, so a link left by an earlier run in the same
  // directory is removed first. The result is ignored because there may be none.
  std::remove(link.c_str());
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  // For a plugin directory /a/plugins this gives /a/plugins/./../plugins/test_plugin_good.so, a
  // different spelling of the same file. The directory must not end in a slash, or the repeated
  // last component would come out empty.
  const std::string dotted =
      std::string(VGP_TEST_PLUGIN_DIR) + "/./../" +
      std::string(VGP_TEST_PLUGIN_DIR).substr(std::string(VGP_TEST_PLUGIN_DIR).rfind('/') + 1) +
      "/test_plugin_good.so";
  const test_plugins::RegistryListing before = listRegistries();
  for (const std::string &again : {path, link, dotted}) {
    std::string error;
    vorn::LoadedPlugin loaded;
    EXPECT_TRUE(quor::succeeded(vorn::loadPlugin(again, error, &loaded))) << again << ": " << error;
    // The record is filled in although nothing new is registered: it describes the plugin as first
    // loaded.
    EXPECT_EQ(loaded.name, "test-plugin") << again;
    EXPECT_EQ(loaded.passes, std::vector<std::string>{"test-plugin-pass"}) << again;
    EXPECT_EQ(listRegistries(), before) << again;
  }
}

/// The text of one pass of the good plugin, read and printed back.
std::string readBack(const std::string &text, std::string &errors) {
  vorn::OpPassManager manager("builtin.module");
  quor::raw_string_ostream errorStream(errors);
  // Refused text gives an empty result, with the reason left in `errors`.
  if (quor::failed(vorn::parsePassPipeline(text, manager, errorStream)))
    return "";
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(manager, os);
  os.flush();
  return printed;
}

TEST_F(PluginLoading, APluginsPassReadsAndPrintsAsTheLibrarysOwnDo) {
  std::string errors;
  const std::string printed = readBack(
      "builtin.module(test-plugin-pass{level=-4 tags={x, {y z}} label='q r'},cse)", errors);
  EXPECT_EQ(errors, "");
  // The text gave three of the five options, out of order. Printing writes all five in the order
  // of the definition: count=7 and enabled=true come from the defaults, label moves ahead of tags,
  // and {y z} keeps its braces because of the space.
  EXPECT_EQ(printed,
            "builtin.module(\n"
            "  test-plugin-pass{level=-4 count=7 enabled=true label='q r' tags={x,{y z}}},\n"
            "  cse,\n"
            ")\n");
  std::string again;
  // Printed text must read back to itself, trailing commas and line breaks included.
  EXPECT_EQ(readBack(printed, again), printed) << again;
  const vorn::PassInfo *info = vorn::lookupPassInfo("test-plugin-pass");
  ASSERT_NE(info, nullptr);
  std::vector<std::string> described;
  for (const vorn::PassFieldInfo &field : info->getFields())
    described.push_back(field.name + ":" + vorn::getPassFieldTypeName(field.type).str() + "=" +
                        field.defaultText);
  // These are the registered defaults, so level is 3 here although the pass read above had -4.
  EXPECT_EQ(described,
            (std::vector<std::string>{"level:int32=3", "count:uint32=7", "enabled:bool=true",
                                      "label:string=plain", "tags:list<string>={a,b}"}));
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty: an empty string is found at every position and the loop would
  // not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

/// The first line of the report on `text`, with `from` replaced by `to`.
std::string firstErrorLine(const std::string &text, const std::string &from,
                           const std::string &to) {
  std::string errors;
  vorn::OpPassManager manager("builtin.module");
  quor::raw_string_ostream os(errors);
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning void.
  EXPECT_TRUE(quor::failed(vorn::parsePassPipeline(text, manager, os))) << text;
  os.flush();
  // If the report has no line break, find gives npos and substr keeps the whole text.
  return replaced(errors.substr(0, errors.find('\n')), from, to);
}

struct FieldMistake {
  const char *label;
  /// A built-in pass with a field of the type, the field, and its text.
  const char *libraryPass;
  const char *libraryField;
  /// The good plugin's field of that type.
  const char *pluginField;
  /// The option text, `FIELD` standing for the field's name.
  const char *text;
};

class PluginFieldMistake : public PluginLoading,
                           public ::testing::WithParamInterface<FieldMistake> {};

TEST_P(PluginFieldMistake, IsReportedInTheWordsOfTheLibrarysOwnPasses) {
  const FieldMistake &mistake = GetParam();
  // For the first row the two texts are convert-index-to-quor{index-type-bitwidth=abc} and
  // test-plugin-pass{level=abc}.
  const std::string library = std::string(mistake.libraryPass) + "{" +
                              replaced(mistake.text, "FIELD", mistake.libraryField) + "}";
  const std::string plugin =
      std::string("test-plugin-pass{") + replaced(mistake.text, "FIELD", mistake.pluginField) + "}";
  // Turning each field name back into FIELD makes the two reports comparable. The pass names are
  // not replaced, so a first line that named its pass would make them differ.
  const std::string message = firstErrorLine(plugin, mistake.pluginField, "FIELD");
  EXPECT_NE(message.find("FIELD"), std::string::npos) << message;
  EXPECT_EQ(message, firstErrorLine(library, mistake.libraryField, "FIELD"));
}

// The two fields of a row must be of one type for their reports to match. 4294967296 is 2 to the
// 32nd, beyond any 32-bit integer; in ScalarTwice both values are valid and only the repetition is
// wrong.
const FieldMistake kFieldMistakes[] = {
    {"Int32NotANumber", "convert-index-to-quor", "index-type-bitwidth", "level", "FIELD=abc"},
    {"Int32OutOfRange", "convert-index-to-quor", "index-type-bitwidth", "level",
     "FIELD=4294967296"},
    {"UInt32Signed", "convert-vector-to-scf", "setting", "count", "FIELD=-1"},
    {"BoolNotABool", "gpu-to-quor-conversion", "host-bare-ptr-convention", "enabled",
     "FIELD=maybe"},
    {"StringWithoutValue", "convert-amdgpu-to-rocdl", "target-chip", "label", "FIELD"},
    {"ScalarTwice", "convert-index-to-quor", "index-type-bitwidth", "level", "FIELD=1 FIELD=2"},
    {"UnknownFieldNearMiss", "convert-index-to-quor", "index-type-bitwidth", "level", "FIELDx=1"},
};

INSTANTIATE_TEST_SUITE_P(, PluginFieldMistake, ::testing::ValuesIn(kFieldMistakes),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
