// The document manager's stand-in as a program, for the demo: serves on
// 127.0.0.1 at a free port a small document for every access key named on the
// command line (KEY:NUMBER), expects the cookie of the stand-in's default
// access with the company CNPJ given, prints the port and runs until its
// standard input closes.
//
//   edoc_standin --cnpj 11222333000181 35260611222333000181550010000001231000001234:123 ...
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/edoc_stub.h"

int main(int argc, char** argv) {
  cobranca::testing::EdocStub::Acesso acesso;
  std::vector<std::pair<std::string, int>> notas;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--cnpj" && i + 1 < argc) {
      acesso.cnpj = argv[++i];
      continue;
    }
    size_t dois_pontos = arg.find(':');
    if (dois_pontos == std::string::npos) {
      std::cerr << "usage: edoc_standin [--cnpj DIGITS] KEY:NUMBER...\n";
      return 2;
    }
    notas.emplace_back(arg.substr(0, dois_pontos), std::stoi(arg.substr(dois_pontos + 1)));
  }
  cobranca::testing::EdocStub edoc(acesso);
  for (const auto& [chave, numero] : notas) edoc.AdicionaNota(chave, cobranca::testing::EdocStub::Xml(chave, numero));
  std::cout << edoc.porta() << std::endl;
  while (std::cin.get() != std::char_traits<char>::eof()) {
  }
  return 0;
}
