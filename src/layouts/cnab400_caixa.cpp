/*
 * Builds the two Caixa CNAB 400 remittance layouts from field descriptions. Each record is a list
 * of fields, and each field holds first and last positions, a label and a cell that computes its
 * text from the current row's columns. The base layout has a header, a type 1 detail, a type 2
 * message record added under the condition IMPRIME_BOLETO is 0, and a trailer numbered from
 * Sequence(). The seven-digit variant copies the base through Member and replaces ranges of its
 * three records. The message text comes from MensagemBoleto, which runs database look-ups through
 * the row's statements and fills placeholders, rolling back each step that fails.
 */
#include "layouts/cnab400_caixa.h"

#include <cctype>
#include <string>
#include <utility>

#include "db/query.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"
#include "text/format_settings.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// These are the columns read inside Calc lambdas; Calc is also given their names alongside the
// lambda that reads them.
const Column kChave("CHAVE");
const Column kTipoInscricaoCliente("TIPO_INSCRICAO_CLIENTE");
const Column kValorAbatimento("VALOR_ABATIMENTO");

// --- the boleto message ---

const LookUp kModelo{"modelo da mensagem do boleto",
                     "SELECT /*PRG# 7573*/ OBSERVACAO_BOLETO FROM KORAX_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"};
// The note, order, client and agent look-ups all bind :CHAVE to the title's key. Consulta keeps
// only the first row, so a title with several notes yields the one with the lowest
// SEQUENCIAL_RELACIONAMENTO.
const LookUp kNota{"nota fiscal do título", R"sql(SELECT /*PRG# 7573*/ NS.NOTA_SAIDA
FROM KORAX_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN KORAX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE
ORDER BY R.SEQUENCIAL_RELACIONAMENTO)sql"};
const LookUp kPedido{"pedido do título", R"sql(SELECT /*PRG# 7573*/ P.NUMERO_PEDIDO
FROM KORAX_FIN.TITULO_RECEBER T
  JOIN KORAX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = T.SEQUENCIAL_PEDIDO
WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)sql"};
const LookUp kCliente{"cliente do título", R"sql(SELECT /*PRG# 7573*/ T.CODIGO_CLIENTE
FROM KORAX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)sql"};
const LookUp kAgente{"representante do título", R"sql(SELECT /*PRG# 7573*/ T.CODIGO_AGENTE
FROM KORAX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)sql"};

// The first column of the look-up's first row, or empty.
std::string Consulta(const Row& r, const LookUp& look_up, const char* parametro, double valor) {
  // The row hands out the look-up's statement by reference. Closing it first lets a statement left
  // open by an earlier call be rebound. The value is always bound as a float, both for CHAVE and
  // for the bank code.
  db::Query& q = r.Statement(look_up);
  q.Close();
  q.ParamByName(parametro).SetFloat(valor);
  q.Open();
  // A query that returns no rows gives an empty string, not an exception.
  return q.Eof() ? std::string() : q.Fields(0).AsString();
}

// Every occurrence of `marca` in `texto`; `sem_caixa`: found without regard to case.
void Troca(std::string& texto, const std::string& marca, const std::string& valor, bool sem_caixa = false) {
  // Takes its argument by value, so lower-casing never touches the caller's string.
  auto baixa = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string alvo = sem_caixa ? baixa(marca) : marca;
  for (size_t at = 0;;) {
    // Matching runs on a lower-cased copy that is rebuilt after every replacement. tolower maps
    // one char to one char, so positions in the copy are positions in texto. E.g. "Pay <VALOR
    // ABATIMENTO>" with sem_caixa finds "<valor abatimento>" at 4 and replaces its 18 characters.
    const std::string onde = sem_caixa ? baixa(texto) : texto;
    at = onde.find(alvo, at);
    if (at == std::string::npos) return;
    texto.replace(at, marca.size(), valor);
    // The search resumes after the inserted text, so a value that itself contains the mark is not
    // replaced again.
    at += valor.size();
  }
}

// A look-up that fails leaves the text as it was before it.
template <typename Fn>
void Passo(std::string& texto, Fn passo) {
  // The copy is taken before the step runs, so a std::exception thrown midway, even after a
  // partial replacement, restores the text. Exceptions of other types propagate.
  std::string antes = texto;
  try {
    passo(texto);
  } catch (const std::exception&) {
    texto = std::move(antes);
  }
}

// --- the records ---

Condition EmpresaImprime() { return IntegerIs("IMPRIME_BOLETO", 1); }
Condition Registrada() { return NumberIs("COBRANCA_REGISTRADA", 1); }

// The modality (57-58) and the our number (59-73), which the message record repeats.
Field ModalidadeENossoNumero() {
  // The field is 17 positions: two modality digits and 15 of our number. When the company prints,
  // it writes "14" if registered or "24" if not, then NOSSO_NUMERO zero-filled to 15. Otherwise it
  // writes "11" or "21" and 15 zeros. E.g. registered, our number 123 gives "14000000000000123".
  return {57, 73, "Modalidade e nosso número",
          When(EmpresaImprime(),
               Seq({When(Registrada(), Lit("14"), Lit("24")), Z(15, Col("NOSSO_NUMERO")).First(15).U()}),
               Seq({When(Registrada(), Lit("11"), Lit("21")), Zeros(15)}))};
}

Field CodigoRegistro() {
  // The detail and the message record both write 107-108 from this, so the two records agree for
  // each title.
  return {107, 108, "Código da carteira", When(Registrada(), Lit("01"), Lit("02"))};
}

// Shared by the detail and the message record; Caixa()'s trailer writes the same Z(Sequence()).
Field Sequencial() { return {395, 400, "Número sequencial do registro", Z(Sequence())}; }

// The beneficiary at 18-27: the four-digit agency and the six-digit code.
std::vector<Field> Beneficiario() {
  return {
      {18, 21, "Agência", Z(Col("PREFIXO_AGENCIA")).First(4)},
      {22, 27, "Código do beneficiário", Z(Col("CODIGO_EMPRESA_BANCO"))},
  };
}

// Positions 1-17 are common to the detail (type "1") and the message record (type "2"); only the
// record type differs.
std::vector<Field> Empresa(const char* tipo) {
  return {
      {1, 1, "Identificação do registro", Lit(tipo)},
      {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA")).First(2)},
      {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
  };
}

// Only positions 27-394 are given here. 77-94 is the bank's number and name as a single literal.
Record Header() {
  return Cnab400Header({
      {27, 30, "Agência", Z(Col("PREFIXO_AGENCIA")).First(4)},
      {31, 36, "Código do beneficiário", Z(Col("CODIGO_EMPRESA_BANCO"))},
      {37, 46, "Uso exclusivo CAIXA", Blank()},
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 94, "Código e nome do banco", S(Lit("104C ECON FEDERAL"))},
      {95, 100, "Data de geração", Z(Col("DATA_REMESSA")).ReadAs(Reading::DateDdMmYy)},
      {101, 389, "Uso exclusivo CAIXA", Blank()},
      {390, 394, "Número sequencial da remessa", Z(Col("NUMERO_REMESSA"))},
  });
}

// The acceptance as Caixa reads it, "A" or "N", for a registered title; the
// account stores it as "S" or "N".
Cell Aceite() {
  // E.g. registered with "S" or "A" gives "A"; registered with "N" or anything else gives "N"; not
  // registered gives a blank, whatever is stored.
  return When(Registrada(), Map(Col("ACEITE_COBRANCA"), {{"S", Lit("A")}, {"A", Lit("A")}}, Lit("N")), Lit(" "));
}

// 77-106 is left blank here; the printed message goes into the separate type 2 record instead.
Record Detalhe() {
  return {"detalhe", 400, Join({
      Empresa("1"),
      Beneficiario(),
      {
          {28, 29, "Identificação da emissão e da entrega do boleto", When(EmpresaImprime(), Lit("20"), Lit("11"))},
          {30, 31, "Taxa de comissão de permanência", Lit("00")},
          {32, 56, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()},
          ModalidadeENossoNumero(),
          {74, 76, "Brancos", Blank()},
          {77, 106, "Mensagem a ser impressa", Blank()},
          CodigoRegistro(),
          {109, 110, "Código da ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {111, 120, "Número do documento", S(Col("NUMERO_TITULO")).First(10)},
          {121, 126, "Data de vencimento", Z(Col("DATA_VENCIMENTO")).ReadAs(Reading::DateDdMmYy)},
          {127, 139, "Valor nominal do título", Z(Col("VALOR")).InCents()},
          {140, 142, "Código do banco", Lit("104")},
          {143, 147, "Agência cobradora", Lit("00000")},
          {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO"))},
          {150, 150, "Aceite", Aceite()},
          {151, 156, "Data de emissão", Z(Col("DATA_EMISSAO")).ReadAs(Reading::DateDdMmYy)},
          {157, 158, "Primeira instrução de cobrança", When(IntegerIs("PROTESTAR", 1), Lit("01"), Lit("02"))},
          {159, 160, "Segunda instrução de cobrança", Lit("00")},
          {161, 173, "Juros de mora por dia", Z(Col("VALOR_MORA_DIARIA")).InCents()},
          {174, 179, "Data limite para desconto", Z(Col("DATA_DESCONTO")).ReadAs(Reading::DateDdMmYy)},
          {180, 192, "Valor do desconto", Z(Col("VALOR_DESCONTO")).InCents()},
          {193, 205, "Valor do IOF", Zeros()},
          {206, 218, "Valor do abatimento", Z(Col("VALOR_ABATIMENTO")).InCents()},
          {219, 220, "Tipo de inscrição do pagador", Z(Calc({kTipoInscricaoCliente.name()}, [](const Row& r) {
             // The registration type is read as an integer and turned back into digits for Z, e.g.
             // 2 becomes "2" and then "02".
             return std::to_string(r.Integer(kTipoInscricaoCliente));
           }))},
          {221, 234, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
          {235, 274, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(40).U().R()},
          {275, 314, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
          {315, 326, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()},
          {327, 334, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
          {335, 349, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
          {350, 351, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
          {352, 357, "Data da multa", When(NumberAbove("VALOR_MULTA_FORMATADO", 0),
                                           Z(Col("DATA_MULTA")).ReadAs(Reading::DateDdMmYy), Lit("000000"))},
          {358, 367, "Valor da multa", Z(Col("VALOR_MULTA_FORMATADO")).InCents()},
          {368, 389, "Nome do sacador/avalista", S(Col("SACADOR_AVALISTA")).First(22).U().R()},
          {390, 391, "Terceira instrução de cobrança", Lit("00")},
          {392, 393, "Número de dias para protesto ou devolução",
           When(IntegerIs("PROTESTAR", 1), Z(Col("DIAS_PROTESTO")), Z(Col("DIAS_DEVOLUCAO")))},
          {394, 394, "Código da moeda", Z(Col("MOEDA"))},
          Sequencial(),
      },
  })};
}

// The message in six lines of 40 characters (143-382): together, its first 240.
Record Mensagem() {
  // Repeats the detail's 1-27, 57-73 and 107-110, so the record carries the same title
  // identification. 143-382 takes the first 240 characters of the filled template for bank 738.
  return {"mensagem", 400, Join({
      Empresa("2"),
      Beneficiario(),
      {
          {28, 31, "Brancos", Blank()},
          {32, 56, "Brancos", Blank()},
          ModalidadeENossoNumero(),
          {74, 106, "Brancos", Blank()},
          CodigoRegistro(),
          {109, 110, "Código da ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {111, 139, "Brancos", Blank()},
          {140, 142, "Código do banco", Lit("104")},
          {143, 382, "Mensagem (seis linhas de 40 posições)", S(MensagemBoleto(738)).First(240).R()},
          {383, 394, "Brancos", Blank()},
          Sequencial(),
      },
  })};
}

// The message record is attached only when IMPRIME_BOLETO is 0, that is, when the company does not
// print the boleto.
Layout Caixa() {
  Layout l("ex_gera_remessa_cobranca_caixa");
  l.Summarised("registro de mensagem do boleto, tipo 2");
  l.Guarded(Cnab400Guard({1}, "o Banco Caixa"))
      .Add(Part::Header, Header())
      .Add(Part::Detail, Detalhe())
      .Add(Part::Detail, Mensagem(), IntegerIs("IMPRIME_BOLETO", 0))
      .Add(Part::Trailer, Cnab400Trailer(Z(Sequence())));
  return l;
}

// The beneficiary at 18-27 of the seven-digit layout: zeros and the code.
Field BeneficiarioSeteDigitos() {
  // 10 positions: "000" and the code zero-filled to 7, e.g. code 1234567 gives "0001234567".
  return {18, 27, "Zeros e código do beneficiário", Seq({Lit("000"), Z(7, Col("CODIGO_EMPRESA_BANCO"))})};
}

// Seven-digit beneficiary codes. The message record carries the code as the
// detail does: the six digits of the base cannot hold it.
Layout CaixaV2() {
  // Member copies the base under its own export name. Each Replace names a record and gives fields
  // by the ranges they cover. Here the header's code widens to 31-37, and the detail's 74-106
  // carries the interest date and code.
  Layout l = Caixa().Member("ex_gera_remessa_cobranca_caixav2");
  l.Summarised("variante da Caixa");
  l.Replace("header", {
                          {31, 37, "Código do beneficiário", Z(7, Col("CODIGO_EMPRESA_BANCO"))},
                          {38, 46, "Uso exclusivo CAIXA", Blank()},
                          {101, 103, "Versão do leiaute", Lit("007")},
                          {104, 389, "Uso exclusivo CAIXA", Blank()},
                      })
      .Replace("detalhe", {
                              BeneficiarioSeteDigitos(),
                              {74, 77, "Brancos", Blank()},
                              {78, 83, "Data dos juros de mora", Z(Col("DATA_MORA")).ReadAs(Reading::DateDdMmYy)},
                              {84, 84, "Código dos juros de mora", Lit("0")},
                              {85, 106, "Brancos", Blank()},
                          })
      .Replace("mensagem", {BeneficiarioSeteDigitos()});
  return l;
}

}  // namespace

Source MensagemBoleto(int banco_modelo) {
  // banco_modelo is captured by value; CHAVE and VALOR_ABATIMENTO are the two columns the lambda
  // reads.
  return Calc({kChave.name(), kValorAbatimento.name()}, [banco_modelo](const Row& r) {
    std::string texto;
    // Each look-up runs in its own Passo. If the template look-up fails, texto stays empty. If one
    // placeholder's look-up fails, only that placeholder stays in the text.
    Passo(texto, [&](std::string& t) { t = Consulta(r, kModelo, "BANCO", banco_modelo); });
    // The key is read once and bound as a float for all four title look-ups.
    const double chave = r.Number(kChave);
    Passo(texto, [&](std::string& t) { Troca(t, "<numero nota>", Consulta(r, kNota, "CHAVE", chave)); });
    Passo(texto, [&](std::string& t) { Troca(t, "<numero pedido>", Consulta(r, kPedido, "CHAVE", chave)); });
    Passo(texto, [&](std::string& t) { Troca(t, "<codigo cliente>", Consulta(r, kCliente, "CHAVE", chave)); });
    Passo(texto, [&](std::string& t) { Troca(t, "<codigo agente>", Consulta(r, kAgente, "CHAVE", chave)); });
    // the amount arrives in cents, as the detail writes it
    const double abatimento = r.Number(kValorAbatimento) / 100;
    // E.g. 1250 cents becomes 12.5 and is written with two decimals inside the sentence; zero or
    // less removes the placeholder. Matching ignores case, and unlike the look-ups this step is
    // not wrapped in Passo.
    Troca(texto, "<valor abatimento>",
          abatimento > 0 ? " Conceder Abatimento de " + text::FloatToText(abatimento, 2) + " sobre o Valor do Título"
                         : std::string(),
          true);
    return texto;
  });
}

// Built once, on the first call; the pointers refer to function-local statics and stay valid for
// the rest of the program.
const std::vector<const Layout*>& LayoutsCaixa() {
  static const Layout caixa = Caixa(), v2 = CaixaV2();
  static const std::vector<const Layout*> layouts = {&caixa, &v2};
  return layouts;
}

}  // namespace cobranca::layouts
