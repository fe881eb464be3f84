// What a layout needs from whoever asks for a file, and nothing more: the
// rows to write (a statement of the generation context, by name), the layout
// index chosen on the screen, the file's name, a place for a refusal, a
// connection for the look-ups a layout declares beside itself, and where the
// count of records written goes.
//
// The remittance detail form is the usual source (FormSource); a layout never
// sees the form itself, so a family file can only reach what is listed here.
#pragma once

#include <string>
#include <string_view>

#include "db/connection.h"
#include "db/query.h"
#include "remessa/arquivo_remessa_detalhe.h"

namespace cobranca::layouts {

// A statement that only one layout runs, declared in that layout's file with
// its parameters named in the SQL; it runs on the source's connection.
struct LookUp {
  std::string name;  // for messages: "endereço do sacador/avalista"
  std::string sql;
};

// The rows statements of the generation context, by the names layouts give.
inline constexpr std::string_view kRemessaRows = "qryRemessaCNAB400";

class GenerationSource {
 public:
  virtual ~GenerationSource() = default;

  // A rows statement of the generation context, open; throws for a name
  // it does not have.
  virtual db::Query& Rows(std::string_view statement) = 0;
  virtual int LayoutIndex() const = 0;
  virtual const std::string& FileName() const = 0;
  virtual db::Connection& Connection() = 0;
  // A refusal of the layout (its guard): shown as an error, no file written.
  virtual void ShowError(const std::string& message) = 0;
  virtual void RecordsWritten(long count) = 0;
};

// The remittance detail form as a generation source.
class FormSource final : public GenerationSource {
 public:
  explicit FormSource(remessa::TF_ArquivoRemessaDetalhe& form) : form_(form) {}

  db::Query& Rows(std::string_view statement) override;
  int LayoutIndex() const override { return form_.rgLayout.item_index; }
  const std::string& FileName() const override { return form_.nome_arquivo; }
  db::Connection& Connection() override { return form_.connection(); }
  void ShowError(const std::string& message) override;
  void RecordsWritten(long count) override { form_.registros_gravados = count; }

 private:
  remessa::TF_ArquivoRemessaDetalhe& form_;
};

}  // namespace cobranca::layouts
