// What the online registration client records in the host's database: the
// remittance batch row, one error row per boleto the service refused, the
// remittance kind of the titles of a change lot and the company's remittance
// folder. Each routine is one statement with bound parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cobranca::plugboleto {

// SITUACAO of a batch sent through the service.
inline constexpr char kSituacaoGerada = 'G';
inline constexpr char kSituacaoEnviada = 'E';
inline constexpr char kSituacaoFalha = 'F';

// The letter of a lot result's "situacao": "GERADA" 'G', "FALHA" 'F', any other 'E'.
char SituacaoDoLote(std::string_view situacao);
// How the screens show a letter: "Gerada", "Enviada", "Falha"; empty otherwise.
std::string DescricaoSituacao(char situacao);

// Sets SITUACAO, ARQUIVO, MENSAGEM, NOME_ARQUIVO, DATA_ENVIO (today, no time) and
// USUARIO (the connected user) of the batch. A batch that does not exist throws.
void AtualizaRemessa(char situacao, const std::string& arquivo, const std::string& mensagem,
                     const std::string& nome_arquivo, int64_t sequencial_remessa);

// One row of KORAX_FIN.ERROS_REMESSA_PLUGBOLETO for the batch, stamped SYSDATE.
void GravaErroRemessa(int64_t sequencial_remessa, const std::string& erro);

// TIPO_REMESSA 'PA' for the titles that carry this integration id.
void AtualizaTipoRemessaTitulo(const std::string& id_integracao);

// DIRETORIO_REMESSA of the company's parameters: read (nullopt when null or no
// row) and written.
std::optional<std::string> DiretorioRemessa(int64_t codigo_empresa);
void AtualizaDiretorioRemessa(int64_t codigo_empresa, const std::string& diretorio);

}  // namespace cobranca::plugboleto
