/*
 * Derives the four Banco Sofisa layouts from Banco Industrial's common layout by copying it and
 * patching records. Sofisa replaces header and detail fields, filters address text to letters and
 * digits, and appends the NF-e key to the detail. Each later version starts from a fresh build of
 * the one before and changes a few more fields or records. LayoutsSofisa builds all four once and
 * hands out pointers to them.
 */
#include "layouts/cnab400_sofisa.h"

#include <stdexcept>
#include <string>

#include "layouts/cnab400_industrial.h"
#include "layouts/row.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

// A value made only of blanks counts as empty here, because the text is checked after
// remessa::Apara.
Condition Vazio(const char* coluna) {
  return {{coluna}, [c = Column(coluna)](const Row& r) { return remessa::Apara(r.Text(c)).empty(); }};
}

// Sofisa reads its address fields as letters and digits: after the accents
// are replaced one for one, every other character becomes a space, so each
// keeps its place and the field its length.
Formatted LetrasEDigitos(const char* coluna, int largura) {
  // Example: if RemoveAcentos gives "Rua Jose, 12", the comma becomes a space and after .U() the
  // field reads "RUA JOSE  12", cut to largura.
  return S(Calc({coluna}, [c = Column(coluna)](const Row& r) {
           const std::string texto = remessa::RemoveAcentos(r.Text(c));
           std::string out;
           out.reserve(texto.size());
           // A character left as several UTF-8 bytes becomes one space, from its lead byte; its
           // continuation bytes are skipped.
           for (unsigned char ch : texto) {
             if ((ch & 0xC0) == 0x80) continue;  // the rest of a character not replaced
             const bool letra = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
             out += letra || (ch >= '0' && ch <= '9') ? static_cast<char>(ch) : ' ';
           }
           return out;
         }))
      .First(largura)
      .U();
}

// Returns a copy of the first record with that name. A missing name throws std::logic_error,
// because the layout being built lacks a record this file relies on.
Record Copia(const Layout& l, std::string_view nome) {
  for (const Layout::Entry& e : l.entries())
    if (e.record.name == nome) return e.record;
  throw std::logic_error("no record named " + std::string(nome));
}

// CNAB 444: the NF-e access key follows the detail's 400 characters when the
// account sends that layout.
void ComChaveNfe(Layout& l) {
  // The detail copy is widened to 444 and carries the key in 401-444 only when LAYOUT_REMESSA is
  // 2. Detail and trailer are both removed and added back in that order, so the trailer stays
  // after the widened detail.
  Record detalhe = Copia(l, "detalhe");
  Record trailer = Copia(l, "trailer");
  detalhe.width = 444;
  detalhe.fields.push_back({401, 444, "Chave de acesso da NF-e",
                            When(IntegerIs("LAYOUT_REMESSA", 2), Z(Col("CHAVE_ACESSO_NFE")), Nothing())});
  l.Remove("detalhe").Remove("trailer").Add(Part::Detail, std::move(detalhe)).Add(Part::Trailer, std::move(trailer));
}

// --- sofisa ---

Layout Sofisa() {
  Layout l = RemessaIndustrialBrasil().Member("ex_gera_remessa_cobranca_sofisa");
  l.Summarised("filtro de letras e dígitos");
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Sofisa")).Remove("sacador");
  l.Replace("header", {
                          {27, 46, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
                          {77, 94, "Número e nome do banco", S(Lit("637SOFISA S/A"))},
                      });
  l.Replace("detalhe", {
      {2, 3, "Tipo de inscrição da empresa",
       When(ComSacadorAvalista(), Z(Col("TIPO_INSCRICAO_SACADOR")), Z(Col("TIPO_INSCRICAO_EMPRESA")))},
      {18, 37, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
  });
  // Splits 63-108 anew: the correspondent bank's our number in 63-70 (zeros when empty), Sofisa's
  // own in 71-83, then blanks and the portfolio.
  Redefine(l, "detalhe", {
      {63, 70, "Nosso número no banco correspondente",
       When(Vazio("NOSSO_NUMERO_BCOCORRESPONDENTE"), Zeros(), Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(8).U())},
      {71, 83, "Nosso número", Z(Col("NOSSO_NUMERO")).First(13).U()},
      {84, 107, "Brancos", Blank()},
      {108, 108, "Código da carteira", S(Col("CARTEIRA_IMPRESSAO")).First(1)},
  });
  l.Replace("detalhe", {
      {111, 120, "Seu número", S(Col("NUMERO_TITULO")).First(10).U()},
      {140, 142, "Código do banco", Z(Col("CODIGO_BANCO"))},
      {148, 149, "Espécie do título", S(Col("ESPECIE_BOLETO")).First(2)},
      {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1")).First(2)},
      {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2")).First(2)},
      {275, 314, "Endereço do pagador", LetrasEDigitos("ENDERECO_CLIENTE", 40)},
      {315, 326, "Bairro do pagador", LetrasEDigitos("BAIRRO_CLIENTE", 12)},
      {335, 349, "Cidade do pagador", LetrasEDigitos("CIDADE_CLIENTE", 15)},
      {352, 381, "Nome do sacador/avalista",
       When(ComSacadorAvalista(), LetrasEDigitos("SACADOR_AVALISTA", 30), Blank())},
      {394, 394, "Moeda", Z(Col("MOEDA"))},
  });
  // Runs last, so the copied detail carries every change made above.
  ComChaveNfe(l);
  return l;
}

// --- sofisav2: the guarantor's inscription, the fine and the type 5 record ---

Condition ComMulta() { return NumberAbove("PORCENTAGEM_MULTA", 0); }

Layout SofisaV2() {
  Layout l = Sofisa().Member("ex_gera_remessa_cobranca_sofisav2");
  l.Summarised("registro do sacador/avalista, tipo 5");
  l.Replace("detalhe", {{4, 17, "Número de inscrição da empresa",
                         When(ComSacadorAvalista(), Inscricao(Col("CPF_CNPJ_AVALISTA")),
                              Inscricao(Col("INSCRICAO_EMPRESA")))}});
  // With a fine above zero the record sends code "2", the percentage from PORCENTAGEM_MULTA_4C
  // read as an amount with four decimals, and "01" days. Without a fine it sends "0", zeros and
  // "00".
  Redefine(l, "detalhe", {
      {63, 73, "Nosso número no banco correspondente",
       When(Vazio("NOSSO_NUMERO_BCOCORRESPONDENTE"), Zeros(),
            Z(Col("NOSSO_NUMERO_BCOCORRESPONDENTE")).First(11).U())},
      {74, 86, "Nosso número", Z(Col("NOSSO_NUMERO")).First(13).U()},
      {87, 89, "Brancos", Blank()},
      {90, 90, "Código da multa", When(ComMulta(), Lit("2"), Lit("0"))},
      {91, 103, "Percentual da multa",
       When(ComMulta(), Z(Col("PORCENTAGEM_MULTA_4C")).First(13).U().ReadAs(text::Reading::Amount, 4), Zeros())},
      {104, 105, "Dias para cobrança da multa", When(ComMulta(), Lit("01"), Lit("00"))},
      {106, 107, "Brancos", Blank()},
  });
  // The type 5 guarantor record is placed right after the detail, for titles with a guarantor
  // only.
  l.AddAfter("detalhe", RegistroSacadorIndustrial(), ComSacadorAvalista());
  l.Replace("sacador", {
      {122, 123, "Tipo de inscrição do sacador/avalista", Z(Col("TIPO_INSCRICAO_SAC_AVALISTA637"))},
      {124, 137, "Número de inscrição do sacador/avalista", Inscricao(Col("CPF_CNPJ_AVALISTA"))},
      {138, 177, "Endereço do sacador/avalista", LetrasEDigitos("LOGRADOURO_SACADOR", 40)},
      {178, 189, "Bairro do sacador/avalista", LetrasEDigitos("BAIRRO_SACADOR", 12)},
      {198, 212, "Cidade do sacador/avalista", LetrasEDigitos("CIDADE_SACADOR", 15)},
  });
  return l;
}

// --- sofisav2_sacador and sofisav3_sacador: the company's own inscription ---

Layout SofisaV2Sacador() {
  Layout l = SofisaV2().Member("ex_gera_remessa_cobranca_sofisav2_sacador");
  l.Summarised("o sacador/avalista nos campos da empresa");
  l.Remove("sacador").Replace("detalhe", {{4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))}});
  return l;
}

Layout SofisaV3Sacador() {
  Layout l = SofisaV2Sacador().Member("ex_gera_remessa_cobranca_sofisav3_sacador");
  l.Summarised("o banco correspondente no header");
  // The bank name is chosen in order: DESC_BANCO_CORRESPONDENTE, then DESC_BANCO, each cut to 18,
  // then the literal when both are empty.
  l.Replace("header", {{77, 94, "Número e nome do banco",
                        When(Vazio("DESC_BANCO_CORRESPONDENTE"),
                             When(Vazio("DESC_BANCO"), S(Lit("637BANCO SOFISA SA")), S(Col("DESC_BANCO")).First(18)),
                             S(Col("DESC_BANCO_CORRESPONDENTE")).First(18))}});
  return l;
}

}  // namespace

// Each static comes from its own fresh chain of builds, so the four layouts share no state.
const std::vector<const Layout*>& LayoutsSofisa() {
  static const Layout sofisa = Sofisa(), v2 = SofisaV2(), v2_sacador = SofisaV2Sacador(), v3 = SofisaV3Sacador();
  static const std::vector<const Layout*> layouts = {&sofisa, &v2, &v2_sacador, &v3};
  return layouts;
}

}  // namespace cobranca::layouts
