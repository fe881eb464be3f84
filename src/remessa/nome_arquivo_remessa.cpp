/*
 * Builds a remittance file's name and path from the batch's and the bank's text rules. A
 * case-blind tag replacer feeds the mask expansion, and a count of the day's batches, read from
 * the database, supplies the counter tag. NomeArquivoRemessa chooses between the name the batch
 * already has, the bank's prefix and extension, and the mask. Path helpers split and join paths on
 * either separator, and they refuse a folder that stat does not report as a directory.
 */
#include "remessa/nome_arquivo_remessa.h"

#include <sys/stat.h>

#include <exception>

#include "db/query.h"
#include "remessa/formatting.h"
#include "session/global_library.h"
#include "text/datetime.h"

namespace cobranca::remessa {

namespace {

// Only the ASCII letters a to z are folded, so accented or other bytes must match exactly.
char Maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IgualSemCaixa(const std::string& texto, size_t pos, const std::string& marcador) {
  // Stops reads past the end: with 3 characters left and a 5-character tag, the tag simply does
  // not match there.
  if (pos + marcador.size() > texto.size()) return false;
  for (size_t i = 0; i < marcador.size(); ++i)
    if (Maiuscula(texto[pos + i]) != Maiuscula(marcador[i])) return false;
  return true;
}

bool Vazio(const std::string& texto) { return remessa::Apara(texto).empty(); }

std::string DoisDigitos(int valor) { return FormataCampo(std::to_string(valor), 'N', 2, true); }

bool Separador(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string SubstituiMarcador(const std::string& texto, const std::string& marcador, const std::string& valor) {
  // An empty tag would match at every position without moving past it, so the text is returned
  // unchanged.
  if (marcador.empty()) return texto;
  std::string saida;
  size_t i = 0;
  while (i < texto.size()) {
    if (IgualSemCaixa(texto, i, marcador)) {
      saida += valor;
      // Jumping past the whole match means a tag found at 4 with length 5 resumes the scan at 9.
      i += marcador.size();
    } else {
      saida += texto[i++];
    }
  }
  return saida;
}

std::string ExpandeMascaraArquivo(const std::string& mascara, double data_remessa, int quantidade_remessas_dia) {
  int ano, mes, dia;
  text::DecodeDate(data_remessa, ano, mes, dia);
  std::string nome = SubstituiMarcador(mascara, "<DIA>", DoisDigitos(dia));
  nome = SubstituiMarcador(nome, "<MES>", DoisDigitos(mes));
  return SubstituiMarcador(nome, "<NUMERADOR>", DoisDigitos(quantidade_remessas_dia));
}

int QuantidadeRemessasDia(double sequencial_remessa) {
  if (sequencial_remessa <= 0) return 1;
  try {
    db::Query q(session::Session(),
                "SELECT /*PRG# 7572*/ COUNT(1) QTDE FROM KORAX_FIN.REMESSA R, KORAX_FIN.REMESSA A\n"
                " WHERE A.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
                "   AND R.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
                "   AND R.CODIGO_BANCO = A.CODIGO_BANCO\n"
                "   AND NVL(R.SEQUENCIAL_CONTA_CORRENTE, 0) = NVL(A.SEQUENCIAL_CONTA_CORRENTE, 0)\n"
                "   AND TRUNC(R.DATA) = TRUNC(A.DATA)");
    q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(sequencial_remessa);
    q.Open();
    // An empty result and a count of 0 both fall to 1 below, so the counter is never zero.
    const int quantidade = q.IsEmpty() ? 0 : static_cast<int>(q.FieldByName("QTDE").AsInteger());
    return quantidade > 0 ? quantidade : 1;
  } catch (const std::exception&) {
    return 1;  // the name still gets a counter
  }
}

std::string MontaCaminhoArquivo(const std::string& diretorio, const std::string& nome) {
  struct stat st {};
  // An empty folder string, a failed stat or a path that is not a directory all give an empty
  // path, which the caller must treat as no file.
  if (diretorio.empty() || ::stat(diretorio.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  // A '/' is added only when the folder does not already end in a separator: "dados" and "x.rem"
  // give "dados/x.rem", and "dados/" gives the same.
  return Separador(diretorio.back()) ? diretorio + nome : diretorio + "/" + nome;
}

std::string ParteNomeArquivo(const std::string& caminho) {
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

std::string ParteDiretorio(const std::string& caminho) {
  const size_t barra = caminho.find_last_of("/\\");
  if (barra == std::string::npos) return "";
  // A separator at position 0 keeps the root itself, so "/x.rem" gives "/" rather than an empty
  // folder.
  return barra == 0 ? caminho.substr(0, 1) : caminho.substr(0, barra);
}

std::string NomeArquivoRemessa(const RegrasNomeArquivo& r) {
  // A batch that already has a name keeps it, stripped of any folder, whatever the other rules
  // say.
  if (!Vazio(r.nome_arquivo)) return ParteNomeArquivo(r.nome_arquivo);
  if (!r.ignorar_prefixo) {
    // Without a mask, a nonblank extension wins; otherwise the dotless prefix, or failing that the
    // identifier, is put before the extensionless identifier.
    if (!Vazio(r.extensao)) return r.prefixo + r.identificador + "." + r.extensao;
    if (!r.prefixo_sem_ponto.empty()) return r.prefixo_sem_ponto + "." + r.identificador_sem_ext;
    return r.identificador + "." + r.identificador_sem_ext;
  }
  // In mask mode the prefix is the mask, and its day, month and counter tags are each replaced by
  // two digits.
  const std::string nome = ExpandeMascaraArquivo(r.prefixo, r.data_remessa, r.quantidade_remessas_dia);
  // Unless the extension is a mask too, it is appended as written.
  if (!r.ignorar_extensao) return nome + "." + r.extensao;
  return nome + "." + ExpandeMascaraArquivo(r.extensao, r.data_remessa, r.quantidade_remessas_dia);
}

}  // namespace cobranca::remessa
