// Banco Industrial do Brasil CNAB 400 (bank 604): the common market layout
// (title number at 111, amount at 127, payer from 219, guarantor name at 352)
// with the guarantor's address in a type 5 record, its versions 2 and 3 with
// the fine fields and the invoice record (type 4), and the layouts built on the
// same frame for Banco Pine (643, on version 2), Banestes (021, a second type 1
// record for the guarantor) and Banco Paulista (611, a boleto message record,
// type 2). Every one numbers its records with its own counter.
//
// Later families declare themselves against this shape: a member of
// RemessaIndustrialBrasil() or RemessaIndustrialBrasilV2() plus its
// differences, or their own detail followed by RegistroSacadorIndustrial()
// and RegistroNotasFiscaisIndustrial().
#pragma once

#include <string_view>
#include <vector>

#include "layouts/layout.h"

namespace cobranca::layouts {

// ex_gera_remessa_cobranca_industrial_brasil: the reference.
const Layout& RemessaIndustrialBrasil();
// ex_gera_remessa_cobranca_industrial_brasilv2: fine fields, the title's bank
// at 140-142 and the invoice record.
const Layout& RemessaIndustrialBrasilV2();

// The six layouts of the family, for the catalogue.
const std::vector<const Layout*>& LayoutsIndustrial();

// 395-400 of every record after the header: the record's number in the file.
Field SequencialIndustrial();
// Header 47-76: the company's name when TIPO_CNPJ_REMESSA is "E", otherwise
// the correspondent bank's.
Field NomeEmpresaOuBanco();
// The guarantor's address, type 5, as industrial_brasil writes it.
Record RegistroSacadorIndustrial();
Condition ComSacadorAvalista();  // IMPRIME_SACADOR_AVALISTA read as an integer is 1
// The invoice record, type 4: the first of its three invoice slots filled.
// Version 2 leaves the dates and keys of the other slots blank; version 3
// writes them as zeros.
enum class SlotsVazios { Brancos, Zeros };
Record RegistroNotasFiscaisIndustrial(SlotsVazios vazios);
Condition ComNotaFiscal();  // NOTA_SAIDA is not null

// Puts `fields` (contiguous, in order) into the record, in place of whatever
// lay in their positions: a member whose fields cut across the reference's.
Layout& Redefine(Layout& layout, std::string_view record, std::vector<Field> fields);

}  // namespace cobranca::layouts
