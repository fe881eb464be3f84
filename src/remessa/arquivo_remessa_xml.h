// The batches screen's XML step (TF_ArquivoRemessa::B_XMLClick): the invoice
// XML of every invoice behind a batch's titles, fetched from the company's
// document manager, packed into one ZIP archive and recorded as the attachment
// of an e-mail notification. These are the rules it applies to what it fetches
// and writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cobranca::remessa {

// An NF-e access key: exactly 44 digits. Only such a key becomes a file name
// and part of the manager's URL.
bool ChaveAcessoValida(std::string_view chave);

// An invoice's file as the home platform's string list saves it: every line
// ended by CR LF (a last line too), in Windows-1252, without a byte-order mark.
std::string TextoArquivoXml(std::string_view xml);

// `pai` + "pasta_xml" (`pai` empty: the system's temporary folder), for this
// user alone: made with mode 0700; one that exists must be a directory of this
// user, not a link, that no one else may write to, and loses any access of
// others. Throws otherwise.
std::filesystem::path PastaXml(const std::string& pai);

}  // namespace cobranca::remessa
