#include "library/gera_arquivo_remessa.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "db/query.h"
#include "framework/mensagem.h"
#include "framework/user_interaction.h"
#include "layouts/catalog.h"
#include "library/export_table.h"
#include "plugboleto/plugboleto.h"
#include "remessa/arquivo_remessa.h"
#include "remessa/arquivo_remessa_detalhe_arquivo.h"
#include "remessa/homologacao_remessa.h"
#include "remessa/nome_arquivo_remessa.h"
#include "remessa/output_file.h"
#include "session/data_services.h"
#include "session/global_library.h"
#include "session/homologacao.h"
#include "text/datetime.h"

namespace cobranca::library {

using framework::MessageKind;
using framework::ModalResult;
using framework::SilentAbort;
using remessa::TF_ArquivoRemessaDetalhe;
using remessa::TtipoMensagem;

namespace {

RecursosGeracao& Recursos() {
  static RecursosGeracao recursos;
  return recursos;
}

void Caixa(MessageKind kind, const std::string& texto) {
  framework::MessageRequest request;
  request.kind = kind;
  request.text = texto;
  framework::UI().ShowMessage(request);
}

[[noreturn]] void Alerta(const std::string& texto) {
  framework::ExibeMensagem(texto, TtipoMensagem::alerta);
  throw SilentAbort();
}

std::string Texto(db::Query& q, const char* coluna) {
  return q.IsEmpty() || q.FieldByName(coluna).IsNull() ? "" : q.FieldByName(coluna).AsString();
}

std::runtime_error ErroArquivo(const std::string& o_que, const std::string& caminho, int erro) {
  return std::runtime_error("Não foi possível " + o_que + " o arquivo de remessa " + caminho + ": " +
                            std::strerror(erro));
}

// The file a route writes before it takes its final name: beside it, so that
// the rename replaces the final file at once. Removed unless published.
class ArquivoProvisorio {
 public:
  explicit ArquivoProvisorio(const std::string& final) : final_(final) {
    // a link is followed, as the layouts' own files follow it: the file it leads to is replaced
    char resolvido[PATH_MAX];
    if (::realpath(final.c_str(), resolvido)) final_ = resolvido;
    std::string modelo = remessa::ParteDiretorio(final_);
    modelo += (modelo.empty() ? "" : "/") + ("." + remessa::ParteNomeArquivo(final_) + ".XXXXXX");
    std::vector<char> nome(modelo.begin(), modelo.end());
    nome.push_back('\0');
    const int fd = ::mkostemp(nome.data(), O_CLOEXEC);
    if (fd < 0) throw ErroArquivo("criar", final_, errno);
    caminho_ = nome.data();
    // the file keeps the permissions the final one has, or those a new file gets
    struct stat st {};
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(fd, ::stat(final_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mascara));
    ::close(fd);
  }
  ~ArquivoProvisorio() {
    if (!caminho_.empty()) ::unlink(caminho_.c_str());
  }
  ArquivoProvisorio(const ArquivoProvisorio&) = delete;
  ArquivoProvisorio& operator=(const ArquivoProvisorio&) = delete;

  const std::string& caminho() const { return caminho_; }

  // Gives the file its final name in one unit of work with `registra`: when
  // either fails, the database is as it was and so is the final name.
  void Publica(db::Connection& conn, const std::function<void()>& registra) {
    db::Transaction unidade(conn);
    registra();
    const std::string anterior = GuardaAnterior();
    if (::rename(caminho_.c_str(), final_.c_str()) != 0) {
      const int erro = errno;
      if (!anterior.empty()) ::unlink(anterior.c_str());
      throw ErroArquivo("gravar", final_, erro);
    }
    caminho_.clear();
    try {
      unidade.Commit();
    } catch (...) {
      if (anterior.empty() || ::rename(anterior.c_str(), final_.c_str()) != 0) ::unlink(final_.c_str());
      throw;
    }
    if (!anterior.empty()) ::unlink(anterior.c_str());
  }

 private:
  // A second name for the earlier file of the final name, to put it back if the
  // record cannot be kept; empty when there is none.
  std::string GuardaAnterior() const {
    struct stat st {};
    if (::lstat(final_.c_str(), &st) != 0) return "";
    for (int n = 0; n < 100; ++n) {
      const std::string nome = caminho_ + ".anterior" + std::to_string(n);
      if (::link(final_.c_str(), nome.c_str()) == 0) return nome;
      if (errno != EEXIST) break;
    }
    return "";  // no second name to be had: the earlier file cannot come back
  }

  std::string final_;
  std::string caminho_;
};

// The name the route writes under while it runs: the temporary file's.
class NomeDuranteGeracao {
 public:
  NomeDuranteGeracao(TF_ArquivoRemessaDetalhe& form, const std::string& provisorio)
      : form_(form), final_(form.nome_arquivo) {
    form_.nome_arquivo = provisorio;
  }
  ~NomeDuranteGeracao() { form_.nome_arquivo = final_; }
  NomeDuranteGeracao(const NomeDuranteGeracao&) = delete;
  NomeDuranteGeracao& operator=(const NomeDuranteGeracao&) = delete;

 private:
  TF_ArquivoRemessaDetalhe& form_;
  std::string final_;
};

std::string TipoRemessaConta(db::Connection& conn, const db::Value& conta) {
  db::Query q(conn, "SELECT TIPO_REMESSA FROM KORAX_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  q.ParamByName("CONTA").Set(conta);
  q.Open();
  return Texto(q, "TIPO_REMESSA");
}

std::string DiretorioRemessaConta(db::Connection& conn, const db::Value& conta) {
  db::Query q(conn,
              "SELECT C.DIRETORIO_REMESSA_CONTA FROM KORAX_FIN.CONTA_CORRENTE C"
              " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA");
  q.ParamByName("CONTA").Set(conta);
  q.Open();
  return Texto(q, "DIRETORIO_REMESSA_CONTA");
}

// Step 1: every instruction code of the batch needs its bank code.
void VerificaInstrucoesDePara(TF_ArquivoRemessaDetalhe& form, double remessa, double banco) {
  db::Query q(form.connection(),
              "SELECT /*PRG# 7572*/ I.CODIGO_INSTRUCAO_COBRANCA,\n"
              "       I.CODIGO_INSTRUCAO_COBRANCA || '-' || IC.DESCRICAO CODIGO_DESCRICAO,\n"
              "       I.SEQUENCIAL_INSTRUCAO_RECEBER\n"
              "  FROM KORAX_FIN.INSTRUCAO_TITULO I, KORAX_FIN.INSTRUCAO_COBRANCA IC\n"
              " WHERE IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
              "   AND I.SEQUENCIAL_REMESSA = :SEQUENCIAL_REMESSA\n"
              "   AND NOT EXISTS (SELECT 1 FROM KORAX_FIN.INSTRUCAO_BANCO IB\n"
              "                    WHERE IB.CODIGO_BANCO = :CODIGO_BANCO\n"
              "                      AND IB.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA)\n"
              " ORDER BY I.CODIGO_INSTRUCAO_COBRANCA");
  q.ParamByName("SEQUENCIAL_REMESSA").SetFloat(remessa);
  q.ParamByName("CODIGO_BANCO").SetFloat(banco);
  q.Open();
  std::vector<std::string> linhas;
  for (q.First(); !q.Eof(); q.Next()) {
    if (remessa::TInstrucaoTitulo* linha =
            form.CDS_InstrucaoTitulo.Locate(q.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").AsFloat()))
      linha->SITUACAO = "Advertência";
    const std::string texto = q.FieldByName("CODIGO_DESCRICAO").AsString();
    if (std::find(linhas.begin(), linhas.end(), texto) == linhas.end()) linhas.push_back(texto);
  }
  if (linhas.empty()) return;
  std::string mensagem = "Atenção Existem Instruções de De/Para não parametrizadas no Cadastro de Instrução de "
                         "Cobrança para o Banco " +
                         db::FormatDouble(banco) + ". Por favor verifique!";
  for (const std::string& linha : linhas) mensagem += "\r" + linha;
  Alerta(mensagem);
}

// The own-generator route's homologation check: a changed parametrisation stops here.
void VerificaChaveHomologada(TF_ArquivoRemessaDetalhe& form) {
  form.V_DivergenciaChaveHomologacao = false;
  remessa::VerificaHomologacao(form);
  if (!session::ExisteDivergenciaHomologacao()) return;
  form.V_DivergenciaChaveHomologacao = true;
  framework::ExibeMensagem(
      "Chave inválida! Não é possível gerar a remessa porque a parametrização homologada foi alterada!",
      TtipoMensagem::erro);
  if (form.MostraDivergencias) form.MostraDivergencias();
  throw SilentAbort();
}

db::Value Coluna(db::Query& q, const char* nome) { return q.FieldByName(nome).value(); }
std::string Aparado(db::Query& q, const char* nome) { return std::string(remessa::Apara(Texto(q, nome))); }

// The route through the automation component; false when it failed (its
// message was shown), with nothing of the batch changed.
bool GeraRemessaCobreBemX(TF_ArquivoRemessaDetalhe& form, const std::string& arquivo, double banco_lote) {
  try {
    std::unique_ptr<remessa::CobreBemXContaCorrente> conta = Recursos().cria_cobrebemx();
    db::Query& q = form.qryRemessaCNAB400;
    q.First();
    conta->CodigoAgencia(db::Value::Text(Aparado(q, "CODIGO_AGENCIA_PBX") + Texto(q, "DIGITO_AGENCIAA_PBX")));
    conta->NumeroContaCorrente(db::Value::Text(Texto(q, "CONTA_CORRENTEA_PBX") + Texto(q, "DIGITO_CONTA_CORRENTEA_PBX")));
    conta->CodigoCedente(db::Value::Text(Aparado(q, "CODIGO_CEDENTE_FORMATADO")));
    conta->ArquivoRemessaDiretorio(db::Value::Text(remessa::ParteDiretorio(arquivo)));
    conta->ArquivoRemessaArquivo(db::Value::Text(remessa::ParteNomeArquivo(arquivo)));
    const std::string layout = Texto(form.Q_Banco, "LAYOUT_ARQUIVO_REMESSA");
    conta->ArquivoRemessaLayout(db::Value::Text(layout));
    conta->LimpaDocumentosCobranca();
    conta->ArquivoRemessaDataGravacao(Coluna(q, "DATA_REMESSA_CBX"));
    conta->ArquivoRemessaSequencia(Coluna(q, "NUMERO_REMESSA"));
    for (q.First(); !q.Eof(); q.Next()) {
      remessa::CobreBemXDocumento& doc = conta->AdicionaDocumento();
      doc.AdicionaMeusDados("FormaCadastramento", Texto(q, "CARTEIRA_IMPRESSAO").substr(0, 1));
      doc.AcaoCobrancaRemessa(Coluna(q, "CODIGO_INSTRUCAO_COBRANCA"));
      const bool caixa = q.FieldByName("CODIGO_BANCO").AsInteger() == 104;
      doc.NumeroDocumento(caixa ? Coluna(q, "CHAVE") : Coluna(q, "NUMERO_TITULO"));
      doc.NumeroControle(caixa ? Coluna(q, "CHAVE") : Coluna(q, "SEU_NUMERO"));
      std::string nosso_numero = Texto(q, "NOSSO_NUMERO");
      if (banco_lote == 104 && (layout == "CNAB400" || layout == "SIGCB240") && !nosso_numero.empty())
        nosso_numero.pop_back();
      doc.NossoNumero(db::Value::Text(nosso_numero));
      doc.TipoDocumentoCobranca(Coluna(q, "ESPECIE_BOLETO"));
      doc.BancoEmiteBoleto(q.FieldByName("IMPRIME_BOLETO").AsInteger() != 1);
      if (Texto(q, "TIPO_INSCRICAO_CLIENTE") == "01") doc.CPFSacado(Coluna(q, "CPF_CNPJ_CLIENTE"));
      else doc.CNPJSacado(Coluna(q, "CPF_CNPJ_CLIENTE"));
      doc.NomeSacado(Coluna(q, "RAZAO_SOCIAL_CLIENTE"));
      doc.EnderecoSacado(Coluna(q, "ENDERECO_CLIENTE"));
      doc.BairroSacado(Coluna(q, "BAIRRO_CLIENTE"));
      doc.CidadeSacado(Coluna(q, "CIDADE_CLIENTE"));
      doc.EstadoSacado(Coluna(q, "UF_CLIENTE"));
      doc.CepSacado(Coluna(q, "CEP_CLIENTE"));
      doc.DataDocumento(Coluna(q, "DATA_EMISSAO_CBX"));
      doc.DataVencimento(Coluna(q, "DATA_VENCIMENTO_CBX"));
      doc.DataProcessamento(Coluna(q, "DATA_PROCESSAMENTO"));
      doc.ValorDocumento(Coluna(q, "VALOR"));
      doc.ValorJurosDiaAtraso(Coluna(q, "VALOR_MORA_DIARIA"));
      doc.PercentualJurosDiaAtraso(Coluna(q, "PORCENTAGEM_MORA_DIARIA"));
      doc.ValorMultaAtraso(Coluna(q, "VALOR_MULTA"));
      doc.PercentualMultaAtraso(Coluna(q, "PORCENTAGEM_MULTA"));
      doc.ValorDesconto(Coluna(q, "VALOR_DESCONTO"));
      doc.PercentualDesconto(Coluna(q, "PORCENTAGEM_DESCONTO"));
      doc.ValorAbatimento(Coluna(q, "VALOR_ABATIMENTO"));
      doc.DiasProtesto(db::Value::Integer(q.FieldByName("DIAS_PROTESTO").AsInteger()));
      doc.InstrucaoCobranca3(Coluna(q, "VARIACAO_CARTEIRA"));
      doc.ValorInstrucaoCobranca3(Coluna(q, "DIAS_PROTESTO"));
      doc.PadroesBoletoDemonstrativo(db::Value::Text(""));
      doc.PadroesBoletoInstrucoesCaixa(db::Value::Text(""));
      if (q.FieldByName("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1) {
        std::string sacador = Texto(q, "SACADOR_AVALISTA");
        for (char& c : sacador)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        doc.SacadorAvalista(db::Value::Text(remessa::RemoveAcentos(sacador)));
      }
      doc.ControleProcessamentoDocumentoGravaRemessa(false);
    }
    q.First();
    conta->GravaArquivoRemessa();
    // an empty file is no remittance: the bank would get nothing
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0 || st.st_size == 0)
      throw std::runtime_error("the CobreBemX component wrote no file");
  } catch (const std::exception&) {
    Caixa(MessageKind::Error, "Não foi possível gerar o arquivo de remessa!");
    return false;
  }
  Caixa(MessageKind::Information, "Processo de Geração do Arquivo concluído!");
  return true;
}

void LeLoteNovamente(TF_ArquivoRemessaDetalhe& form, double remessa) noexcept;

// The online route: the batch goes to the service as one lot.
void RotaPlugBoleto(TF_ArquivoRemessaDetalhe& form, double remessa, int64_t empresa, const std::string& tipo) {
  const plugboleto::ModoEnvio modo = tipo == "PA" ? plugboleto::ModoEnvio::automatico : plugboleto::ModoEnvio::manual;
  std::unique_ptr<db::Query> instrucoes = form.ConsultaInstrucoes();
  if (instrucoes->IsEmpty()) return;
  int ocorrencia = -1;
  {
    db::Query q(form.connection(),
                "SELECT IC.OCORRENCIA_PLUGBOLETO FROM KORAX_FIN.INSTRUCAO_COBRANCA IC"
                " WHERE IC.CODIGO_INSTRUCAO_COBRANCA = :CODIGO");
    instrucoes->First();
    q.ParamByName("CODIGO").Set(instrucoes->FieldByName("CODIGO_INSTRUCAO_COBRANCA").value());
    q.Open();
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) ocorrencia = static_cast<int>(q.Fields(0).AsInteger());
  }
  db::Query tipo_ocorrencia(form.connection(),
                            "SELECT OCORRENCIA_PLUGBOLETO FROM KORAX_FIN.V_TIPO_INSTRUCAO_PLUGBOLETO \n"
                            " WHERE OCORRENCIA_PLUGBOLETO = :CODIGO_OCORRENCIA");
  tipo_ocorrencia.ParamByName("CODIGO_OCORRENCIA").SetInteger(ocorrencia);
  tipo_ocorrencia.Open();
  if (tipo_ocorrencia.IsEmpty()) {
    Caixa(MessageKind::Warning, "Esse Tipo de Instrução não esta Cadastrada! Verifique");
    throw SilentAbort();
  }
  struct LimpaChave {
    ~LimpaChave() {
      try {
        session::LimpaClausulaIn(7);
      } catch (const std::exception&) {
        // the next lot empties it first
      }
    }
  } limpa;
  if (ocorrencia != 98 && ocorrencia != 99) {
    plugboleto::EnviaLoteAlteracao(plugboleto::LeInstrucoesAlteracao(*instrucoes), ocorrencia, modo);
  } else {
    session::LimpaClausulaIn(7);
    for (instrucoes->First(); !instrucoes->Eof(); instrucoes->Next())
      session::InsereClausulaIn(7, {session::ClausulaValue::Kind::Double,
                                    db::Value::Float(instrucoes->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat())});
    db::Query titulos(form.connection(),
                      "SELECT /*PRG# 7572*/ T.SEQUENCIAL_TITULO_RECEBER, T.ID_INTEGRACAO_PLUGBOLETO\n"
                      "  FROM KORAX_FIN.TITULO_RECEBER T\n"
                      " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORAX.CLAUSULA_IN WHERE CHAVE = 7)\n"
                      " ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    titulos.Open();
    std::vector<std::string> baixa, entrada;
    for (titulos.First(); !titulos.Eof(); titulos.Next())
      (ocorrencia == 98 ? baixa : entrada).push_back(Texto(titulos, "ID_INTEGRACAO_PLUGBOLETO"));
    const auto lote = static_cast<int64_t>(remessa);
    if (!baixa.empty()) plugboleto::EnviaLoteBaixa(baixa, lote, empresa, modo);
    if (!entrada.empty()) plugboleto::EnviaLoteRemessa(entrada, lote, empresa, modo);
  }
  form.AtualizaMensagensRemessa();
  LeLoteNovamente(form, remessa);
}

// Records the file in the batch row, and the folder chosen in the save dialog.
void RegistraLote(TF_ArquivoRemessaDetalhe& form, const std::string& arquivo, bool guarda_diretorio,
                  int64_t empresa, const db::Value& conta) {
  framework::TClientDataSet& lista = form.lotes().Main_CDS;
  if (!lista.Editing()) lista.Edit();
  lista.FieldByName("NOME_ARQUIVO").SetValue(db::Value::Text(arquivo));
  lista.FieldByName("USUARIO").SetValue(db::Value::Text(session::RetUsuario()));
  lista.FieldByName("DATA_ENVIO").SetValue(db::Value::DateTime(static_cast<double>(static_cast<int64_t>(text::Now()))));
  lista.Post();
  // nobody reconciles here: a refused row undoes the whole recording
  auto reconcilia = std::exchange(lista.OnReconcileError, nullptr);
  struct Devolve {
    framework::TClientDataSet& lista;
    decltype(reconcilia)& handler;
    ~Devolve() { lista.OnReconcileError = std::move(handler); }
  } devolve{lista, reconcilia};
  lista.ApplyUpdates(0);
  if (!guarda_diretorio) return;
  const std::string diretorio = remessa::ParteDiretorio(arquivo);
  // the company's default, and the account's, so its next file uses the name dialog
  const struct {
    const char* sql;
    const char* parametro;
    db::Value chave;
  } destinos[] = {
      {"UPDATE /*PRG# 7572*/ KORAX_FIN.PARAMETROS SET DIRETORIO_REMESSA = :DIRETORIO WHERE CODIGO_EMPRESA = :EMPRESA",
       "EMPRESA", db::Value::Integer(empresa)},
      {"UPDATE /*PRG# 7572*/ KORAX_FIN.CONTA_CORRENTE SET DIRETORIO_REMESSA_CONTA = :DIRETORIO "
       "WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA",
       "CONTA", conta}};
  for (const auto& destino : destinos) {
    db::Query q(form.connection(), destino.sql);
    q.ParamByName("DIRETORIO").SetText(diretorio);
    q.ParamByName(destino.parametro).Set(destino.chave);
    q.ExecSQL();
  }
}

// The batches list shows the stored row again after a recording that was undone.
void LeLoteNovamente(TF_ArquivoRemessaDetalhe& form, double remessa) noexcept {
  try {
    framework::TClientDataSet& lista = form.lotes().Main_CDS;
    if (lista.Editing()) lista.Cancel();
    lista.Close();
    lista.Open();
    lista.Locate("SEQUENCIAL_REMESSA", db::Value::Float(remessa));
  } catch (const std::exception&) {
    // the list is read again on the next search
  }
}

void AtualizaTipoRemessaTitulos(TF_ArquivoRemessaDetalhe& form, const db::Value& conta) {
  const std::string tipo = TipoRemessaConta(form.connection(), conta);
  for (const remessa::TInstrucaoTitulo& linha : form.CDS_InstrucaoTitulo.rows) {
    db::Query q(form.connection(),
                "BEGIN\n"
                "KORAX.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                "UPDATE KORAX_FIN.TITULO_RECEBER SET TIPO_REMESSA = :TIPO_REMESSA\n"
                " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;\n"
                "KORAX.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                "END;");
    if (tipo.empty()) q.ParamByName("TIPO_REMESSA").Set(db::Value());
    else q.ParamByName("TIPO_REMESSA").SetText(tipo);
    q.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetFloat(linha.SEQUENCIAL_TITULO_RECEBER);
    q.ExecSQL();
  }
}

// What every normal end of the driver does.
void Epilogo(TF_ArquivoRemessaDetalhe& form, const db::Value& conta) {
  form.LBL_AvisoRemessa.visible = false;
  const bool enviada = form.Enviada();
  form.b_Enviar.enabled = !enviada;
  form.b_cancela.enabled = enviada;
  AtualizaTipoRemessaTitulos(form, conta);
}

}  // namespace

GeradorLayout ProcuraGeradorLayout(const std::string& nome) {
  const LayoutExport* e = FindLayoutExport(nome);
  if (!e || e->kind != ExportKind::Generator) return {};
  return [nome](void* contexto) { layouts::GeraRemessa(nome, contexto); };
}

RecursosGeracao TrocaRecursosGeracao(RecursosGeracao recursos) { return std::exchange(Recursos(), std::move(recursos)); }

bool GeraRemessaLayout(TF_ArquivoRemessaDetalhe& form) {
  try {
    const std::string nome = Texto(form.Q_Banco, "REMESSA_COBRANCA_ELETRONICA");
    GeradorLayout gerador = nome.empty() ? GeradorLayout() : Recursos().procura_gerador(nome);
    if (!gerador) throw ErroCarregandoDll();
    TF_ArquivoRemessaDetalhe* variavel = &form;
    form.registros_gravados = 0;
    gerador(&variavel);
  } catch (const ErroCarregandoDll&) {
    Caixa(MessageKind::Error, "Não foi possível gerar o arquivo de remessa!");
    return false;
  }
  // a generator that refused the batch said why and wrote nothing
  if (form.registros_gravados <= 0) return false;
  Caixa(MessageKind::Information, "Processo de Geração do Arquivo concluído!");
  return true;
}

void GeraArquivoRemessa(TF_ArquivoRemessaDetalhe& form) {
  remessa::TF_ArquivoRemessa& lotes = form.lotes();
  const double remessa = form.Lote("SEQUENCIAL_REMESSA").AsFloat();
  const double banco = form.Lote("CODIGO_BANCO").AsFloat();
  const db::Value conta = form.Lote("SEQUENCIAL_CONTA_CORRENTE");
  const int64_t empresa = lotes.EmpresaSelecionada() != 0 ? lotes.EmpresaSelecionada()
                                                           : form.Lote("CODIGO_EMPRESA").AsInteger();
  if (form.Enviada()) {  // the button is off for a sent batch; a second file would replace the bank's
    Caixa(MessageKind::Warning, "A remessa já foi gerada! Desfaça a remessa para gerar o arquivo novamente.");
    throw SilentAbort();
  }
  form.sequencial_remessa_atual = remessa;

  VerificaInstrucoesDePara(form, remessa, banco);
  if (remessa::VerificaEspecieNaoHomologada(form)) throw SilentAbort();

  const double data = form.Lote("DATA").AsDateTime();
  form.LBL_AvisoRemessa.visible = true;
  struct EscondeAviso {
    framework::TLabel& aviso;
    ~EscondeAviso() { aviso.visible = false; }
  } esconde{form.LBL_AvisoRemessa};

  form.Q_Parametros.Close();
  form.Q_Parametros.ParamByName("EMPRESA").SetInteger(empresa);
  form.Q_Parametros.Open();
  form.Q_Banco.Close();
  form.Q_Banco.ParamByName("CODIGO_BANCO").SetFloat(banco);
  form.Q_Banco.ParamByName("SEQUENCIAL_CONTA").Set(conta);
  form.Q_Banco.Open();

  const std::string tipo = TipoRemessaConta(form.connection(), conta);
  if (tipo == "PM" || tipo == "PA") {
    RotaPlugBoleto(form, remessa, empresa, tipo);
    Epilogo(form, conta);
    return;
  }

  if (!conta.IsNull()) form.CarregaLayoutConta(conta.AsFloat());
  form.AbreRemessa(banco, remessa);

  const std::string diretorio = Texto(form.Q_Parametros, "DIRETORIO_REMESSA");
  remessa::RegrasNomeArquivo regras;
  regras.nome_arquivo = form.Lote("NOME_ARQUIVO").IsNull() ? "" : form.Lote("NOME_ARQUIVO").AsString();
  regras.identificador = form.Lote("IDENTIFICADOR_REMESSA").IsNull() ? "" : form.Lote("IDENTIFICADOR_REMESSA").AsString();
  regras.identificador_sem_ext =
      form.Lote("IDENTIFICADOR_REMESSA_SEM_EXT").IsNull() ? "" : form.Lote("IDENTIFICADOR_REMESSA_SEM_EXT").AsString();
  regras.prefixo = Texto(form.Q_Banco, "PREFIXO_REMESSA");
  regras.prefixo_sem_ponto = Texto(form.Q_Banco, "PREFIXO_REMESSA_SEM_PONTO");
  regras.extensao = Texto(form.Q_Banco, "EXTENSAO_REMESSA");
  regras.ignorar_prefixo = !form.Q_Banco.IsEmpty() && form.Q_Banco.FieldByName("IGNORAR_PREFIXO_REMESSA").AsInteger() != 0;
  regras.ignorar_extensao = !form.Q_Banco.IsEmpty() && form.Q_Banco.FieldByName("IGNORAR_EXTENSAO_REMESSA").AsInteger() != 0;
  regras.data_remessa = data;
  regras.quantidade_remessas_dia = remessa::QuantidadeRemessasDia(remessa);
  std::string nome = remessa::NomeArquivoRemessa(regras);

  const std::string diretorio_conta = DiretorioRemessaConta(form.connection(), conta);
  bool confirmado = false;
  if (!diretorio_conta.empty()) {
    auto dialogo = framework::MakeForm<remessa::TF_ArquivoRemessaDetalheArquivo>();
    dialogo->fDiretorioArquivo = diretorio_conta;
    dialogo->fNomeArquivo = nome;
    confirmado = dialogo->ShowModal() == ModalResult::Ok;
    nome = dialogo->fNomeArquivo;
    form.nome_arquivo = remessa::MontaCaminhoArquivo(diretorio_conta, nome);
  } else {
    framework::FileRequest salvar;
    salvar.save = true;
    salvar.initial_dir = diretorio;
    salvar.file_name = nome;
    if (std::optional<std::string> escolhido = framework::UI().ChooseFile(salvar)) {
      form.nome_arquivo = *escolhido;
      confirmado = true;
    }
  }
  if (form.nome_arquivo.empty()) Alerta("Diretório Inválido! Por favor Verifique no Cadastro de Conta Corrente");

  if (confirmado) {
    const std::string arquivo = form.nome_arquivo;
    remessa::RecusaArquivoProtegido(arquivo, form.connection());
    ArquivoProvisorio provisorio(arquivo);
    bool gerado;
    {
      NomeDuranteGeracao durante(form, provisorio.caminho());
      const bool cobrebemx =
          !form.qryRemessaCNAB400.IsEmpty() && form.qryRemessaCNAB400.FieldByName("UTILIZA_COBREBEMX").AsInteger() != 0;
      if (cobrebemx) {
        gerado = GeraRemessaCobreBemX(form, provisorio.caminho(), banco);
      } else {
        VerificaChaveHomologada(form);
        gerado = GeraRemessaLayout(form);
      }
    }
    if (gerado) {
      try {
        provisorio.Publica(form.connection(),
                           [&] { RegistraLote(form, arquivo, diretorio_conta.empty(), empresa, conta); });
      } catch (...) {
        LeLoteNovamente(form, remessa);
        throw;
      }
      Epilogo(form, conta);
      form.Close();
      return;
    }
  }
  Epilogo(form, conta);
}

}  // namespace cobranca::library
