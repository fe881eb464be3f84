// CPF and CNPJ, the alphanumeric CNPJ among them: as typed or stored, as
// written, and as the inspector reads a field that holds one.
#include <gtest/gtest.h>

#include <string>

#include "text/inscricao.h"
#include "text/position_table.h"

namespace cobranca::text {
namespace {

TEST(TextInscricao, NormalisesAndValidatesCpfsAndCnpjs) {
  struct Case {
    const char* typed;
    const char* normalised;
    bool valid;
  };
  const Case cases[] = {
      {"12.ABC.345/01DE-35", "12ABC34501DE35", true},  // the Receita Federal's worked example
      {"12.abc.345/01de-35", "12ABC34501DE35", true},  // typed in lower case
      {" 12 ABC 345 01DE 35 ", "12ABC34501DE35", true},
      {"AB.1CD.2EF/0001-70", "AB1CD2EF000170", true},
      {"12.ABC.345/01DE-36", "12ABC34501DE36", false},  // wrong second check digit
      {"12.ABC.345/01DE-45", "12ABC34501DE45", false},  // wrong first check digit
      {"12ABC34501DE3A", "12ABC34501DE3A", false},      // check digits stay digits
      {"12ABC34501DE", "12ABC34501DE", false},
      {"12CPF345000128", "12CPF345000128", true},  // a CNPJ with the letters CPF keeps them
      {"11.222.333/0001-81", "11222333000181", true},
      {"11.222.333/0001-82", "11222333000182", false},
      {"00.000.000/0000-00", "00000000000000", true},  // numeric CNPJs check as they always did
      {"123.456.789-09", "12345678909", true},
      {"123.456.789-00", "12345678900", false},
      {"CPF 123.456.789-09", "12345678909", true},  // the label stored payers carry
      {"cpf 529.982.247-25", "52998224725", true},
      {"529.982.247-25 CPF", "52998224725", true},
      {"1234567890", "1234567890", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizaInscricao(c.typed), c.normalised) << c.typed;
    EXPECT_EQ(InscricaoValida(NormalizaInscricao(c.typed)), c.valid) << c.typed;
  }
  EXPECT_FALSE(CnpjValido("12abc34501de35"));  // a normalised inscription is upper case
  EXPECT_FALSE(CpfValido("12345678909 "));
}

// Inscription fields are zero-filled on the left to their width.
TEST(TextInscricao, TheInspectorFlagsOnlyWhatIsNoCpfOrCnpj) {
  struct Case {
    const char* field;
    bool flagged;
  };
  const Case cases[] = {
      {"12ABC34501DE35", false},   {"012ABC34501DE35", false}, {"00012345678909", false},
      {"000012345678909", false},  {"00000000000000", false},  {"               ", false},
      {"11222333000181", false},   {"12ABC34501DE36", true},   {"00012345678900", true},
      {"012ABC34501DE3 ", true},   {"112ABC34501DE35", true},  {"12abc34501de35", true},
  };
  for (const Case& c : cases) {
    const std::string raw = c.field;
    FieldSpec f{1, static_cast<int>(raw.size()), "Número de inscrição", Reading::Inscription};
    const FieldValue v = ReadField(f, raw);
    EXPECT_EQ(v.problem, c.flagged ? "CPF ou CNPJ inválido" : "") << raw;
  }
}

}  // namespace
}  // namespace cobranca::text
