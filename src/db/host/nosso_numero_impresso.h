// The nosso número of a title as its bank prints it on the boleto: the number
// itself when the bank prints the boleto, the bank's NUMERO_TITULO_* routine
// over the title, its account, agency and wallet when the company does.
//
// A return may name a title by that printed number. Working it out for every
// title on each return line would cost a read of the whole table, so the
// database keeps it beside each title, in TITULO_RECEBER.NOSSO_NUMERO_IMPRESSO,
// indexed. Triggers keep it right on every insert and update of a title and of
// the account, agency, charging kind and wallet rows it is made of (an Oracle host
// does the same with row triggers calling KORAX_FIN.PKG_REMESSA.NOSSO_NUMERO_IMPRESSO,
// which reads only those four tables). A number the bank's routine refuses is
// kept as null: no boleto was printed with it.
#pragma once

#include <string>

#include "db/routines.h"

namespace cobranca::db {
class Connection;
}

namespace cobranca::db::host {

// What a title's printed number is made of: its account (CC), agency (AG),
// charging kind (EC) and wallet (CA), joined to the title T.
inline constexpr const char* kJuncoesNumeroImpresso =
    " JOIN KORAX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"
    " JOIN KORAX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
    " JOIN KORAX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
    " JOIN KORAX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA ";

// The printed number of the bank's titles, as SQL over the title (T), its
// account (CC), agency (AG) and wallet (CA). Only the code's own text goes into it.
std::string NossoNumeroImpressoSql(double banco);

// KORAX_FIN.PKG_REMESSA.NOSSO_NUMERO_IMPRESSO(banco, numero_titulo_banco,
// conta, especie_cobranca): the printed number of a title with those values.
void RegisterNossoNumeroImpresso(RoutineRegistry& r);

// The triggers that keep TITULO_RECEBER.NOSSO_NUMERO_IMPRESSO right. Run once,
// on the database's owner, after the host schema.
void CreateNossoNumeroImpressoTriggers(Connection& owner);

}  // namespace cobranca::db::host
