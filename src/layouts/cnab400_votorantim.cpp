/*
 * Defines five CNAB 400 layouts: Votorantim, Banco do Nordeste, Banco Rural, Prosper, and Cruzeiro
 * do Sul as a modified copy of Prosper. Each layout is a header and a detail record passed through
 * Membro to Cnab400PelasLinhas. Shared helpers build the field groups the details have in common:
 * the title at 109-139, the charges at 161-218, and a drawee block that can start at any position.
 * Detail records take their number from the row's SEQUENCIAL_LINHA column. Banco Rural's header
 * also needs the batch company's name, which a prepared database lookup fetches by remittance
 * sequence.
 */
#include "layouts/cnab400_votorantim.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "db/query.h"
#include "layouts/row.h"
#include "layouts/skeleton.h"

namespace cobranca::layouts {

namespace {

using text::Reading;

// --- what the five layouts share ---

Layout Membro(const char* export_name, const char* para, Record header, Record detalhe) {
  // Every layout here is guarded by Cnab400Guard with {1} and the bank's name. Header and detail
  // are moved in.
  return Cnab400PelasLinhas(export_name, Cnab400Guard({1}, para), std::move(header), std::move(detalhe));
}

// Dates go as DDMMYY and amounts in cents, both zero-filled to their field.
Formatted Data(const char* coluna) { return Z(Col(coluna)).ReadAs(Reading::DateDdMmYy); }
Formatted Valor(const char* coluna) { return Z(Col(coluna)).InCents(); }

Field NomeDaEmpresa() { return {47, 76, "Nome da empresa", S(Col("NOME_EMPRESA")).First(30).U().R()}; }
Field UsoDaEmpresa() { return {38, 62, "Uso da empresa", S(Col("SEU_NUMERO")).First(25).U()}; }
// The record number is read from the SEQUENCIAL_LINHA column of the row rather than counted by the
// layout.
Field SequencialDaLinha() { return {395, 400, "Número sequencial do registro", Z(Col("SEQUENCIAL_LINHA"))}; }

// The bank reads the acceptance as "A" or "N"; the account stores "S" or "N".
Cell AceiteAouN() { return When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("N")); }

// 109-139 of the common detail: occurrence, the title's number, due date and amount.
std::vector<Field> Titulo(Cell numero) {
  // The caller chooses how the title number is formatted, because each bank cuts or upper-cases it
  // differently.
  return {
      {109, 110, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
      {111, 120, "Seu número", std::move(numero)},
      {121, 126, "Data de vencimento", Data("DATA_VENCIMENTO")},
      {127, 139, "Valor do título", Valor("VALOR")},
  };
}

// 161-218 of the common detail: interest, discount, IOF (`iof`) and abatement.
std::vector<Field> JurosDescontoEAbatimento(Cell iof) {
  // Only the IOF varies: Nordeste and Rural send zeros and Prosper sends blanks.
  return {
      {161, 173, "Juros de mora por dia", Valor("VALOR_MORA_DIARIA")},
      {174, 179, "Data limite para desconto", Data("DATA_DESCONTO")},
      {180, 192, "Valor do desconto", Valor("VALOR_DESCONTO")},
      {193, 205, "Valor do IOF", std::move(iof)},
      {206, 218, "Valor do abatimento", Valor("VALOR_ABATIMENTO")},
  };
}

// The drawee from `primeiro` on: registration type and number, a name of
// `nome` characters in 40 positions, the address, the district (or blanks),
// CEP, city and state.
std::vector<Field> Pagador(int primeiro, int nome, bool com_bairro) {
  // Positions are derived from primeiro. For 219: type 219-220, number 221-234, name from n = 235,
  // address from e = 275, district 315-326 (b = 315), CEP 327-334, city 335-349, UF 350-351. The
  // block covers 133 positions.
  const int n = primeiro + 16, e = n + 40, b = e + 40;
  std::vector<Field> f = {
      {primeiro, primeiro + 1, "Tipo de inscrição do pagador", Z(Col("TIPO_INSCRICAO_CLIENTE"))},
      {primeiro + 2, primeiro + 15, "Número de inscrição do pagador", Inscricao(Col("CPF_CNPJ_CLIENTE"))},
      {n, n + nome - 1, "Nome do pagador", S(Col("RAZAO_SOCIAL_CLIENTE")).First(nome).U().R()},
  };
  // A shorter name is followed by blanks up to the address. Example: Prosper's 30 gives a name in
  // 235-264 and blanks in 265-274.
  if (nome < 40) f.push_back({n + nome, e - 1, "Brancos", Blank()});
  f.insert(f.end(), {
      {e, e + 39, "Endereço do pagador", S(Col("ENDERECO_CLIENTE")).First(40).U().R()},
      com_bairro ? Field{b, b + 11, "Bairro do pagador", S(Col("BAIRRO_CLIENTE")).First(12).U().R()}
                 : Field{b, b + 11, "Brancos", Blank()},
      {b + 12, b + 19, "CEP do pagador", Z(Col("CEP_CLIENTE"))},
      {b + 20, b + 34, "Cidade do pagador", S(Col("CIDADE_CLIENTE")).First(15).U().R()},
      {b + 35, b + 36, "UF do pagador", S(Col("UF_CLIENTE")).First(2).U().R()},
  });
  return f;
}

// The guarantor's name in `largura` positions when the account prints one.
Cell SacadorAvalista(int largura) {
  return When(IntegerIs("IMPRIME_SACADOR_AVALISTA", 1), S(Col("SACADOR_AVALISTA")).First(largura).U().R(), Blank());
}

// Nordeste and Rural: "A" for an accepted title, otherwise "B".
Cell AceiteAouB() { return When(TextIs("ACEITE_COBRANCA", "S"), Lit("A"), Lit("B")); }

// --- Votorantim ---

Record HeaderVotorantim() {
  return Cnab400Header({
      {27, 46, "Brancos", Blank()},
      NomeDaEmpresa(),
      {77, 99, "Número e nome do banco", Lit("655BANCO VOTORANTIM S/A")},
      {100, 105, "Data de gravação", Data("DATA_REMESSA")},
      {106, 389, "Brancos", Blank()},
      {390, 394, "Versão do layout", Lit("CL001")},
  });
}

// The compressed detail: the title and its charges up to 195, the drawee from 196.
Record DetalheVotorantim() {
  // Here the drawee block starts at 196, so its UF ends at 328 and the next fields start at 329.
  // The due date is repeated at 369-374.
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 3, "Tipo de inscrição da empresa", Z(Col("TIPO_INSCRICAO_EMPRESA"))},
          {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
          {18, 29, "Brancos", Blank()},
          {30, 37, "Código da empresa", S(Col("CODIGO_EMPRESA_BANCO")).First(8)},
          UsoDaEmpresa(),
          {63, 72, "Nosso número", Z(Col("NOSSO_NUMERO")).First(10).U()},
          {73, 75, "Carteira", Z(Col("CARTEIRA_IMPRESSAO"))},
          {76, 77, "Código de ocorrência", Z(Col("CODIGO_INSTRUCAO_COBRANCA"))},
          {78, 87, "Seu número", S(Col("NUMERO_TITULO")).First(10)},
          {88, 93, "Data de vencimento", Data("DATA_VENCIMENTO")},
          {94, 106, "Valor do título", Valor("VALOR")},
          {107, 109, "Código do banco", Lit("655")},
          {110, 114, "Agência cobradora", Lit("00001")},
          {115, 116, "Espécie do título", Lit("01")},
          {117, 117, "Aceite", AceiteAouN()},
          {118, 123, "Data de emissão", Data("DATA_EMISSAO")},
          {124, 125, "Primeira instrução", Lit("05")},
          {126, 127, "Segunda instrução", When(NumberAbove("DIAS_PROTESTO", 0), Lit("81"), Lit("05"))},
          {128, 137, "Brancos", Blank()},
          {138, 150, "Juros de mora por dia", Valor("VALOR_MORA_DIARIA")},
          {151, 156, "Data limite para desconto", Data("DATA_DESCONTO")},
          {157, 169, "Valor do desconto", Valor("VALOR_DESCONTO")},
          {170, 182, "Valor do IOF", Zeros()},
          {183, 195, "Valor do abatimento", Valor("VALOR_ABATIMENTO")},
      },
      Pagador(196, 40, true),
      {
          {329, 368, "Brancos", Blank()},
          {369, 374, "Data de vencimento", Data("DATA_VENCIMENTO")},
          {375, 376, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {377, 377, "Código da moeda", Z(Col("MOEDA"))},
          {378, 394, "Brancos", Blank()},
          SequencialDaLinha(),
      },
  })};
}

// --- Banco do Nordeste ---

// The fine as a whole percentage: the first two digits of its whole part
// (2,5 % goes as "02"); the bank's field holds no decimals.
Cell MultaNordeste() {
  // Sends the first two digits of the whole part, and a negative value counts as 0. Examples: 2.5
  // gives "2", filled to "02"; 12.9 gives "12"; 150 gives "15".
  return Z(Calc({"PORCENTAGEM_MULTA"}, [c = Column("PORCENTAGEM_MULTA")](const Row& r) {
    const double inteira = std::floor(std::max(r.Number(c), 0.0));
    return std::to_string(static_cast<long long>(inteira)).substr(0, 2);
  }));
}

Record HeaderNordeste() {
  return Cnab400Header({
      {27, 46, "Código da empresa", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(14)},
      NomeDaEmpresa(),
      {77, 94, "Número e nome do banco", S(Lit("004B.DO NORDESTE"))},
      {95, 100, "Data de gravação", Data("DATA_REMESSA")},
      {101, 394, "Brancos", Blank()},
  });
}

Record DetalheNordeste() {
  // Nordeste sends the fine percentage at 32-33, zeros for the IOF, and the guarantor's name in
  // 352-391 when the account prints one.
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 17, "Brancos", Blank()},
          {18, 31, "Agência e conta corrente", S(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(14)},
          {32, 33, "Percentual de multa", MultaNordeste()},
          {34, 37, "Brancos", Blank()},
          UsoDaEmpresa(),
          {63, 70, "Nosso número", Z(Col("NOSSO_NUMERO")).First(8)},
          {71, 99, "Zeros", Zeros()},
          {100, 107, "Brancos", Blank()},
          {108, 108, "Carteira", Z(Col("CARTEIRA_REMESSA")).First(1)},
      },
      Titulo(S(Col("NUMERO_TITULO")).First(10)),
      {
          {140, 146, "Banco e agência cobradora", Lit("0000000")},
          {147, 147, "Branco", Blank()},
          {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO")).First(2)},
          {150, 150, "Aceite", AceiteAouB()},
          {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
          {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1")).First(2)},
          {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2")).First(2)},
      },
      JurosDescontoEAbatimento(Zeros()),
      Pagador(219, 40, true),
      {
          {352, 391, "Sacador/avalista", SacadorAvalista(40)},
          {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {394, 394, "Código da moeda", Z(Col("MOEDA"))},
          SequencialDaLinha(),
      },
  })};
}

// --- Banco Rural ---

// The company's name as the company parameters give it: the batch's company.
const Prepared kRazaoSocialRural("RAZAO_SOCIAL_EMPRESA");
// Finds the company's name for a remittance by its sequence number, as a join of the remittance
// with its company.
const LookUp kEmpresaDoLote{"razão social da empresa", R"sql(SELECT /*PRG# 7572*/ EMP.RAZAO_SOCIAL
FROM KORAX_FIN.REMESSA R
  JOIN KORAX_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA
WHERE R.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA)sql"};

Source RazaoSocialDoLote() {
  // The statement is closed before the parameter is bound and it is opened again, so an earlier
  // result does not stay open. The sequence is bound as a float from the row's number. When no row
  // matches, the name is an empty string.
  return Calc({"SEQUENCIAL_REMESSA"}, [c = Column("SEQUENCIAL_REMESSA")](const Row& r) {
    db::Query& q = r.Statement(kEmpresaDoLote);
    q.Close();
    q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(r.Number(c));
    q.Open();
    return q.Eof() ? std::string() : q.Fields(0).AsString();
  });
}

// The bank code of the bank configuration: the batch's bank.
Formatted BancoRural() { return Z(Col("CODIGO_BANCO_REMESSA")); }

Record HeaderRural() {
  // Any field of the common header that starts at position 2 gets "9". If no field starts there,
  // the loop changes nothing.
  Record r = Cnab400Header({
      {27, 40, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(14)},
      {41, 46, "Brancos", Blank()},
      {47, 76, "Nome da empresa", S(Use(kRazaoSocialRural)).First(30).U().R()},
      {77, 79, "Número do banco", BancoRural()},
      {80, 94, "Nome do banco", S(Lit("RURAL"))},
      {95, 109, "Brancos", Blank()},
      {110, 115, "Versão do layout", Lit("CD0V01")},
      {116, 394, "Brancos", Blank()},
  });
  // Rural's header has "9" where the common header has "1"; stored files carry it
  for (Field& f : r.fields)
    if (f.first == 2) f.cell = Lit("9");
  return r;
}

Record DetalheRural() {
  // Rural's detail takes the last 8 characters of the trimmed our number, sends species "01" when
  // IMPRIME_BOLETO is 1 and "21" otherwise, and leaves the district blank.
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 17, "Brancos", Blank()},
          {18, 31, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(14)},
          {32, 33, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {34, 35, "Código da moeda", Z(Col("MOEDA"))},
          {36, 36, "Tipo de cobrança", Lit("2")},
          {37, 37, "Branco", Blank()},
          UsoDaEmpresa(),
          {63, 70, "Nosso número", Z(Col("NOSSO_NUMERO")).Trimmed().Last(8).U()},
          {71, 80, "Contrato", Z(Col("CODIGO_EMPRESA_BANCO"))},
          {81, 82, "Brancos", Blank()},
          {83, 84, "Código do serviço", Lit("02")},
          {85, 98, "Zeros", Lit("00000000000000")},
          {99, 107, "Brancos", Blank()},
          {108, 108, "Carteira", S(Col("CARTEIRA_IMPRESSAO")).First(1)},
      },
      Titulo(S(Col("NUMERO_TITULO")).First(10).U()),
      {
          {140, 142, "Código do banco", BancoRural()},
          {143, 146, "Agência cobradora", Z(Col("PREFIXO_AGENCIA"))},
          {147, 147, "Branco", Blank()},
          {148, 149, "Espécie do título", When(IntegerIs("IMPRIME_BOLETO", 1), Lit("01"), Lit("21"))},
          {150, 150, "Aceite", AceiteAouB()},
          {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
          {157, 160, "Instruções", Lit("0000")},
      },
      JurosDescontoEAbatimento(Zeros()),
      Pagador(219, 40, false),
      {
          {352, 352, "Tipo de registro do pagador", Lit("1")},
          {353, 394, "Brancos", Blank()},
          SequencialDaLinha(),
      },
  })};
}

// --- Prosper and Cruzeiro do Sul ---

Record HeaderProsper() {
  // Prosper builds its header in full instead of using Cnab400Header. The header is numbered
  // "000001" as a literal.
  return {"header", 400, {
      {1, 1, "Identificação do registro", Lit("0")},
      {2, 26, "Brancos", Blank()},
      {27, 38, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO"))},
      {39, 46, "Brancos", Blank()},
      NomeDaEmpresa(),
      {77, 94, "Brancos", Blank()},
      {95, 100, "Data de gravação", Data("DATA_REMESSA")},
      {101, 108, "Brancos", Blank()},
      {109, 110, "Uso do banco", Z(Col("USO_BANCO_COBRANCA"))},
      {111, 122, "Zeros", Zeros()},
      {123, 394, "Brancos", Blank()},
      {395, 400, "Número sequencial do registro", Lit("000001")},
  }};
}

Record DetalheProsper() {
  // The drawee's name gets 30 positions here, and the IOF goes as blanks.
  return {"detalhe", 400, Join({
      {
          {1, 1, "Identificação do registro", Lit("1")},
          {2, 3, "Brancos", Blank()},
          {4, 17, "Número de inscrição da empresa", Inscricao(Col("INSCRICAO_EMPRESA"))},
          {18, 29, "Código da empresa", Z(Col("CODIGO_EMPRESA_BANCO"))},
          {30, 37, "Brancos", Blank()},
          UsoDaEmpresa(),
          {63, 74, "Nosso número", S(Col("NOSSO_NUMERO")).First(12).U()},
          {75, 82, "Brancos", Blank()},
          {83, 85, "Banco cobrador", Lit("000")},
          {86, 106, "Brancos", Blank()},
          {107, 108, "Carteira", Z(Col("CARTEIRA_IMPRESSAO"))},
      },
      Titulo(S(Col("NUMERO_TITULO")).First(10).U()),
      {
          {140, 147, "Brancos", Blank()},
          {148, 149, "Espécie do título", Lit("01")},
          {150, 150, "Aceite", AceiteAouN()},
          {151, 156, "Data de emissão", Data("DATA_EMISSAO")},
          {157, 158, "Primeira instrução", Lit("00")},
          {159, 160, "Segunda instrução", Lit("00")},
      },
      JurosDescontoEAbatimento(Blank()),
      Pagador(219, 30, true),
      {
          {352, 385, "Brancos", Blank()},
          {386, 391, "Data de vencimento", Data("DATA_VENCIMENTO")},
          {392, 393, "Dias para protesto", Z(Col("DIAS_PROTESTO"))},
          {394, 394, "Branco", Blank()},
          SequencialDaLinha(),
      },
  })};
}

Layout Prosper() {
  return Membro("ex_gera_remessa_cobranca_prosper", "o Banco Prosper", HeaderProsper(), DetalheProsper())
      .Summarised("header quase vazio");
}

// Prosper's records with Cruzeiro do Sul's company identification, title
// key, species, instructions and guarantor. The interest, discount and
// abatement arrive in cents, as in every other layout.
Layout CruzeiroDoSul() {
  // Prosper() is built afresh, so the prosper static is untouched. The company identification
  // takes header positions 109-120, where Prosper has its bank-use code and part of the zeros, and
  // 121-394 become blanks. In the detail, the guarantor's name fills 352-381 of Prosper's blank
  // 352-385.
  Layout l = Prosper().Member("ex_gera_remessa_cobranca_cruzeirodosul");
  l.Summarised("header quase vazio");
  l.Guarded(Cnab400Guard({1}, "o Banco Cruzeiro do Sul"))
      .Replace("header", {
          {109, 120, "Código da empresa", Z(Col("IDENTIFICACAO_EMPRESA_COBRANCA")).First(12)},
          {121, 394, "Brancos", Blank()},
      })
      .Replace("detalhe", {
          {63, 74, "Nosso número", Z(Col("NOSSO_NUMERO"))},
          {83, 85, "Banco cobrador", Lit("237")},
          {107, 108, "Carteira", Z(Col("CARTEIRA_IMPRESSAO")).First(2)},
          {111, 120, "Seu número", S(Col("SEQUENCIAL_TITULO_RECEBER")).First(10)},
          {127, 139, "Valor do título", N(Col("VALOR")).InCents()},
          {148, 149, "Espécie do título", Z(Col("ESPECIE_BOLETO")).First(2)},
          {150, 150, "Aceite", AceiteAouN()},
          {157, 158, "Primeira instrução", Z(Col("INSTRUCAO_1")).First(2)},
          {159, 160, "Segunda instrução", Z(Col("INSTRUCAO_2")).First(2)},
          {352, 381, "Sacador/avalista", SacadorAvalista(30)},
          {382, 385, "Brancos", Blank()},
      });
  return l;
}

Layout Votorantim() {
  return Membro("ex_gera_remessa_cobranca_votorantim", "o Banco Votorantim", HeaderVotorantim(), DetalheVotorantim())
      .Summarised("detalhe comprimido");
}

Layout Nordeste() {
  return Membro("ex_gera_remessa_cobranca_banconordeste", "o Banco do Nordeste", HeaderNordeste(), DetalheNordeste())
      .Summarised("Banco do Nordeste");
}

Layout Rural() {
  // Registers how kRazaoSocialRural is filled, from the lookup through A(30, ...), so that the
  // header's Use(kRazaoSocialRural) can read it.
  Layout l = Membro("ex_gera_remessa_cobranca_rural", "o Banco Rural", HeaderRural(), DetalheRural());
  l.Summarised("Banco Rural");
  l.Prepares(kRazaoSocialRural, A(30, RazaoSocialDoLote()));
  return l;
}

}  // namespace

// The five layouts are built once on the first call and kept for the program's life, so the
// returned pointers stay valid.
const std::vector<const Layout*>& LayoutsVotorantim() {
  static const Layout votorantim = Votorantim(), nordeste = Nordeste(), rural = Rural(), prosper = Prosper(),
                      cruzeiro = CruzeiroDoSul();
  static const std::vector<const Layout*> all = {&votorantim, &nordeste, &rural, &prosper, &cruzeiro};
  return all;
}

}  // namespace cobranca::layouts
