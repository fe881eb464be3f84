// Rows of the add-instructions world (fixture adiciona_instrucoes.sql): titles
// and their collection instructions, as SQL text for ExecuteScript.
#pragma once

#include <string>

namespace cobranca::testing {

// A title 'T<id>' of company 1 on a Bradesco account, kind 1, wallet without boleto printing.
inline std::string Titulo(int id, int conta = 10) {
  const std::string n = std::to_string(id);
  return "INSERT INTO KORAX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
         "NUMERO_TITULO, CODIGO_ESPECIE, ID_ESPECIE_COBRANCA, CODIGO_INDICE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
         "VALOR, DATA_EMISSAO, DATA_VENCIMENTO) VALUES (" +
         n + ", 1, 1, 'T" + n + "', 1, 1, 1, 237, " + std::to_string(conta) +
         ", 100, TO_DATE('01/06/2026', 'DD/MM/YYYY'), TO_DATE('01/07/2026', 'DD/MM/YYYY'));\n";
}

// An instruction of a title, pending unless a batch is given.
inline std::string Instrucao(int id, int titulo, int codigo, const std::string& data = "05/06/2026 10:00",
                             const std::string& lote = "NULL") {
  return "INSERT INTO KORAX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
         "CODIGO_INSTRUCAO_COBRANCA, DATA, SEQUENCIAL_REMESSA) VALUES (" +
         std::to_string(id) + ", " + std::to_string(titulo) + ", " + std::to_string(codigo) + ", TO_DATE('" + data +
         "', 'DD/MM/YYYY HH24:MI'), " + lote + ");\n";
}

}  // namespace cobranca::testing
