// "cobranca layouts": the catalogue of the library's layout exports, one row
// per entry of the export table, made from the declarations the exports run
// (the layouts' guards and headers, the importers' bank codes and subjects).
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace cobranca::tool {

struct LayoutsOptions {
  std::string format = "table";  // table, csv, json, or list: the names the plug-in exports, one a line
  std::string library;           // the plug-in, for the list
};

CLI::App* AddLayoutsCommand(CLI::App& app, LayoutsOptions& options);

void RunLayouts(const LayoutsOptions& options, std::ostream& out);

}  // namespace cobranca::tool
