#include "layouts/cnab400_bradesco_fundos.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "layouts/cnab400_bradesco.h"
#include "layouts/row.h"
#include "remessa/formatting.h"
#include "text/encoding.h"

namespace cobranca::layouts {

namespace {

const Column kValor("VALOR");
const Column kNotaSaida("NOTA_SAIDA");
const Column kLayoutRemessa("LAYOUT_REMESSA");
const Column kEndereco("ENDERECO_CLIENTE");
const Column kCidade("CIDADE_CLIENTE");
const Column kUf("UF_CLIENTE");

// A guard whose CNAB 240 refusal names the bank otherwise than its general one.
Guard DuasRecusas(std::vector<int> indexes, std::string_view para_cnab240, std::string_view para) {
  Guard g = Cnab400Guard(indexes, para);
  g.cnab240_refusal = Cnab400Guard(indexes, para_cnab240).cnab240_refusal;
  return g;
}

// 275-314: the payer's street and number, without city and state.
Field SoEndereco() { return {275, 314, "Endereço do pagador", A(Col("ENDERECO_CLIENTE")).U().R()}; }

// 401-444: members without CNAB 444 never add the NF-e access key.
Field SemChaveNfe() { return {401, 444, "Sem chave de acesso da NF-e", Nothing()}; }

// The title's value less its discount and abatement, all digits in cents; the
// digits of the result.
Source ValorLiquido() {
  return Calc({"VALOR", "VALOR_DESCONTO", "VALOR_ABATIMENTO"}, [](const Row& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", r.Number(kValor) - DescontoMaisAbatimento(r));
    return remessa::SoNumeros(buf);
  });
}

// The payer's street (26), city (10) and state (2), a space between them.
Source EnderecoCidadeUf() {
  return Calc({kEndereco.name(), kCidade.name(), kUf.name()}, [](const Row& r) {
    return text::Utf8Substr(r.Text(kEndereco), 0, 26) + " " + text::Utf8Substr(r.Text(kCidade), 0, 10) + " " +
           text::Utf8Substr(r.Text(kUf), 0, 2);
  });
}

// The title's invoice, after its detail; the CNAB 444 detail carries the key itself.
Condition ComNotaFiscal() {
  return {{kNotaSaida.name(), kLayoutRemessa.name()},
          [](const Row& r) { return !r.IsNull(kNotaSaida) && r.Integer(kLayoutRemessa) != 2; }};
}

Record NotaFiscal() {
  return {"nota_fiscal", 400, {
      {1, 1, "Identificação do registro", Lit("4")},
      {2, 45, "Chave de acesso da NF-e", S(Col("CHAVE_ACESSO_NFE"))},
      {46, 47, "Tipo de documento", Lit("01")},
      {48, 49, "Quantidade de documentos", Lit("01")},
      {50, 394, "Brancos", Blank()},
      {395, 400, "Número sequencial do registro", Z(Sequence())},
  }};
}

Layout BradescoFactoring() {
  Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_bradesco_factoring");
  l.Summarised("variante da referência para factoring");
  l.Guarded(Cnab400Guard({1}, "o Banco Bradesco")).Replace("detalhe", {SoEndereco(), SemChaveNfe()});
  return l;
}

Layout Sulinvest() {
  Layout l = BradescoFactoring().Member("ex_gera_remessa_cobranca_sulinvest");
  l.Summarised("variante da referência");
  l.Replace("detalhe", {
      {335, 394, "Telefone do pagador",
       When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), A(Col("FONE_CLIENTE")).U().R(), Blank())},
  });
  return l;
}

// A discounted portfolio sends the net value and no discount or abatement.
Layout ValeCred() {
  Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_vale_cred");
  l.Summarised("variante da referência para uma factoring");
  l.Guarded(DuasRecusas({1}, "a factoring Vale Cred", "a Factoring Vale Cred"))
      .Replace("detalhe", {
          {63, 65, "Código do banco a ser debitado", Lit("237")},
          {127, 139, "Valor do título",
           When(DescontoComAbatimento(), N(ValorLiquido()).InCents(), N(Col("VALOR")).InCents())},
          {150, 150, "Aceite", Lit("N")},
          {174, 179, "Data limite para o desconto",
           When(DescontoComAbatimento(), Zeros(), N(Col("DATA_DESCONTO")).ReadAs(text::Reading::DateDdMmYy))},
          {180, 192, "Valor do desconto", When(DescontoComAbatimento(), Zeros(), N(Col("VALOR_DESCONTO")).InCents())},
          {206, 218, "Valor do abatimento",
           When(DescontoComAbatimento(), Zeros(), N(Col("VALOR_ABATIMENTO")).InCents())},
          SoEndereco(),
          SemChaveNfe(),
      });
  return l;
}

Layout Athena() {
  Layout l = RemessaBradescoSacador().Member("ex_gera_remessa_cobranca_athena");
  l.Summarised("a referência com o código e o nome do fundo");
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Athena"))
      .Replace("header", {{77, 94, "Número e nome do banco", A(Lit("000ATHENABANCO"))}})
      .Replace("detalhe", {
          {21, 37, "Identificação da empresa beneficiária no banco", Zeros()},
          {71, 82, "Nosso número", NossoNumeroBradesco("NOSSO_NUMERO_BRADESCO")},
          NumeroProprio(),
      })
      .Replace("trailer", {NumeroProprio()});
  return l;
}

Layout SifraBradesco() {
  Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_sifra_bradesco");
  l.Summarised("acrescenta o registro de notas fiscais, tipo 4");
  l.Guarded(Cnab400Guard({1, 2}, "o Banco Bradesco"))
      .Replace("detalhe", {
          {71, 82, "Nosso número", NossoNumeroBradesco("NOSSO_NUMERO_BRADESCO")},
          {95, 104, "Número da nota fiscal", S(Col("NOTA_SAIDA")).First(10)},
          {275, 314, "Endereço, cidade e UF do pagador", A(EnderecoCidadeUf()).U().R()},
          NumeroProprio(),
      })
      .Replace("trailer", {NumeroProprio()})
      .AddAfter("detalhe", NotaFiscal(), ComNotaFiscal());
  return l;
}

Layout SifraOpiniao() {
  Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_sifra_opiniao");
  l.Summarised("variante da referência");
  l.Guarded(DuasRecusas({1}, "o Banco Sifra - Opiniao", "o Banco Bradesco"))
      .Replace("detalhe", {
          {21, 37, "Identificação da empresa beneficiária no banco", Zeros()},
          {38, 62, "Telefone do pagador", A(Col("FONE_CLIENTE")).Trimmed()},
          {66, 70, "Multa: indicador e percentual", Zeros()},
          {93, 93, "Condição para emissão do boleto", Lit("0")},
          {94, 94, "Emissão de boleto para débito automático", Lit(" ")},
          {95, 104, "Número da nota fiscal", A(Col("NOTA_FISCAL")).First(10)},
          {105, 108, "Brancos", Blank()},
          {148, 149, "Espécie de título", Lit("01")},
          {150, 150, "Aceite", Lit("N")},
          {180, 192, "Valor do desconto", N(SomaDescontoAbatimento()).InCents()},
          {206, 218, "Valor do abatimento", Zeros()},
          SoEndereco(),
          {335, 394, "Cidade e UF do pagador e número de controle",
           Seq({S(15, Col("CIDADE_CLIENTE")).First(15).U().R(), S(2, Col("UF_CLIENTE")).First(2).U().R(),
                A(25, Col("SEU_NUMERO")).U(), Blank(3), Blank(15)})},
          SemChaveNfe(),
      });
  return l;
}

}  // namespace

Field SacadorAvalistaPreenchido() {
  return {335, 394, "Inscrição e nome do sacador/avalista",
          Seq({Inscricao(15, Col("CPF_CNPJ_AVALISTA")), Blank(2), A(43, Col("SACADOR_AVALISTA_PREENCHIDO")).U().R()})};
}

Field NumeroProprio() { return {395, 400, "Número sequencial do registro", N(Sequence())}; }

const Layout& RemessaBradescoSacador() {
  static const Layout layout = [] {
    Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_bradesco_sacador");
    l.Summarised("o sacador/avalista nos campos da empresa");
    l.Guarded(Cnab400Guard({1, 2}, "o Banco Bradesco")).Replace("detalhe", {SoEndereco(), SacadorAvalistaPreenchido()});
    return l;
  }();
  return layout;
}

const std::vector<const Layout*>& FundosBradesco() {
  static const Layout factoring = BradescoFactoring(), sulinvest = Sulinvest(), vale_cred = ValeCred(),
                      athena = Athena(), sifra_bradesco = SifraBradesco(), sifra_opiniao = SifraOpiniao();
  static const std::vector<const Layout*> membros = {&factoring,      &sulinvest,     &vale_cred, &athena,
                                                     &sifra_bradesco, &sifra_opiniao, &RemessaBradescoSacador()};
  return membros;
}

}  // namespace cobranca::layouts
