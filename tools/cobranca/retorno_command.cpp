#include "retorno_command.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/query.h"
#include "library/export_table.h"
#include "output.h"
#include "plugin.h"
#include "session/global_library.h"
#include "text/datetime.h"
#include "text/decimal.h"
#include "text/encoding.h"

namespace cobranca::tool {

namespace {

// The host's own keys of the rows, which the importers never fill.
bool ColunaDoHost(const std::string& nome) {
  return nome == "SEQUENCIAL_ARQUIVO_RETORNO" || nome == "SEQUENCIAL_RETORNO";
}

// The plug-in's failure of its last return call, raised here.
void VerificaErro(const Plugin& plugin) {
  auto erro = reinterpret_cast<const char* (*)()>(plugin.Find("cobranca_last_error"));
  if (!erro) throw std::runtime_error("the library has no cobranca_last_error export");
  if (const char* msg = erro()) throw std::runtime_error(msg);
}

template <typename Fn>
Fn Export(const Plugin& plugin, const char* name) {
  void* p = plugin.Find(name);
  if (!p) throw std::runtime_error(std::string("the library has no ") + name + " export");
  return reinterpret_cast<Fn>(p);
}

// A return screen made inside the plug-in, closed on every path.
class Tela {
 public:
  Tela(const Plugin& plugin, const RetornoOptions& o, double bank, int index) : plugin_(plugin) {
    auto abrir = Export<void* (*)(const char*, double, double, int)>(plugin, "cobranca_retorno_contexto_abrir");
    pointer_ = abrir(o.file.c_str(), bank, o.account, index);
    VerificaErro(plugin);
  }
  ~Tela() {
    if (void* fechar = plugin_.Find("cobranca_retorno_contexto_fechar"))
      reinterpret_cast<void (*)(void*)>(fechar)(pointer_);
  }
  Tela(const Tela&) = delete;
  Tela& operator=(const Tela&) = delete;

  void* pointer() const { return pointer_; }
  void Progresso(void (*desenha)(void*, int, int), void* dados) {
    Export<void (*)(void*, void (*)(void*, int, int), void*)>(plugin_, "cobranca_retorno_contexto_progresso")(
        pointer_, desenha, dados);
    VerificaErro(plugin_);
  }
  // The rows as JSON text, valid until the screen is closed.
  const char* Resultado() {
    const char* texto = Export<const char* (*)(void*)>(plugin_, "cobranca_retorno_contexto_resultado")(pointer_);
    VerificaErro(plugin_);
    return texto;
  }

 private:
  const Plugin& plugin_;
  void* pointer_ = nullptr;
};

// A bar on the terminal for long files; nothing for short ones or when standard
// error is not a terminal.
struct Barra {
  int desenhado = -1;
  static void Desenha(void* dados, int posicao, int maximo) {
    auto* b = static_cast<Barra*>(dados);
    constexpr int kLinhasMinimas = 5000, kLargura = 40;
    if (maximo < kLinhasMinimas) return;
    int porcento = static_cast<int>(100.0 * posicao / maximo);
    if (porcento == b->desenhado) return;
    b->desenhado = porcento;
    int cheio = kLargura * porcento / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d", std::string(cheio, '#').c_str(),
                 std::string(kLargura - cheio, '.').c_str(), porcento, posicao, maximo);
    if (posicao >= maximo) std::fputc('\n', stderr);
    std::fflush(stderr);
  }
};

struct Conta {
  double bank = -1;
  int index = 1;
  double company = 1;
};

// What the host knows of the return batch's account.
Conta DadosDaConta(const RetornoOptions& o, const std::string& user, const std::string& password) {
  session::TGlobal_Library view;
  view.DBXConnection.params() = {o.database, user, password, {{"DEFAULT COMPANY", "1"}}};
  view.DBXConnection.Open();
  db::Query q(view.DBXConnection,
              "SELECT AG.CODIGO_BANCO, CC.LAYOUT_REMESSA, CC.CODIGO_EMPRESA FROM KORAX_FIN.CONTA_CORRENTE CC "
              "JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
              "WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  q.ParamByName("CONTA").SetFloat(o.account);
  q.Open();
  Conta c;
  if (q.Eof()) return c;
  c.bank = q.Fields(0).AsFloat();
  if (!q.Fields(1).IsNull()) c.index = static_cast<int>(q.Fields(1).AsInteger());
  c.company = q.Fields(2).AsFloat();
  return c;
}

std::string Mostra(const nlohmann::json& v, const std::string& tipo) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  double d = v.get<double>();
  if (tipo == "data") return text::FormatDateTime(d == std::floor(d) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn:ss", d);
  std::string s = text::DecimalText(d);
  for (char& ch : s)
    if (ch == '.') ch = ',';
  return s;
}

// The result text of the return screen (see retorno/resultado.h) walked without
// holding its rows: `colunas` gets the columns, which come first, and `linha`
// each row, which is then dropped, so a return of a million events never stands
// in memory as a JSON tree. Gives the skipped lines.
nlohmann::json PercorreResultado(const char* texto, const std::function<void(const nlohmann::json&)>& colunas,
                                 const std::function<void(const nlohmann::json&)>& linha) {
  using Evento = nlohmann::json::parse_event_t;
  std::string chave;
  bool tem_colunas = false;
  nlohmann::json resultado =
      nlohmann::json::parse(texto, [&](int profundidade, Evento evento, nlohmann::json& valor) {
        if (profundidade == 1 && evento == Evento::key) chave = valor.get<std::string>();
        if (profundidade == 1 && evento == Evento::array_end && chave == "colunas") {
          colunas(valor);
          tem_colunas = true;
        }
        if (profundidade != 2 || evento != Evento::array_end || chave != "linhas") return true;
        if (!tem_colunas) throw std::runtime_error("the return result gives rows before their columns");
        linha(valor);
        return false;
      });
  return resultado.at("ignoradas");
}

// Prints the rows of the result text; gives the number of skipped lines.
size_t Imprime(const char* resultado, const std::vector<std::string>& escolhidas, OutputFormat formato,
               std::ostream& out) {
  std::vector<size_t> colunas;
  std::vector<std::string> nomes, tipos;
  auto escolhe = [&](const nlohmann::json& cols) {
    colunas.clear();
    nomes.clear();
    tipos.clear();
    auto inclui = [&](size_t i) {
      colunas.push_back(i);
      nomes.push_back(cols[i].at("nome").get<std::string>());
      tipos.push_back(cols[i].at("tipo").get<std::string>());
    };
    if (escolhidas.empty()) {
      for (size_t i = 0; i < cols.size(); ++i)
        if (!ColunaDoHost(cols[i].at("nome").get<std::string>())) inclui(i);
    }
    for (const std::string& nome : escolhidas) {
      size_t i = 0;
      while (i < cols.size() && cols[i].at("nome").get<std::string>() != nome) ++i;
      if (i == cols.size()) throw std::runtime_error("cdsRetorno has no column " + nome);
      inclui(i);
    }
  };
  auto celulas = [&](const nlohmann::json& linha) {
    std::vector<std::string> r;
    for (size_t k = 0; k < colunas.size(); ++k) r.push_back(Mostra(linha.at(colunas[k]), tipos[k]));
    return r;
  };
  if (formato == OutputFormat::Json) {
    // the array as dump(2) writes it, one element at a time
    bool primeira = true;
    const nlohmann::json ignoradas = PercorreResultado(
        resultado,
        [&](const nlohmann::json& cols) {
          escolhe(cols);
          out << "[";
        },
        [&](const nlohmann::json& linha) {
          nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
          for (size_t k = 0; k < colunas.size(); ++k) {
            const nlohmann::json& v = linha.at(colunas[k]);
            if (tipos[k] == "data" && !v.is_null()) objeto[nomes[k]] = Mostra(v, tipos[k]);
            else if (v.is_number_float() && v.get<double>() == std::trunc(v.get<double>()) &&
                     std::fabs(v.get<double>()) < 9e15)
              objeto[nomes[k]] = static_cast<int64_t>(v.get<double>());  // keys and counts read as whole numbers
            else objeto[nomes[k]] = v;
          }
          out << (primeira ? "\n  " : ",\n  ");
          for (char ch : objeto.dump(2)) {
            out << ch;
            if (ch == '\n') out << "  ";  // an element of the array is indented once more
          }
          primeira = false;
        });
    out << (primeira ? "]\n" : "\n]\n");
    return ignoradas.size();
  }
  if (formato == OutputFormat::Csv) {
    return PercorreResultado(
               resultado,
               [&](const nlohmann::json& cols) {
                 escolhe(cols);
                 PrintCsvLine(nomes, out);
               },
               [&](const nlohmann::json& l) { PrintCsvLine(celulas(l), out); })
        .size();
  }
  // table: one row per event, the columns as wide as their widest value, measured
  // in a first walk over the rows; the printer escapes control characters of the
  // file, so that its bytes cannot steer the terminal
  std::optional<TablePrinter> tabela;
  const size_t ignoradas = PercorreResultado(
                               resultado,
                               [&](const nlohmann::json& cols) {
                                 escolhe(cols);
                                 tabela.emplace(nomes);
                               },
                               [&](const nlohmann::json& l) { tabela->Measure(celulas(l)); })
                               .size();
  if (!tabela) tabela.emplace(nomes);
  tabela->PrintHeading(out);
  PercorreResultado(resultado, [](const nlohmann::json&) {},
                    [&](const nlohmann::json& l) { tabela->PrintRow(celulas(l), out); });
  tabela->PrintCount(out);
  return ignoradas;
}

}  // namespace

CLI::App* AddRetornoCommand(CLI::App& app, RetornoOptions& o) {
  CLI::App* cmd = app.add_subcommand("retorno", "import a bank return file through the library's importer export");
  cmd->add_option("--db", o.database, "database file")->required();
  cmd->add_option("--importer", o.importer, "the importer export, e.g. ex_importa_retorno_cobranca_bradesco")
      ->required();
  cmd->add_option("--account", o.account, "the return batch's account (SEQUENCIAL_CONTA_CORRENTE)")->required();
  cmd->add_option("--bank", o.bank, "the return batch's bank; default: the account's");
  cmd->add_option("--index", o.index, "layout index 0 CNAB240, 1 CNAB 400, 2 CNAB 444, 3 CNAB240 Autbank; "
                                      "default: the account's");
  cmd->add_option("--format", o.format, "table, csv or json")->check(CLI::IsMember({"table", "csv", "json"}));
  cmd->add_option("--columns", o.columns, "the columns to print, separated by commas; default: all")->delimiter(',');
  cmd->add_option("--user", o.user, "database user");
  cmd->add_option("file", o.file, "the return file")->required();
  return cmd;
}

int RunRetorno(const RetornoOptions& o, const std::string& user, const std::string& password) {
  const OutputFormat formato = ParseOutputFormat(o.format);
  // Only an importer of the library, by its exact name, is called.
  const library::LayoutExport* entry = library::FindLayoutExport(o.importer);
  if (!entry || entry->kind != library::ExportKind::Importer)
    throw std::runtime_error("'" + o.importer + "' is not an importer export of the library");
  Conta conta = DadosDaConta(o, user, password);
  const double bank = o.bank >= 0 ? o.bank : conta.bank;
  if (bank < 0) throw std::runtime_error("account " + text::DecimalText(o.account) + " not found: give --bank");
  const int index = o.index >= 0 ? o.index : conta.index;

  Plugin plugin(DefaultPluginPath());
  plugin.DBSyncXE(text::Utf8ToCp1252("SERVER NAME=" + o.database + "\r\nUSER NAME=" + user + "\r\nPASSWORD=" +
                                     password + "\r\nDEFAULT COMPANY=" +
                                     std::to_string(static_cast<long long>(conta.company)) + "\r\n"));
  void* importer = plugin.Find(o.importer);
  if (!importer) throw std::runtime_error("the library has no " + o.importer + " export");
  size_t ignoradas = 0;
  {
    Tela tela(plugin, o, bank, index);
    Barra barra;
    if (::isatty(STDERR_FILENO)) tela.Progresso(&Barra::Desenha, &barra);
    void* variavel = tela.pointer();
    reinterpret_cast<void (*)(void*)>(importer)(&variavel);
    VerificaErro(plugin);
    // printed from the screen's own text, which lives as long as the screen
    ignoradas = Imprime(tela.Resultado(), o.columns, formato, std::cout);
  }
  plugin.LibExit();
  if (ignoradas == 0) return 0;
  std::cerr << "cobranca: " << ignoradas << (ignoradas == 1 ? " event line was" : " event lines were")
            << " not imported (see the message above)\n";
  return 2;
}

}  // namespace cobranca::tool
