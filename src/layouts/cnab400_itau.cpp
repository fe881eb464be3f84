/*
 * Builds the three Itaú CNAB 400 layouts from field lists. Header() and Detalhe() describe the
 * 400-character records, and Until() cuts those lists short so that Header444() and Detalhe444()
 * can append the 444-character tails. ItauJan00() registers both widths and lets each row's layout
 * index choose between them, 2 meaning 444. UbsPactual() and ItauAntigo() start from Itau400() and
 * swap fields. LayoutsItau() builds each layout once, on its first call, and returns pointers to
 * those function-local statics.
 */
#include "layouts/cnab400_itau.h"

#include <string>
#include <utility>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// These column handles are shared by the calculated sources below, so each Calc names the same
// column it reads.
const Column kNomeEmpresaMae("NOME_EMPRESA_MAE");
const Column kEspecie("ESPECIE_BOLETO");
const Column kNumeroTitulo("NUMERO_TITULO");

// The 444-character records are the 400-character ones to `last`, then their own
// tail; they keep their names, being the same records in another width.
std::vector<Field> Until(const Record& record, int last) {
  std::vector<Field> fields;
  // A field survives only if it ends at or before `last`, and one straddling the cut is dropped
  // whole, so the caller's tail must begin right after the last kept field. Until(Header(), 100)
  // keeps every field up to 95-100 and drops 101-394.
  for (const Field& f : record.fields)
    if (f.last <= last) fields.push_back(f);
  return fields;
}

// The two conditions are exact complements, so in ItauJan00 each row meets one record of every
// header, detail and trailer pair and never both: index 2 takes the 444 records, and any other
// index takes the 400 ones.
Condition IndiceCnab444() { return LayoutIndexIs(2); }
Condition IndiceCnab400() {
  return {{}, [](const Row& r) { return r.LayoutIndex() != 2; }};
}

// The parent company's name when the account names one, otherwise the company's.
Condition ComEmpresaMae() {
  // Only a null NOME_EMPRESA_MAE makes Header444 fall back to NOME_EMPRESA.
  return {{kNomeEmpresaMae.name()}, [](const Row& r) { return !r.IsNull(kNomeEmpresaMae); }};
}

// Itaú reads the species as two digits (nota 5 of its manual). A wallet that
// stores the abbreviation gets its code; an abbreviation the manual does not
// list is "99" (diversos), as the Bradesco reference does.
Source EspecieItau() {
  return Calc({kEspecie.name()}, [](const Row& r) {
    static const std::pair<const char*, const char*> kSiglas[] = {
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"ME", "04"}, {"RC", "05"}, {"CT", "06"},
        {"DS", "08"}, {"LC", "09"}, {"ND", "13"}, {"DD", "15"}, {"EC", "16"}, {"PS", "17"},
    };
    // Only the first two characters count, so "DMX" is read as "DM" and gets "01". All-digit
    // values pass unchanged ("12" stays "12"), and an empty value also passes the digit test and
    // goes to Z() as it is. An unlisted abbreviation such as "XY" gives "99".
    std::string especie = text::Utf8Substr(r.Text(kEspecie), 0, 2);
    if (especie.find_first_not_of("0123456789") == std::string::npos) return especie;
    for (const auto& [sigla, codigo] : kSiglas)
      if (especie == sigla) return std::string(codigo);
    return std::string("99");
  });
}

Record Header() {
  return Cnab400Header({
      {27, 38, "Agência, zeros, conta e DAC da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(12)},
      {39, 46, "Brancos", Blank()},
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30)},
      {77, 79, "Código do banco na câmara de compensação", Lit("341")},
      {80, 94, "Nome do banco por extenso", S(Lit("BANCO ITAU SA"))},
      {95, 100, "Data de geração do arquivo", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 394, "Brancos", Blank()},
  });
}

// Detalhe444 reuses every field that ends by 394, so a field here that ran past 394 would be
// missing from the 444 record. The title number keeps its last ten characters, where UbsPactual
// refuses a longer one.
Record Detalhe() {
  return {"detalhe", 400, {
      {1, 1, "Tipo de registro", Lit("1")},
      {2, 3, "Código de inscrição da empresa", Lit("04")},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {18, 29, "Agência, zeros, conta e DAC da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(12)},
      {30, 37, "Brancos e instrução a ser cancelada", Blank()},
      {38, 62, "Uso da empresa", S(Col("SEU_NUMERO"))},
      // a title without a bank number ("." or "0") goes with zeros, as on every layout
      {63, 70, "Nosso número", When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(), Z(Col("NOSSO_NUMERO")).First(8))},
      {71, 83, "Quantidade de moeda variável", Zeros()},
      {84, 86, "Número da carteira no banco", Z(Col("CARTEIRA_IMPRESSAO"))},
      {87, 107, "Uso do banco", Blank()},
      {108, 108, "Código da carteira", S(Col("TIPO_CARTEIRA"))},
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Número do documento de cobrança", S(Col("NUMERO_TITULO")).Last(10)},
      {121, 126, "Data de vencimento do título", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      // as the query delivers it: 13 digits in cents; a longer value stops the file
      {127, 139, "Valor nominal do título", Z(Col("VALOR")).InCents()},
      {140, 142, "Código do banco na câmara de compensação", Lit("341")},
      {143, 147, "Agência cobradora", Lit("00000")},
      {148, 149, "Espécie do título", Z(EspecieItau())},
      {150, 150, "Aceite", When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N"))},
      {151, 156, "Data de emissão do título", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Primeira instrução de cobrança", Z(Col("INSTRUCAO_1")).First(2)},
      {159, 160, "Segunda instrução de cobrança", Z(Col("INSTRUCAO_2")).First(2)},
      {161, 173, "Juros de um dia", Amount(0, Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para concessão de desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Valor do IOF", Lit("0000000000000")},
      {206, 218, "Valor do abatimento", N(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 220, "Código de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 264, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(30).U().R()},
      {265, 274, "Brancos", Blank()},
      {275, 314, "Logradouro do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 326, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {350, 351, "Estado do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
      {352, 352, "Branco", Lit(" ")},
      {353, 381, "Sacador/avalista",
       When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), S(Col("SACADOR_AVALISTA")).First(29).U().R(), Blank())},
      {382, 385, "Brancos", Blank()},
      {386, 391, "Data de mora", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {392, 393, "Prazo", Z(Col("DIAS_PROTESTO"))},
      {394, 394, "Branco", Lit(" ")},
      {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
  }};
}

Cell TotalLinhas() { return Z(Col("TOTAL_LINHAS")); }

Record Header444() {
  std::vector<Field> fields = Until(Header(), 100);
  // The loop finds the name by its start position, 47. If Header() moved that field, the 444
  // header would keep the plain company name.
  for (Field& f : fields)
    if (f.first == 47)
      f.cell = When(ComEmpresaMae(), S(Col("NOME_EMPRESA_MAE")).First(30), S(Col("NOME_EMPRESA")).First(30));
  // Join appends the tail after the kept fields, so the tail must start at 101. The header's own
  // number is the fixed "000001".
  return {"header", 444, Join({
      fields,
      {
          {101, 108, "Brancos", Blank()},
          {109, 110, "Identificação do sistema", Lit("MX")},
          {111, 117, "Número sequencial da remessa", N(Col("NUMERO_REMESSA"))},
          {118, 438, "Brancos", Blank()},
          {439, 444, "Número sequencial do registro", Lit("000001")},
      },
  })};
}

Record Detalhe444() {
  // The NF-e key at 395-438 takes the place of the 400 record's sequence, and the sequence moves
  // to the 444 record's last six positions.
  return {"detalhe", 444, Join({
      Until(Detalhe(), 394),
      {
          {395, 438, "Chave de acesso da NF-e", S(Col("CHAVE_ACESSO_NFE"))},
          {439, 444, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))},
      },
  })};
}

Record Trailer444() {
  return {"trailer", 444, {
      {1, 1, "Tipo de registro", Lit("9")},
      {2, 438, "Brancos", Blank()},
      {439, 444, "Número sequencial do registro", TotalLinhas()},
  }};
}

// The CNAB 400 records alone, guarded as the pledged portfolio's layout is.
Layout Itau400(std::string export_name) {
  // The guard lists only index 1, where ItauJan00 lists 1 and 2, since these records have no 444
  // form.
  Layout l(std::move(export_name));
  l.Guarded(Cnab400Guard({1}, "o Banco Itaú"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Trailer, Cnab400Trailer(TotalLinhas()));
  return l;
}

Layout ItauJan00() {
  Layout l("ex_gera_remessa_cobranca_itau_jan00");
  l.Summarised("Itaú 400 e 444");
  // Each part is added twice under the complementary index conditions, so a row writes either the
  // 400 set or the 444 set.
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Itaú"))
      .Add(Part::Header, Header(), IndiceCnab400())
      .Add(Part::Header, Header444(), IndiceCnab444())
      .Add(Part::Detail, Detalhe(), IndiceCnab400())
      .Add(Part::Detail, Detalhe444(), IndiceCnab444())
      .Add(Part::Trailer, Cnab400Trailer(TotalLinhas()), IndiceCnab400())
      .Add(Part::Trailer, Trailer444(), IndiceCnab444());
  return l;
}

// The whole title number: a longer one would push the rest of the record.
Source NumeroTituloInteiro() {
  return Calc({kNumeroTitulo.name()}, [](const Row& r) {
    std::string numero = r.Text(kNumeroTitulo);
    // Length is counted in UTF-8 characters, not bytes, so "Nº123" counts as five. Where the
    // reference keeps the last ten characters, an eleven-character number here throws
    // ValueDoesNotFit.
    if (text::Utf8Length(numero) > 10)
      throw ValueDoesNotFit(numero, "tem mais caracteres do que as 10 posições do campo", kNumeroTitulo.name());
    return numero;
  });
}

Layout UbsPactual() {
  Layout l = Itau400("ex_gera_remessa_cobranca_ubspactual");
  l.Summarised("variante do Itaú");
  // Replace swaps fields whose positions match those already in the Itau400 records. In the header
  // these are the service code and its literal; in the detail they are a zero bank number, the
  // whole title number and a zero abatement.
  l.Replace("header", {
                          {10, 11, "Código do serviço", Lit("18")},
                          {12, 26, "Literal serviço", S(Lit("CAUCAO RECEBIV"))},
                      })
      .Replace("detalhe", {
                              {63, 70, "Nosso número", Lit("00000000")},
                              {111, 120, "Número do documento de cobrança", S(NumeroTituloInteiro())},
                              {206, 218, "Valor do abatimento", Lit("0000000000000")},
                          });
  return l;
}

// The older layout: no guard, the detail form's Itaú query (the remittance rows
// under that name), agency 0504 and the account's number in the header.
Layout ItauAntigo() {
  Layout l = Itau400("ex_gera_remessa_cobranca_itau");
  l.Summarised("layout antigo, sobre a consulta do Itaú");
  // This guard takes the place of Itau400's, and the rows come from Q_ArquivoItau. The header's 12
  // positions 27-38 are built as 4 ("0504") + 2 ("00") + 5 account digits + 1 check digit.
  l.Guarded(Guard::AnyIndex())
      .Reads("Q_ArquivoItau")
      // Itaú reads the account as five digits
      .Replace("header", {{27, 38, "Agência, zeros, conta e DAC da empresa",
                           Seq({Lit("0504"), Lit("00"), Z(5, Col("CONTA_CORRENTE")),
                                Z(1, Col("DIGITO_CONTA_CORRENTE"))})}});
  return l;
}

}  // namespace

const std::vector<const Layout*>& LayoutsItau() {
  // Function-local statics are built on the first call, each only once, so the pointers stay valid
  // for the rest of the program.
  static const Layout jan00 = ItauJan00(), ubspactual = UbsPactual(), antigo = ItauAntigo();
  static const std::vector<const Layout*> layouts = {&jan00, &ubspactual, &antigo};
  return layouts;
}

}  // namespace cobranca::layouts
