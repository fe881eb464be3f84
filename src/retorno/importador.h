// A return importer declared as data. A layout (`Leitura`) is a list of record
// kinds told apart by their codes (the record type of a CNAB 400 line, the
// record type and segment of a CNAB 240 one); a kind is a table of fields, each
// with its positions as the bank manual counts them (1-based, inclusive), its
// label, how its characters read and where the value goes. An importer is its
// bank codes, its messages, the layout it reads for each layout index and its
// reason table. The frame does the rest once for every importer: it picks the
// layout of the index, dispatches each line to its kind, and for an event
// appends the row, fills it from the table, looks the title and the account up,
// completes it, sets the instruction and movement flags and posts it.
//
// A member of a family is declared as the reference plus what it changes:
//
//   RetornoBradesco400()
//       .Com("detalhe", {Col("NOSSO_NUMERO"), 71, 82, "Nosso número"})
//       .Sem("detalhe", Col("DATA_OPERACAO"))
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/moldura.h"
#include "retorno/motivos/motivos.h"
#include "text/position_table.h"

namespace cobranca::retorno {

// Where the frame puts a field's value.
enum class Entrada : std::uint8_t {
  Coluna,         // the column of cdsRetorno named; several number fields on one column add up
  ChaveTitulo,    // the title key the remittance wrote, for LocalizaTitulo
  NossoNumeroCurto,  // part of the nosso número, looked up when the whole one finds no title
  ChaveConta,     // the account key the remittance wrote, for LocalizaConta
  NumeroConta,    // the account number, for LocalizaConta; a header's stands for the events after it
  CodigoEmpresa,  // the company's code at the bank (text), for LocalizaConta
  Motivos,        // reason codes, decoded with the importer's table into MOTIVO_REJEICAO
  NossoNumeroAlternativo,  // tried when NOSSO_NUMERO finds no title, and then NOSSO_NUMERO
  IdentificadorTitulo,     // the fund's identifier of the title (LocalizaTituloIdentificador), tried first
  Arquivo,        // kept under its name for the records after it (a header's credit date)
  Carteira,       // the bank's portfolio (a number), for LocalizaConta
  Nenhuma,        // read by no one; described for the file inspector
};

struct Destino {
  Entrada entrada;
  std::string nome;  // the column, or the name a header's value is kept under

  Destino(Entrada e, std::string n = {}) : entrada(e), nome(std::move(n)) {}  // NOLINT: tables read better
  bool operator==(const Destino&) const = default;
};

inline Destino Col(std::string coluna) { return {Entrada::Coluna, std::move(coluna)}; }
inline Destino DoArquivo(std::string nome) { return {Entrada::Arquivo, std::move(nome)}; }

// One field of a record kind. Text fields come trimmed and in UTF-8; Digits and
// Amount read as numbers (0 when not a number), an amount divided by
// 10^decimals; dates are nothing for the "no date" zeros and for what is no
// date of the calendar.
struct Campo {
  Destino destino;
  int primeiro = 0;  // 1-based, inclusive
  int ultimo = 0;
  std::string rotulo;  // as the bank manual names the field
  text::Reading leitura = text::Reading::Text;
  int decimais = 0;
  // Read position by position (a row of flags): the characters as they stand,
  // blanks kept, so that the n-th character is the field's n-th position.
  bool posicional = false;
};

// Whether the row of an event settles the title: its occurrence is one of the
// list, or LiquidaTitulo says so for the importer's bank.
struct Movimento {
  bool liquida_titulo = false;
  std::vector<int> ocorrencias;
};

class RegistroLido;
// A rule that really is code, run after the fields and the look-ups.
using Regra = void (*)(RegistroLido&);

// What the frame does with a record of a kind.
enum class Papel : std::uint8_t {
  Ignorado,     // known, carries nothing the import needs (a trailer, a credit split)
  Cabecalho,    // keeps its DoArquivo values for the records after it
  Resumo,       // read before any event, in a first pass: its values stand for every event (a trailer's code)
  Evento,       // one event: a new row
  Complemento,  // completes the row of the last event (CNAB 240 segment U)
};

struct TipoDeRegistro {
  std::string nome;                  // "detalhe", "segmento T"
  std::vector<std::string> codigo;   // the value of each of the layout's codes; empty: any
  Papel papel = Papel::Ignorado;
  std::vector<Campo> campos;
  std::vector<std::pair<std::string, db::Value>> fixos;  // columns every row of the kind gets
  Movimento movimento;
  Regra regra = nullptr;
  // Run after the row is posted (an error log row); its failure leaves the row as it is.
  Regra apos_gravar = nullptr;
};

// A position that tells the record kinds apart, and its name in the message
// for a value no kind has.
struct Codigo {
  int primeiro = 0;
  int ultimo = 0;
  std::string rotulo;  // as the manual names it
  std::string nome;    // "tipo de registro": `tipo de registro "7" desconhecido`
};

// The records of one layout.
struct Leitura {
  int largura = 0;  // characters of a record
  std::vector<Codigo> codigos;
  std::vector<TipoDeRegistro> tipos;
  bool linha_conta_eventos = false;  // LINHA is the count of events so far, not a field

  // This layout with the field of the same destination replaced (all of them
  // when several add up), or added.
  Leitura Com(std::string_view tipo, Campo campo) const;
  // With `campo` added beside any of the same destination (a second amount
  // that adds up on the same column).
  Leitura Mais(std::string_view tipo, Campo campo) const;
  // Without the fields of that destination.
  Leitura Sem(std::string_view tipo, const Destino& destino) const;
  Leitura ComMovimento(std::string_view tipo, Movimento movimento) const;
  Leitura ComRegra(std::string_view tipo, Regra regra) const;
  // With the kind also read under each of `outros` (values of the first code),
  // as a bank that sends the same event in records of several types.
  Leitura TambemComo(std::string_view tipo, std::vector<std::string> outros) const;

  const TipoDeRegistro& Tipo(std::string_view nome) const;

 private:
  TipoDeRegistro& Tipo(std::string_view nome);
};

// The bank code each shared routine receives; kBancoDoLote stands for the bank
// of the return batch (the screen's).
constexpr double kBancoDoLote = 0;
// The routine gets bank 0, which no account has (a factoring company's file).
constexpr double kNenhumBanco = -1;
// No LocalizaTitulo: the title key is taken as read.
constexpr double kTituloComoLido = -2;
// No LocalizaConta: the row's accounts are left unwritten (a fund's file, whose
// titles are found without an account).
constexpr double kSemConta = -3;
struct Bancos {
  double nome = kBancoDoLote;     // ValidaNomeArquivoRetorno
  double titulo = kBancoDoLote;   // LocalizaTitulo
  double conta = kBancoDoLote;    // LocalizaConta
  double liquida = kBancoDoLote;  // LiquidaTitulo
};

// The layout an importer reads for some layout indexes; with a bank, only for
// that bank (Itaú's own positions), preferred to one without.
struct LeituraDoIndice {
  std::vector<int> indices;
  std::optional<double> banco;
  Leitura leitura;
};

// A check of the whole file after the first pass, before any row: given the
// account number the file's records gave, whether to import it, and the
// account the titles are looked up in (0: any). Code of the member's family.
using Confirmacao = bool (*)(TF_ArquivoRetornoDetalhe& ctx, double numero_conta, double& conta_dos_titulos);

struct Importador {
  std::string exportacao;
  std::string assunto_arquivo;  // the file-name message's subject; empty: "o Banco " + the bank code
  std::string assunto_layout;   // the CNAB 240 message's subject; empty: none
  Bancos bancos;
  std::vector<LeituraDoIndice> leituras;
  const TabelaMotivos& (*motivos)() = nullptr;
  // What it says for a layout index other than 0 that it does not read; none: it returns silently.
  std::vector<std::pair<int, std::string>> avisos;
  // Where the file-name message says the prefixes are registered; empty: "no Banco".
  std::string cadastro_arquivo;
  Confirmacao confirma = nullptr;
  // A few words on what sets the member apart, for the catalogue of exports.
  std::string resumo;

  Importador& Resumo(std::string palavras) & {
    resumo = std::move(palavras);
    return *this;
  }
  Importador&& Resumo(std::string palavras) && { return std::move(Resumo(std::move(palavras))); }
};

// The record being read, as a rule sees it.
class RegistroLido {
 public:
  RegistroLido(TF_ArquivoRetornoDetalhe& ctx, const TipoDeRegistro& tipo, const std::vector<std::string>& textos,
               const std::vector<std::pair<std::string, std::string>>& arquivo, int caucionada)
      : ctx_(ctx), tipo_(tipo), textos_(textos), arquivo_(arquivo), caucionada_(caucionada) {}

  // The characters of the kind's first field with that destination; "" when none.
  const std::string& Texto(const Destino& destino) const;
  // What a header kept under the name; "" when none did.
  const std::string& DoArquivo(std::string_view nome) const;
  // COBRANCA_CAUCIONADA of the title's account.
  int caucionada() const { return caucionada_; }
  MemField Coluna(std::string_view nome) { return ctx_.cdsRetorno.FieldByName(nome); }
  TF_ArquivoRetornoDetalhe& contexto() { return ctx_; }

 private:
  TF_ArquivoRetornoDetalhe& ctx_;
  const TipoDeRegistro& tipo_;
  const std::vector<std::string>& textos_;
  const std::vector<std::pair<std::string, std::string>>& arquivo_;
  int caucionada_;
};

// The reader of an importer for a layout index, for the bank `banco` (the
// screen's when the importer names none); null when the importer reads no
// such index.
std::unique_ptr<LeitorRetorno> NovoLeitor(TF_ArquivoRetornoDetalhe& ctx, const Importador& importador, int indice);

// The import of the screen's file by the frame.
void Importa(TF_ArquivoRetornoDetalhe& ctx, const Importador& importador);

// The record kinds of the importer's first layout, for the file inspector.
std::vector<text::RecordSpec> Descreve(const Importador& importador);

}  // namespace cobranca::retorno
