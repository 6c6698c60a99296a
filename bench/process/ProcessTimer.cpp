//===- ProcessTimer.cpp - Wall time of whole short-lived processes --------===//
//
//   process-timer RUNS WARMUP < commands
//
// Each line of standard input is one command: a label, then the program and
// its arguments, all separated by tabs. The timer runs every command RUNS
// times in interleaved rounds (round r starts at command r, so no command
// always follows the same neighbour), after WARMUP untimed rounds that bring
// the images into the page cache. A run is spawned with its standard streams
// on /dev/null and timed from just before posix_spawn to the return of
// waitpid on a monotonic clock: the process's whole life, loader included,
// and a spawn cost that is the same for every command.
//
// Prints one line per command: label, median, minimum and maximum in
// microseconds, tab-separated. Exits 1 when a command cannot be spawned or
// does not exit with status 0: such a figure would not measure the command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Command {
  std::string label;
  std::vector<std::string> words;
  std::vector<double> microseconds;
};

std::vector<std::string> splitTabs(const std::string &line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, '\t'))
    fields.push_back(field);
  return fields;
}

bool readCommands(std::istream &in, std::vector<Command> &commands) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty())
      continue;
    std::vector<std::string> fields = splitTabs(line);
    if (fields.size() < 2) {
      std::cerr << "process-timer: a command line needs a label and a program: " << line << "\n";
      return false;
    }
    Command command;
    command.label = fields.front();
    command.words.assign(fields.begin() + 1, fields.end());
    commands.push_back(std::move(command));
  }
  return !commands.empty();
}

/// Runs the command once; returns its wall time in microseconds, or a
/// negative number when it could not be spawned or did not succeed.
double timeOnce(const Command &command, posix_spawn_file_actions_t *actions) {
  std::vector<char *> argv;
  for (const std::string &word : command.words)
    argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int error = posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ);
  if (error != 0) {
    std::cerr << "process-timer: cannot run " << argv[0] << ": " << std::strerror(error) << "\n";
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      std::cerr << "process-timer: waitpid: " << std::strerror(errno) << "\n";
      return -1;
    }
  }
  auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "process-timer: " << command.label << " did not exit with status 0\n";
    return -1;
  }
  return std::chrono::duration<double, std::micro>(stop - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  if (values.size() % 2 == 1)
    return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: process-timer RUNS WARMUP < commands\n";
    return 2;
  }
  int runs = std::atoi(argv[1]);
  int warmup = std::atoi(argv[2]);
  if (runs < 1 || warmup < 0) {
    std::cerr << "process-timer: RUNS must be at least 1 and WARMUP at least 0\n";
    return 2;
  }
  std::vector<Command> commands;
  if (!readCommands(std::cin, commands)) {
    std::cerr << "process-timer: no commands on standard input\n";
    return 2;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                     stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);

  size_t count = commands.size();
  for (int round = 0; round < warmup + runs; ++round) {
    for (size_t i = 0; i < count; ++i) {
      Command &command = commands[(round + i) % count];
      double microseconds = timeOnce(command, &actions);
      if (microseconds < 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 1;
      }
      if (round >= warmup)
        command.microseconds.push_back(microseconds);
    }
  }
  posix_spawn_file_actions_destroy(&actions);

  for (const Command &command : commands) {
    auto [lowest, highest] =
        std::minmax_element(command.microseconds.begin(), command.microseconds.end());
    std::printf("%s\t%.1f\t%.1f\t%.1f\n", command.label.c_str(), median(command.microseconds),
                *lowest, *highest);
  }
  return 0;
}
