// "lote xml": the batches screen's XML button clicked on one batch, as a user
// would: the invoice XML behind the batch fetched from the company's document
// manager, zipped and queued for e-mail. Prints what was recorded: the
// notification's key, each attachment's name and size and the number of XML
// files in it. The screen's messages go to standard error; a refusal, or a
// click that recorded nothing, ends with status 1.
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace cobranca::tool {

struct LoteXmlOptions {
  std::string database;
  std::string user;
  int64_t lote = 0;
};

// Adds "xml" under the "lote" command of the app.
CLI::App* AddLoteXmlCommand(CLI::App& app, LoteXmlOptions& options);

int RunLoteXml(const LoteXmlOptions& options, const std::string& user, const std::string& password);

}  // namespace cobranca::tool
