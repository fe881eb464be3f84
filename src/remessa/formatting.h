// The small routines every bank file is built with: fixed-width fields (numbers
// zero-filled on the left, texts space-filled on the right), accent removal for
// banks that take plain letters, and the message box of the remittance screens.
//
// Texts are UTF-8; every width counts characters (code points), never bytes.
// None of the formatting routines fails: an over-long value is either cut on
// request or passed through whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/mensagem.h"
#include "text/format_settings.h"

namespace cobranca::remessa {

// `zeros` with "0" prepended up to `quant` characters. A text of `quant`
// characters or more comes back as it is: never cut, never trimmed.
std::string RetZero(std::string_view zeros, int quant);

// `space` with " " appended up to `quant` characters; a longer text comes back
// as it is.
std::string RetSpace(std::string_view space, int quant);

// One field of a bank record. `dado` loses its leading and trailing blanks and
// control characters; then tipo_dado 'A' fills it with spaces on the right and
// 'N' with zeros on the left up to qtd_posicoes characters (any other type
// fills nothing). With `cortar` only the first qtd_posicoes characters are
// kept, so an over-long number loses its rightmost digits.
std::string FormataCampo(const std::string& dado, char tipo_dado, int qtd_posicoes, bool cortar);

// `largura` spaces; nothing for zero or less.
std::string RetBrancos(int largura);

// `texto` without the blanks and control characters on either side, as
// FormataCampo and the layouts' N and A pictures trim.
std::string_view Apara(std::string_view texto);

// Replaces accented letters and a few symbols banks refuse, one character for
// one, so widths already counted still hold. Upper case is left as it is.
// Characters outside the table (and malformed bytes) pass unchanged.
std::string RemoveAcentos(std::string_view texto);

// The digits "0" to "9" of `texto`, in order.
std::string SoNumeros(std::string_view texto);

// `valor` rounded to `decimais` places in binary floating point: scaled by
// 10^decimais, rounded to the nearest integer with ties to even, scaled back.
// So Arredonda(2, 0.125) = 0.12 and Arredonda(0, 2.5) = 2. A value whose
// scaled form has no fraction left (too large, infinite, not a number) comes
// back unchanged.
double Arredonda(std::uint8_t decimais, double valor);

// Splits `texto` at each `separador` (an ASCII character; the screens use '*')
// into `lista`, which is emptied first. Without a separator the whole text is
// the only element. Otherwise each piece up to and including a separator is
// trimmed, stripped of every '*' and kept when not empty; what follows the last
// separator is kept untrimmed when not empty.
void SeparaLista(char separador, std::string_view texto, std::vector<std::string>& lista);

// A number written with punctuation ("123.456", "1.234,56"), or `padrao` when
// the text is not one. With ',' as decimal separator every '.' is dropped
// before converting; with another decimal separator, every thousands separator
// of the settings is dropped instead.
double TextoParaValor(std::string_view texto, double padrao,
                      const text::FormatSettings& fs = text::DefaultFormatSettings());

// The message box of the generators and screens lives with the user-interaction
// port; the remittance side keeps calling it by its old name.
using framework::ExibeMensagem;
using framework::TtipoMensagem;

}  // namespace cobranca::remessa
