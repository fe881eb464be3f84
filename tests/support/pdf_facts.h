// What poppler's tools read from a PDF the library wrote: its pages, page size,
// images and text, for tests that check a printed report as a reader sees it.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace cobranca::testing {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

struct PdfFacts {
  int pages = 0;
  std::string page_size;           // as pdfinfo says it: "612 x 792 pts (letter)"
  int images = 0;                  // images drawn, over all pages
  std::vector<std::string> texts;  // the text of each page, laid out
};

inline PdfFacts ReadPdf(const std::string& path) {
  PdfFacts facts;
  const std::string quoted = "'" + path + "'";
  const std::string info = CommandOutput("pdfinfo " + quoted + " 2>/dev/null");
  auto value = [&](const std::string& key) {
    size_t at = info.find(key + ":");
    if (at == std::string::npos) return std::string();
    at = info.find_first_not_of(' ', at + key.size() + 1);
    return info.substr(at, info.find('\n', at) - at);
  };
  const std::string pages = value("Pages");
  facts.pages = pages.empty() ? 0 : std::stoi(pages);
  facts.page_size = value("Page size");
  const std::string images = CommandOutput("pdfimages -list " + quoted + " 2>/dev/null");
  for (size_t at = images.find('\n'); at != std::string::npos; at = images.find('\n', at + 1))
    if (images.find(" image ", at) < images.find('\n', at + 1)) ++facts.images;
  const std::string text = CommandOutput("pdftotext -layout " + quoted + " - 2>/dev/null");
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    facts.texts.push_back(text.substr(start, ff - start));
  return facts;
}

}  // namespace cobranca::testing
