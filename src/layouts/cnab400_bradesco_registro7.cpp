#include "layouts/cnab400_bradesco_registro7.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "layouts/cnab400_bradesco.h"
#include "layouts/cnab400_bradesco_fundos.h"
#include "layouts/row.h"
#include "remessa/formatting.h"

namespace cobranca::layouts {

namespace {

// The guarantor's street, CEP, city and state (75 characters), looked up once
// by the account's guarantor CPF/CNPJ; empty when no entity has it. Without
// accents, as every text the banks read.
const Prepared kEnderecoAvalista("ENDERECO_AVALISTA");
// Portfolio (3), agency, account and its digit (16 characters), from the first row.
const Prepared kContaAvalista("CONTA_REGISTRO_AVALISTA");

const Column kCpfCnpjAvalista("CPF_CNPJ_AVALISTA");

// The address of the registered entity whose CPF/CNPJ (normalised) is :CNPJ: each
// column filled to its width, so that a record of an entity without CEP or
// city keeps its length.
const LookUp kBuscaEnderecoAvalista{"endereço do sacador/avalista", R"sql(SELECT /*PRG# 7572*/
  RPAD(NVL(C.ENDERECO, '') || ', ' || NVL(C.NUMERO, '') || ', ' || NVL(C.BAIRRO, ''), 45) endereco,
  RPAD(NVL(KORAX.SO_NUMERO(C.CEP), ' '), 8) cep,
  RPAD(NVL(CI.DESCRICAO, ' '), 20) cidade,
  RPAD(NVL(C.UF, ' '), 2) uf
FROM KORAX_FIN.CLIENTE C
  LEFT JOIN KORAX_FIN.CEP CEP ON CEP.CEP = C.CEP
  LEFT JOIN KORAX_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE
WHERE KORAX.SO_INSCRICAO(C.CGC) = :CNPJ
ORDER BY C.CODIGO_CLIENTE)sql"};
const Column kPorcentagemMulta("PORCENTAGEM_MULTA");

Source EnderecoAvalista() {
  return Calc({kCpfCnpjAvalista.name()}, [](const Row& r) {
    db::Query& q = r.Statement(kBuscaEnderecoAvalista);
    q.Close();
    q.ParamByName("CNPJ").SetText(r.Text(kCpfCnpjAvalista));
    q.Open();
    if (q.Eof()) return std::string();
    std::string texto;
    for (const char* coluna : {"endereco", "cep", "cidade", "uf"}) texto += q.FieldByName(coluna).AsString();
    return remessa::RemoveAcentos(texto);
  });
}

// An address that is blank when trimmed writes no type 7 record.
Condition ComEnderecoAvalista() {
  return {{}, [](const Row& r) {
            for (unsigned char c : r.Value(kEnderecoAvalista))
              if (c > 0x20) return true;
            return false;
          }};
}

Record Registro7(Cell nosso_numero) {
  return {"registro7", 400, {
      {1, 1, "Identificação do registro", Lit("7")},
      {2, 76, "Endereço, CEP, cidade e UF do sacador/avalista", Use(kEnderecoAvalista)},
      {77, 366, "Brancos", Blank()},
      {367, 382, "Carteira, agência, conta corrente e dígito", Use(kContaAvalista)},
      {383, 394, "Nosso número", std::move(nosso_numero)},
      {395, 400, "Número sequencial do registro", N(Sequence())},
  }};
}

// What the detail writes at 71-82, which its type 7 record repeats.
Cell NossoNumeroDoDetalhe(const Layout& l) {
  for (const Layout::Entry& e : l.entries())
    if (e.record.name == "detalhe")
      for (const Field& f : e.record.fields)
        if (f.first == 71 && f.last == 82) return f.cell;
  throw std::logic_error(l.name() + ": the detail has no our number at 71-82");
}

// A member's detail, header and trailer made final, given the guarantor
// address record, its guard and its own numbering.
Layout ComRegistro7(Layout l, std::string_view para) {
  Cell nosso_numero = NossoNumeroDoDetalhe(l);
  l.Guarded(Cnab400Guard({1, 2}, para))
      .Prepares(kEnderecoAvalista, EnderecoAvalista())
      .Prepares(kContaAvalista, Seq({N(3, Col("CARTEIRA_IMPRESSAO")), N(5, Col("PREFIXO_AGENCIA")),
                                     N(7, Col("CONTA_CORRENTE")), N(1, Col("DIGITO_CONTA_CORRENTE"))}))
      .Replace("detalhe", {NumeroProprio()})
      .Replace("trailer", {NumeroProprio()})
      .AddAfter("detalhe", Registro7(std::move(nosso_numero)), ComEnderecoAvalista());
  return l;
}

Layout BradescoSacadorRegistro7() {
  Layout l = RemessaBradescoSacador().Member("ex_gera_remessa_cobranca_bradesco_sacador_registro7");
  l.Summarised("acrescenta o registro do endereço do sacador/avalista, tipo 7");
  return ComRegistro7(std::move(l), "o Banco Bradesco");
}

Layout QiQuata() {
  Layout l = RemessaBradescoSacador().Member("ex_gera_remessa_cobranca_qi_quata");
  l.Summarised("registro tipo 7");
  l.Replace("header", {
      {27, 46, "Código da empresa", A(Col("IDENTIFICACAO_EMPRESA_COBRANCA"))},
      {77, 94, "Número e nome do banco", A(Lit("329QI SCD"))},
  });
  return ComRegistro7(std::move(l), "o Banco QI SCD");
}

// The payer's address as the reference writes it, street, city and state.
Layout Uy3() {
  Layout l = RemessaBradesco().Member("ex_gera_remessa_cobranca_uy3");
  l.Summarised("registro tipo 7");
  l.Replace("header", {{77, 94, "Número e nome do banco", A(Lit("457UY3"))}})
      .Replace("detalhe", {SacadorAvalistaPreenchido()});
  return ComRegistro7(std::move(l), "o Banco UY3");
}

// The fine percentage times 100, in at least four digits.
Source PorcentagemMultaBocom() {
  return Calc({kPorcentagemMulta.name()},
              [](const Row& r) { return std::to_string(std::llround(r.Number(kPorcentagemMulta) * 100)); });
}

Layout Bocombbm() {
  Layout l = RemessaBradescoSacador().Member("ex_gera_remessa_cobranca_bocombbm");
  l.Summarised("registro tipo 7");
  l.Replace("header", {
      {12, 26, "Literal serviço", Lit("COBRANCA       ")},
      {27, 46, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(20)},
      {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()},
      {77, 94, "Número e nome do banco", S(Lit("033SANTANDER"))},
      {95, 100, "Data da gravação do arquivo", Z(Col("DATA_REMESSA")).ReadAs(text::Reading::DateDdMmYy)},
  });
  l.Replace("detalhe", {
      {2, 20, "Zeros", Zeros()},
      {21, 37, "Identificação da empresa beneficiária no banco", Z(BeneficiarioBradesco()).First(17)},
      {38, 62, "Número de controle do participante", S(Col("SEU_NUMERO")).First(25).U()},
      {63, 65, "Código do banco a ser debitado", Lit("033")},
      {66, 70, "Multa: indicador e percentual",
       When(NumberAbove("VALOR_MULTA", 0), Seq({Lit("2"), Z(4, PorcentagemMultaBocom())}), Lit("00000"))},
      {71, 82, "Nosso número", When(NossoNumeroVazio("NOSSO_NUMERO"), Zeros(), N(Col("NOSSO_NUMERO")).U())},
      {95, 106, "Brancos", Blank()},
      {107, 108, "Quantidade de pagamentos", Lit("01")},
      {140, 147, "Banco e agência encarregados da cobrança", Zeros()},
      {148, 149, "Espécie de título", Map(Col("ESPECIE_BOLETO"),
                                          {{"DM", Lit("01")}, {"NP", Lit("02")}, {"RC", Lit("05")}, {"DS", Lit("12")}},
                                          Lit("99"))},
  });
  return ComRegistro7(std::move(l), "o Banco Bocom BBM");
}

}  // namespace

const std::vector<const Layout*>& Registro7Bradesco() {
  static const Layout sacador = BradescoSacadorRegistro7(), qi_quata = QiQuata(), uy3 = Uy3(), bocombbm = Bocombbm();
  static const std::vector<const Layout*> membros = {&sacador, &qi_quata, &uy3, &bocombbm};
  return membros;
}

}  // namespace cobranca::layouts
