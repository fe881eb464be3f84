// Running the cobranca program as a person or a script would, for the tests of its verbs.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cobranca::testing {

struct ToolRun {
  int status;       // exit status; -1 when it did not exit normally
  std::string out;  // what it printed on standard output (and error, when merged)
};

// `args` may carry its own redirections (e.g. "2>file") when merge_stderr is false;
// `shell_prefix` runs before the program in the same shell (e.g. a ulimit).
inline ToolRun RunTool(const std::string& args, bool merge_stderr = true, const std::string& shell_prefix = {}) {
  std::string cmd = shell_prefix + std::string(COBRANCA_TOOL_PATH) + " " + args + (merge_stderr ? " 2>&1" : "");
  ToolRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

struct ToolRunApart {
  int status;
  std::string out;  // standard output
  std::string err;  // standard error
};

// The program with its standard error kept apart, through a file in `dir`.
inline ToolRunApart RunToolApart(const std::string& args, const std::filesystem::path& dir) {
  const std::string err = (dir / "stderr.txt").string();
  const ToolRun run = RunTool(args + " 2>" + err, false);
  std::ifstream in(err, std::ios::binary);
  return {run.status, run.out, std::string(std::istreambuf_iterator<char>(in), {})};
}

}  // namespace cobranca::testing
