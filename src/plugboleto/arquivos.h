// Files of the online registration client on the local disk: names the service
// proposes, the folder of the running program, and files written whole.
#pragma once

#include <string>
#include <string_view>

namespace cobranca::plugboleto {

// The last component of a name proposed by an outside service, with either
// separator, a drive prefix and control characters removed, so it can only ever
// name a file inside the folder it is put in. A name that keeps nothing usable
// ("", ".", "..", "dir/") gives `reserva`.
std::string NomeArquivoSimples(std::string_view proposto, const std::string& reserva);

// The folder of the running program (/proc/self/exe), or "." when unknown.
std::string PastaDoPrograma();

// The folder part of a path, without the final separator; empty when none.
std::string PastaDoCaminho(const std::string& caminho);

// Writes `bytes` followed by CR LF to `caminho`, replacing any file there. The
// text goes to a temporary file beside it first, so a failure never leaves a
// half-written file behind. Throws ErroPlugBoleto naming the path.
void GravaLinhaUnica(const std::string& caminho, std::string_view bytes);

}  // namespace cobranca::plugboleto
