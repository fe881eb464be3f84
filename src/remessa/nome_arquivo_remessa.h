// How the generation driver names a remittance file: the name a batch keeps,
// the bank's prefix and extension or the account's mask with its day, month
// and counter tags, and the folder the account's configuration fixes.
#pragma once

#include <string>

namespace cobranca::remessa {

// Replaces every occurrence of `marcador` (letter case ignored), left to right,
// without rescanning what was put in.
std::string SubstituiMarcador(const std::string& texto, const std::string& marcador, const std::string& valor);

// "<DIA>" and "<MES>" of the batch date, "<NUMERADOR>" the batch's count of
// the day, each as two digits cut on the right (123 gives "12").
std::string ExpandeMascaraArquivo(const std::string& mascara, double data_remessa, int quantidade_remessas_dia);

// The batches of the same company, bank, account and day as this one, itself
// included; 1 for a key of 0 or less, and when the count cannot be read.
int QuantidadeRemessasDia(double sequencial_remessa);

// The folder and the name joined; empty when the folder does not exist.
std::string MontaCaminhoArquivo(const std::string& diretorio, const std::string& nome);

// What a path names after its last folder separator ("/" or the host's "\").
std::string ParteNomeArquivo(const std::string& caminho);
// The folder part of a path, without the last separator; empty when none.
std::string ParteDiretorio(const std::string& caminho);

// The batch's and the bank configuration's parts of a file name.
struct RegrasNomeArquivo {
  std::string nome_arquivo;  // NOME_ARQUIVO of the batch: a generated batch keeps its name
  std::string identificador, identificador_sem_ext;  // IDENTIFICADOR_REMESSA[_SEM_EXT] of the batch
  std::string prefixo, prefixo_sem_ponto, extensao;  // of the bank or the account
  bool ignorar_prefixo = false;   // the prefix is a mask
  bool ignorar_extensao = false;  // the extension is a mask too
  double data_remessa = 0;
  int quantidade_remessas_dia = 1;
};

// The name the driver proposes for a batch's file.
std::string NomeArquivoRemessa(const RegrasNomeArquivo& regras);

}  // namespace cobranca::remessa
