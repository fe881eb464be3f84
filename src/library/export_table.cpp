#include "library/export_table.h"

namespace cobranca::library {

const std::vector<LayoutExport>& LayoutExports() {
  static const std::vector<LayoutExport> table = {
      // generators and importers are added here as their layouts are written
      {"ex_gera_remessa_cobranca_bradesco", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_cnab240", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_bradesco_factoring", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_sulinvest", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_vale_cred", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_athena", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_sifra_bradesco", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_sifra_opiniao", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_bradesco_sacador", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_bradesco_sacador_registro7", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_qi_quata", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_uy3", ExportKind::Generator},
      {"ex_gera_remessa_cobranca_bocombbm", ExportKind::Generator},
      {"ex_importa_retorno_cobranca_bradesco", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_athena", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_sulinvest", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_vale_cred", ExportKind::Importer},
      {"ex_importa_retorno_RedFactoring", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_factoring_na", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_sifra_opiniao", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_bocombbm", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_qi_quata", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_uy3", ExportKind::Importer},
      {"ex_importa_retorno_cobranca_cnab240", ExportKind::Importer},
  };
  return table;
}

const LayoutExport* FindLayoutExport(const std::string& name) {
  for (const LayoutExport& e : LayoutExports())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace cobranca::library
