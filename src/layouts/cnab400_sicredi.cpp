/*
 * Builds the two Sicredi CNAB 400 remittance layouts as records of positioned fields, where each
 * field pairs its first and last position with a cell that formats a column, a literal or a
 * computed value. SicrediV1 assembles the header, then per title the detail, the boleto message
 * and, under their conditions, the guarantor and discount records, then the trailer. Sicredi
 * copies that layout and swaps some fields and the message record. LayoutsSicredi builds both once
 * and hands out pointers to them. QuatroLinhasDe80 and QuatroPedacosDe80 are the two ways the
 * template message is cut into the 320 positions 22-341 of the type 2 record.
 */
#include "layouts/cnab400_sicredi.h"

#include <string>

#include "layouts/cnab400_bradesco.h"
#include "layouts/cnab400_caixa.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// Four lines of 80 make the 320 positions of the message field (341 - 22 + 1 = 320). Both message
// cutters return exactly kLinhas * kLargura characters.
constexpr int kLinhas = 4;
constexpr size_t kLargura = 80;

const Column kInscricaoSacador("INSCRICAO_EMPRESA_SACADOR");
const Column kTipoInscricaoCliente("TIPO_INSCRICAO_CLIENTE");

Condition EmpresaImprime() { return NumberIs("IMPRIME_BOLETO", 1); }
Condition Registrada() { return NumberIs("COBRANCA_REGISTRADA", 1); }
Condition ComAvalista() { return IntegerIs("IMPRIME_SACADOR_AVALISTA", 1); }

// The first nine characters of the our number, zero-filled; a title without a
// number ("." or "0") goes with zeros, as on every layout.
Cell NossoNumero() { return When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(9), Z(9, Col("NOSSO_NUMERO")).First(9)); }

// The title number as the detail's "seu número" (111-120) and the message
// record (342-351) write it: zero-filled, but the bank reads it as text.
Cell SeuNumero() { return Z(Col("NUMERO_TITULO")).First(10).ReadAs(Reading::Text); }
Cell SeuNumeroDoSegundo() { return Z(Col("NUMERO_TITULO")).From(2, 10).ReadAs(Reading::Text); }

// Types 6 and 7 open with the our number (2-16) and the title number from its
// second character (17-26).
std::vector<Field> Abertura(const char* tipo) {
  // Types 6 and 7 both open with these three fields, and Join appends their own fields from 27.
  // The our number is 9 characters plus 6 blanks, which fill the 15 positions 2-16.
  return {
      {1, 1, "Identificação do registro", Lit(tipo)},
      {2, 16, "Nosso número Sicredi", Seq({NossoNumero(), Blank(6)})},
      {17, 26, "Seu número", SeuNumeroDoSegundo()},
  };
}

// Every record ends with its number in the file, zero-filled in 395-400. The number comes from the
// layout's Sequence counter, not from a column of the row.
Field Sequencial() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

// The guarantor's CPF or CNPJ: the one the account names, else the company's.
Cell InscricaoAvalista() {
  // The dependency list names the column the lambda reads. When the sacador inscription is empty
  // text, the company's INSCRICAO_EMPRESA goes instead.
  return When(Condition({kInscricaoSacador.name()}, [](const Row& r) { return !r.Text(kInscricaoSacador).empty(); }),
              Inscricao(Col("INSCRICAO_EMPRESA_SACADOR")), Inscricao(Col("INSCRICAO_EMPRESA")));
}

Cell CodigoPagador() { return Z(Col("CODIGO_CLIENTE")).Last(5); }

// The boleto message of the bank's template (Caixa's placeholders), in four
// lines of 80 (22-341).
Source Mensagem(int banco_modelo, std::string (*linhas)(std::string_view)) {
  Source mensagem = MensagemBoleto(banco_modelo);
  // The template source is built once per record definition and captured by value. For each row
  // its text is fetched into a local scratch string and handed to the chosen cutter, which returns
  // a new string before that scratch goes out of scope.
  return Calc({"CHAVE", "VALOR_ABATIMENTO"}, [mensagem, linhas](const Row& r) {
    std::string scratch;
    return linhas(mensagem.Fetch(r, scratch));
  });
}

// The older layout's message: its first 320 characters as four plain pieces of
// 80. A line break of the template would break the record, so it goes as a blank.
std::string QuatroPedacosDe80(std::string_view mensagem) {
  // Decoding first makes the cut count characters, not bytes, so an accented letter takes one
  // position and is never split. Longer text is cut at 320 with no regard for words, and shorter
  // text is padded with blanks. Each control character, CR and LF included, becomes one blank.
  std::u32string texto = text::Utf8Decode(mensagem);
  texto.resize(kLinhas * kLargura, U' ');
  for (char32_t& c : texto)
    if (c < U' ') c = U' ';
  return text::Utf8Encode(texto);
}

Record Header() {
  return Cnab400Header({
      {27, 31, "Código do beneficiário", Z(Col("CODIGO_CEDENTE_FORMATADO")).First(5).R()},
      {32, 45, "CPF/CNPJ do beneficiário", Inscricao(Col("INSCRICAO_EMPRESA"))},
      {46, 76, "Filler", Blank()},
      {77, 94, "Número e nome do Sicredi", S(Lit("748SICREDI"))},
      {95, 102, "Data de gravação do arquivo", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateYyyyMmDd)},
      {103, 110, "Filler", Blank()},
      {111, 117, "Número da remessa", Z(Col("NUMERO_REMESSA"))},
      {118, 390, "Filler", Blank()},
      {391, 394, "Versão do sistema", Lit("2.00")},
  });
}

// A title the bank prints goes without our number, for the bank to give it,
// and is posted to the payer by the bank.
Record Detalhe() {
  // The flags pair up. A title the company prints sends the our number, "N" for posting and "B"
  // for issue; a title the bank prints sends blanks, "S" and "A". A registered title sends "AA",
  // the customer's acceptance and a protest code ("06" when PROTESTAR is 1, else "00"). An
  // unregistered title sends "C ", a blank acceptance and a blank protest code.
  return {"detalhe", 400, {
      {1, 1, "Identificação do registro detalhe", Lit("1")},
      {2, 3, "Tipo de cobrança e tipo de carteira", When(Registrada(), Lit("AA"), Lit("C "))},
      {4, 4, "Tipo de impressão", Lit("A")},
      {5, 16, "Filler", Blank()},
      {17, 19, "Tipo de moeda, de desconto e de juros", Lit("AAA")},
      {20, 47, "Filler", Blank()},
      {48, 56, "Nosso número Sicredi", When(EmpresaImprime(), NossoNumero(), Blank(9))},
      {57, 62, "Filler", Blank()},
      {63, 70, "Data da instrução", Z(Col("DATA_INSTRUCAO")).ReadAs(Reading::DateYyyyMmDd)},
      {71, 71, "Campo alterado (instrução 31)", Lit(" ")},
      {72, 72, "Postagem do título", When(EmpresaImprime(), Lit("N"), Lit("S"))},
      {73, 73, "Filler", Lit(" ")},
      {74, 74, "Emissão do boleto", When(EmpresaImprime(), Lit("B"), Lit("A"))},
      {75, 78, "Número da parcela e total de parcelas do carnê", Lit("0000")},
      {79, 82, "Filler", Blank()},
      {83, 92, "Valor de desconto por dia de antecipação", Lit("0000000000")},
      {93, 96, "Percentual de multa", Amount(2, Col("PORCENTAGEM_MULTA"))},
      {97, 108, "Filler", Blank()},
      {109, 110, "Instrução", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", SeuNumero()},
      {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
      {127, 139, "Valor do título", Z(Col("VALOR")).InCents()},
      {140, 148, "Filler", Blank()},
      {149, 149, "Espécie de documento", Z(Col("ESPECIE_BOLETO")).ReadAs(Reading::Text)},
      {150, 150, "Aceite do título", When(Registrada(), S(Col("ACEITE_COBRANCA")), Lit(" "))},
      {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
      {157, 158, "Instrução de protesto automático",
       When(Registrada(), When(NumberIs("PROTESTAR", 1), Lit("06"), Lit("00")), Blank())},
      {159, 160, "Número de dias para protesto automático", Z(Col("DIAS_PROTESTO"))},
      {161, 173, "Valor de juros por dia de atraso", Z(Col("VALOR_MORA_DIARIA")).InCents()},
      {174, 179, "Data limite para concessão de desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
      {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
      {193, 205, "Filler", Zeros()},
      {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
      {219, 219, "Tipo de pessoa do pagador", Z(Calc({kTipoInscricaoCliente.name()}, [](const Row& r) {
         return std::to_string(r.Integer(kTipoInscricaoCliente));
       }))},
      {220, 220, "Filler", Lit("0")},
      {221, 234, "CPF/CNPJ do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
      {275, 314, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      {315, 319, "Código do pagador na cooperativa beneficiária", Lit("00000")},
      {320, 325, "Filler", Lit("000000")},
      {326, 326, "Filler", Lit(" ")},
      {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {335, 339, "Código do pagador junto ao beneficiário", CodigoPagador()},
      {340, 353, "CPF/CNPJ do sacador avalista", When(ComAvalista(), InscricaoAvalista(), Zeros())},
      {354, 394, "Nome do sacador avalista", When(ComAvalista(), S(Col("SACADOR_AVALISTA")).First(41).U().R(), Blank())},
      Sequencial(),
  }};
}

// The bank's template row and the cutter are parameters, so V1 (748, QuatroLinhasDe80) and the
// older layout (738, QuatroPedacosDe80) share this record's shape.
Record MensagemBoletoSicredi(int banco_modelo, std::string (*linhas)(std::string_view)) {
  return {"mensagem", 400, {
      {1, 1, "Identificação do registro", Lit("2")},
      {2, 12, "Filler", Blank()},
      {13, 21, "Nosso número Sicredi", NossoNumero()},
      {22, 341, "Mensagens (quatro linhas de 80 posições)", S(Mensagem(banco_modelo, linhas)).R()},
      {342, 351, "Seu número", SeuNumero()},
      {352, 394, "Filler", Blank()},
      Sequencial(),
  }};
}

Record Avalista() {
  return {"avalista", 400, Join({
      Abertura("6"),
      {
          {27, 31, "Código do pagador junto ao beneficiário", CodigoPagador()},
          {32, 45, "CPF/CNPJ do sacador avalista", InscricaoAvalista()},
          {46, 86, "Nome do sacador avalista", S(Col("SACADOR_AVALISTA")).First(41).U().R()},
          {87, 131, "Endereço do sacador avalista", S(Col("LOGRADOURO_SACADOR")).First(45).U().R()},
          {132, 151, "Cidade do sacador avalista", S(Col("CIDADE_SACADOR")).First(20).U().R()},
          {152, 159, "CEP do sacador avalista", S(Col("CEP_SACADOR")).First(8).U().R()},
          {160, 161, "UF do sacador avalista", S(Col("ESTADO_SACADOR")).First(2).U().R()},
          {162, 394, "Filler", Blank()},
          Sequencial(),
      },
  })};
}

// The second and third discount slots are zero in every case; only the first carries DATA_DESCONTO
// and VALOR_DESCONTO.
Record Desconto() {
  return {"desconto", 400, Join({
      Abertura("7"),
      {
          {27, 40, "CPF/CNPJ do sacador avalista", InscricaoAvalista()},
          {41, 46, "Data limite para o primeiro desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
          {47, 59, "Valor do primeiro desconto", Z(Col("VALOR_DESCONTO")).InCents()},
          {60, 65, "Data limite para o segundo desconto", Lit("000000")},
          {66, 78, "Valor do segundo desconto", Zeros()},
          {79, 84, "Data limite para o terceiro desconto", Lit("000000")},
          {85, 97, "Valor do terceiro desconto", Zeros()},
          {98, 394, "Filler", Blank()},
          Sequencial(),
      },
  })};
}

Record Trailer() {
  return {"trailer", 400, {
      {1, 1, "Identificação do registro", Lit("9")},
      {2, 2, "Identificação do arquivo remessa", Lit("1")},
      {3, 5, "Número do Sicredi", Lit("748")},
      {6, 10, "Código do beneficiário", Z(Col("CODIGO_CEDENTE"))},
      {11, 394, "Filler", Blank()},
      Sequencial(),
  }};
}

// The records every title may have, numbered by the layout's own counter.
Layout SicrediV1() {
  Layout l("ex_gera_remessa_cobranca_sicrediv1");
  l.Summarised("registros dos tipos 2, 6 e 7");
  // Per title the detail comes first, then the message with no condition, then type 6 under
  // ComAvalista and type 7 when VALOR_DESCONTO is above zero.
  l.Guarded(Cnab400Guard({1}, "o Banco Sicredi"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Detail, MensagemBoletoSicredi(748, QuatroLinhasDe80))
      .Add(Part::Detail, Avalista(), ComAvalista())
      .Add(Part::Detail, Desconto(), NumberAbove("VALOR_DESCONTO", 0))
      .Add(Part::Trailer, Trailer());
  return l;
}

// The older layout: the title number from its second character, the whole
// customer code, the company as guarantor, and the message of bank row 738 in
// plain pieces, only for the titles the bank prints.
Layout Sicredi() {
  const Cell codigo = Z(Col("CODIGO_CLIENTE"));
  const Cell inscricao = Inscricao(Col("INSCRICAO_EMPRESA"));
  // SicrediV1() returns a new value here, so nothing changed below reaches the v1 layout held by
  // LayoutsSicredi.
  Layout l = SicrediV1().Member("ex_gera_remessa_cobranca_sicredi");
  l.Summarised("layout antigo do Sicredi");
  // The chain must run in this order: the V1 message is removed and a new one is added right after
  // the detail, for IMPRIME_BOLETO 0 only, and only then is its seu número replaced. Replacing it
  // first would change the record that is then removed. The detail, guarantor and discount records
  // switch to the title number from its second character, the whole customer code and the
  // company's inscription.
  l.Replace("detalhe", {
                           {111, 120, "Seu número", SeuNumeroDoSegundo()},
                           {335, 339, "Código do pagador junto ao beneficiário", codigo},
                           {340, 353, "CPF/CNPJ do sacador avalista", When(ComAvalista(), inscricao, Zeros())},
                       })
      .Remove("mensagem")
      .AddAfter("detalhe", MensagemBoletoSicredi(738, QuatroPedacosDe80), NumberIs("IMPRIME_BOLETO", 0))
      .Replace("mensagem", {{342, 351, "Seu número", SeuNumeroDoSegundo()}})
      .Replace("avalista", {
                               {27, 31, "Código do pagador junto ao beneficiário", codigo},
                               {32, 45, "CPF/CNPJ do sacador avalista", inscricao},
                           })
      .Replace("desconto", {{27, 40, "CPF/CNPJ do sacador avalista", inscricao}});
  return l;
}

}  // namespace

// Splits the decoded text into paragraphs at CR, LF or CR LF, and breaks each long paragraph into
// lines of at most 80. Every line is passed to linha, which stops taking lines after four.
std::string QuatroLinhasDe80(std::string_view mensagem) {
  const std::u32string texto = text::Utf8Decode(mensagem);
  std::u32string saida;
  int linhas = 0;
  auto linha = [&](std::u32string_view l) {
    // A line is dropped when four lines are already kept, or when it holds only blanks or nothing,
    // so blank paragraphs do not use up one of the four lines.
    if (linhas == kLinhas || l.find_first_not_of(U' ') == std::u32string_view::npos) return;
    std::u32string cheia(l);
    cheia.resize(kLargura, U' ');
    saida += cheia;
    ++linhas;
  };
  size_t inicio = 0;
  // The <= lets the loop visit an empty paragraph after a trailing break; the last pass moves
  // inicio past the end. Empty text makes one pass with an empty paragraph and yields 320 blanks.
  while (inicio <= texto.size() && linhas < kLinhas) {
    size_t fim = texto.find_first_of(U"\r\n", inicio);
    if (fim == std::u32string::npos) fim = texto.size();
    std::u32string_view paragrafo(texto.data() + inicio, fim - inicio);
    // Example: a 100-character paragraph whose last reachable blank is at 75 gives a 75-character
    // line, drops that blank, and leaves 24 characters for the next pass.
    while (paragrafo.size() > kLargura && linhas < kLinhas) {
      // the last blank that keeps the line within 80; none: the word is cut
      const size_t quebra = paragrafo.rfind(U' ', kLargura);
      // A blank at index 0 would give an empty line and no progress, so it is treated as no blank
      // and the first 80 characters go out as they are.
      if (quebra == std::u32string_view::npos || quebra == 0) {
        linha(paragrafo.substr(0, kLargura));
        paragrafo.remove_prefix(kLargura);
      } else {
        linha(paragrafo.substr(0, quebra));
        paragrafo.remove_prefix(quebra + 1);
      }
    }
    linha(paragrafo);
    // CR LF is one break
    inicio = fim + (fim + 1 < texto.size() && texto[fim] == U'\r' && texto[fim + 1] == U'\n' ? 2 : 1);
  }
  // Fewer than four lines are completed with blank lines up to 320 characters.
  saida.resize(kLinhas * kLargura, U' ');
  return text::Utf8Encode(saida);
}

// Both layouts are function statics built on the first call and kept for the program's life, so
// the returned pointers stay valid. V1 comes first in the vector.
const std::vector<const Layout*>& LayoutsSicredi() {
  static const Layout v1 = SicrediV1(), antigo = Sicredi();
  static const std::vector<const Layout*> layouts = {&v1, &antigo};
  return layouts;
}

}  // namespace cobranca::layouts
