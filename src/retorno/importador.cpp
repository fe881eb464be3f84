/*
 * Turns an Importador declared as data into the reader the frame drives. NovoLeitor picks the
 * layout for an index, and LeitorDeclarado groups each kind's fields by destination once. Prepara
 * reads summary kinds in a first pass and runs the member's check. LeLinha then sends each record
 * to its kind: headers keep values; an event appends a row, fills it and looks up its title and
 * account before Conclui completes, flags and posts it; a complement edits the last event's row
 * again. The Leitura builders return edited copies, and Descreve lists the first layout's fields
 * for the inspector.
 */
#include "retorno/importador.h"

#include <algorithm>
#include <stdexcept>

#include "framework/mensagem.h"
#include "retorno/registro.h"
#include "retorno/rotinas_retorno.h"

namespace cobranca::retorno {

namespace {

bool Contem(const std::vector<int>& lista, int valor) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

// The readings whose group fields are summed and scaled by decimals; text and dates keep their
// characters.
bool Numerica(text::Reading leitura) {
  return leitura == text::Reading::Digits || leitura == text::Reading::Amount;
}

// Computes 10^decimais by repeated multiplication: 2 gives 100, and 0 or a negative count gives 1.
double Escala(int decimais) {
  double escala = 1;
  for (int i = 0; i < decimais; ++i) escala *= 10;
  return escala;
}

// The fields of a kind that go to one destination, read together: numbers add
// up in the file's units and are scaled once, so 1234 and 100 cents are 13.34.
struct Grupo {
  const Campo* campo;          // the first of them: destination, reading, decimals
  std::vector<size_t> campos;  // indexes into the kind's fields
};

// A record kind ready for reading.
struct TipoPreparado {
  const TipoDeRegistro* tipo;
  std::vector<Grupo> grupos;
  size_t fim = 0;  // the last position read: a shorter event record would fill a row with empty fields
};

// Fields bound for Nenhuma are skipped, so they neither raise fim nor form groups. Every other
// field needs 1 <= primeiro <= ultimo, and a Motivos field needs the importer's table; both checks
// throw logic_error while the reader is built. A field joins the first group with an equal Destino
// (entrada and name). It must then share that group's reading, either Digits or Amount, and its
// decimals, as two Amount(2) fields on Col("VALOR") do.
TipoPreparado PreparaTipo(const TipoDeRegistro& tipo, const Importador& importador) {
  TipoPreparado p{&tipo, {}, 0};
  for (size_t i = 0; i < tipo.campos.size(); ++i) {
    const Campo& c = tipo.campos[i];
    if (c.destino.entrada == Entrada::Nenhuma) continue;
    if (c.primeiro < 1 || c.ultimo < c.primeiro)
      throw std::logic_error("field '" + c.rotulo + "' of '" + tipo.nome + "' has no positions");
    if (c.destino.entrada == Entrada::Motivos && !importador.motivos)
      throw std::logic_error(importador.exportacao + " reads reasons without a reason table");
    // A record must reach the furthest position any read field uses.
    p.fim = std::max(p.fim, static_cast<size_t>(c.ultimo));
    auto g = std::find_if(p.grupos.begin(), p.grupos.end(),
                          [&](const Grupo& grupo) { return grupo.campo->destino == c.destino; });
    if (g == p.grupos.end()) {
      p.grupos.push_back({&c, {i}});
    } else {
      if (!Numerica(c.leitura) || g->campo->leitura != c.leitura || g->campo->decimais != c.decimais)
        throw std::logic_error("fields of '" + tipo.nome + "' that share a destination must be numbers alike");
      g->campos.push_back(i);
    }
  }
  return p;
}

// What an event record gives the look-ups.
struct Entradas {
  std::string codigo_empresa;
  double chave_titulo = 0, chave_conta = 0, numero_conta = 0, carteira = 0, identificador = 0;
  std::optional<std::string> motivos;
  std::optional<std::string> nosso_numero_alternativo;
  std::optional<std::string> nosso_numero_curto;
};

// Called only for readings that are neither text nor numbers. Every reading other than the two
// short forms parses as DDMMAAAA.
std::optional<double> Data(text::Reading leitura, std::string_view texto) {
  switch (leitura) {
    case text::Reading::DateDdMmYy: return DataDDMMAA(texto);
    case text::Reading::DateYyyyMmDd: return DataAAAAMMDD(texto);
    default: return DataDDMMAAAA(texto);
  }
}

// The reader of one layout of a declared importer.
class LeitorDeclarado : public LeitorRetorno {
 public:
  LeitorDeclarado(TF_ArquivoRetornoDetalhe& ctx, const Importador& importador, const Leitura& leitura, double banco)
      : ctx_(ctx), imp_(importador), leitura_(leitura) {
    // kBancoDoLote becomes the batch's bank and kNenhumBanco becomes 0. kTituloComoLido, kSemConta
    // and real codes pass unchanged for Abre to test.
    auto resolve = [&](double b) { return b == kBancoDoLote ? banco : b == kNenhumBanco ? 0 : b; };
    bancos_ = {resolve(importador.bancos.nome), resolve(importador.bancos.titulo), resolve(importador.bancos.conta),
               resolve(importador.bancos.liquida)};
    // Tipo indexes a kind's codes alongside the layout's, so every kind needs one value per code;
    // an empty value means any. The first Evento kind is kept only to name it in a complement's
    // error.
    for (const TipoDeRegistro& t : leitura.tipos) {
      if (t.codigo.size() != leitura.codigos.size())
        throw std::logic_error("'" + t.nome + "' of " + importador.exportacao + " gives no value for every code");
      tipos_.push_back(PreparaTipo(t, importador));
      if (t.papel == Papel::Evento && !evento_) evento_ = &t;
    }
  }

  // The first pass reads the summary kinds; the member's check of the file follows.
  bool Prepara(const PercorreLinhas& percorre) override {
    // The file is walked only when some kind is a summary, so Guarda sets numero_conta_ and the
    // kept values before any event. With no check the file is accepted and conta_titulos_ stays 0
    // (any).
    const bool resumo = std::any_of(tipos_.begin(), tipos_.end(),
                                    [](const TipoPreparado& p) { return p.tipo->papel == Papel::Resumo; });
    if (resumo) {
      percorre([&](const Registro& r) {
        const TipoPreparado* p = Tipo(r);
        if (p && p->tipo->papel == Papel::Resumo) Guarda(*p, r);
      });
    }
    return !imp_.confirma || imp_.confirma(ctx_, numero_conta_, conta_titulos_);
  }

  // Tipo returns null only for a blank line; any other record either has a kind or has already
  // thrown.
  void LeLinha(const Registro& r) override {
    const TipoPreparado* p = Tipo(r);
    if (!p) return;
    switch (p->tipo->papel) {
      case Papel::Ignorado:
      case Papel::Resumo:  // read before the events
        return;
      case Papel::Cabecalho:
        return Guarda(*p, r);
      case Papel::Evento:
        return Abre(*p, r);
      case Papel::Complemento:
        return Completa(*p, r);
    }
  }

 private:
  // What a complement needs of the event its row belongs to.
  struct UltimoEvento {
    size_t registro;  // the row in cdsRetorno
    double titulo, conta_titulo, conta_credito;
    int caucionada;
  };

  // The kind whose codes the record has; null for a blank line. A record no
  // kind has is refused with the first code that tells it apart.
  const TipoPreparado* Tipo(const Registro& r) const {
    if (r.EmBranco()) return nullptr;
    const std::vector<Codigo>& codigos = leitura_.codigos;
    auto valor = [&](size_t k) { return r.Trecho(codigos[k].primeiro, codigos[k].ultimo - codigos[k].primeiro + 1); };
    auto coincide = [&](const TipoDeRegistro& t, size_t ate) {
      for (size_t k = 0; k < ate; ++k)
        if (!t.codigo[k].empty() && t.codigo[k] != valor(k)) return false;
      return true;
    };
    // The first kind in declaration order whose non-empty codes all match wins. A kind with an
    // empty code that is listed earlier therefore shadows a more specific kind after it.
    for (const TipoPreparado& p : tipos_)
      if (coincide(*p.tipo, codigos.size())) return &p;
    // k advances while some kind agrees on the first k+1 codes, so the message names the first
    // code no kind accepts. With codes type and segment, a "3" with segment "Z" names the segment,
    // and an unknown type "7" stops at k=0 and names the type.
    size_t k = 0;
    while (k + 1 < codigos.size() &&
           std::any_of(tipos_.begin(), tipos_.end(), [&](const TipoPreparado& p) { return coincide(*p.tipo, k + 1); }))
      ++k;
    if (codigos.empty()) throw std::runtime_error("registro desconhecido");
    const Codigo& c = codigos[k];
    throw std::runtime_error(c.nome + " \"" + r.Copy(c.primeiro, c.ultimo - c.primeiro + 1) + "\" desconhecido");
  }

  // Gives one text per field, indexed like campos, so group indexes and RegistroLido::Texto
  // address it; Nenhuma fields stay empty.
  static std::vector<std::string> Textos(const TipoDeRegistro& t, const Registro& r) {
    std::vector<std::string> textos(t.campos.size());
    for (size_t i = 0; i < t.campos.size(); ++i) {
      const Campo& c = t.campos[i];
      if (c.destino.entrada == Entrada::Nenhuma) continue;
      const size_t largura = static_cast<size_t>(c.ultimo - c.primeiro + 1);
      textos[i] = c.posicional ? r.CopyPosicional(c.primeiro, largura) : r.Copy(c.primeiro, largura);
    }
    return textos;
  }

  // Only NumeroConta and Arquivo groups are used, each from its first field. A later header
  // overwrites a kept name, so events see the latest value.
  void Guarda(const TipoPreparado& p, const Registro& r) {
    const std::vector<std::string> textos = Textos(*p.tipo, r);
    for (const Grupo& g : p.grupos) {
      if (g.campo->destino.entrada == Entrada::NumeroConta) numero_conta_ = Numero(textos[g.campos.front()]);
      if (g.campo->destino.entrada != Entrada::Arquivo) continue;
      const std::string& nome = g.campo->destino.nome;
      auto it = std::find_if(arquivo_.begin(), arquivo_.end(), [&](const auto& v) { return v.first == nome; });
      if (it == arquivo_.end()) arquivo_.emplace_back(nome, textos[g.campos.front()]);
      else it->second = textos[g.campos.front()];
    }
  }

  // The fields of the record into the row being built and into `e`.
  Entradas Preenche(const TipoPreparado& p, const std::vector<std::string>& textos) {
    MemDataSet& ds = ctx_.cdsRetorno;
    // Fixed columns are written first, so a field on the same column overwrites them.
    for (const auto& [coluna, valor] : p.tipo->fixos) ds.FieldByName(coluna).Set(valor);
    Entradas e;
    e.numero_conta = numero_conta_;
    for (const Grupo& g : p.grupos) {
      const Campo& c = *g.campo;
      const std::string& texto = textos[g.campos.front()];
      double numero = 0;
      // A group's numbers are added before one division: fields reading 1234 and 100 with 2
      // decimals give 1334 / 100 = 13.34. Other destinations take only the first field's text.
      if (Numerica(c.leitura)) {
        numero = Numero(texto);
        for (size_t i = 1; i < g.campos.size(); ++i) numero += Numero(textos[g.campos[i]]);
        if (c.decimais > 0) numero /= Escala(c.decimais);
      }
      switch (c.destino.entrada) {
        case Entrada::Coluna: {
          MemField campo = ds.FieldByName(c.destino.nome);
          // Any reading that is not text or a number is a date, and an unreadable date clears the
          // column.
          if (c.leitura == text::Reading::Text) {
            campo.SetText(texto);
          } else if (Numerica(c.leitura)) {
            campo.SetFloat(numero);
          } else {
            const std::optional<double> data = Data(c.leitura, texto);
            if (data) campo.SetDateTime(*data);
            else campo.Clear();
          }
          break;
        }
        case Entrada::ChaveTitulo:
          e.chave_titulo = numero;
          break;
        case Entrada::ChaveConta:
          e.chave_conta = numero;
          break;
        case Entrada::NumeroConta:
          e.numero_conta = numero;
          break;
        case Entrada::Carteira:
          e.carteira = numero;
          break;
        case Entrada::CodigoEmpresa:
          e.codigo_empresa = texto;
          break;
        case Entrada::Motivos:
          e.motivos = texto;
          break;
        case Entrada::NossoNumeroAlternativo:
          e.nosso_numero_alternativo = texto;
          break;
        case Entrada::NossoNumeroCurto:
          e.nosso_numero_curto = texto;
          break;
        case Entrada::IdentificadorTitulo:
          e.identificador = numero;
          break;
        case Entrada::Arquivo:
        case Entrada::Nenhuma:
          break;
      }
    }
    return e;
  }

  void Abre(const TipoPreparado& p, const Registro& r) {
    ultimo_.reset();  // complements after an event that fails belong to no row
    // Length is checked before Append, so a short record fails without adding a row.
    r.ExigeTamanho(p.fim);
    MemDataSet& ds = ctx_.cdsRetorno;
    ds.Append();
    ++eventos_;
    const std::vector<std::string> textos = Textos(*p.tipo, r);
    const Entradas e = Preenche(p, textos);
    // Titles are looked up in order: the identifier when it is positive; then the key as read
    // under kTituloComoLido, or LocalizaTitulo with the filled NOSSO_NUMERO and the remittance
    // key; then the short nosso número; then the alternative. Each step runs only while the title
    // is still 0.
    double titulo = e.identificador > 0 ? LocalizaTituloIdentificador(ctx_, e.identificador) : 0;
    if (titulo == 0)
      titulo = bancos_.titulo == kTituloComoLido
                   ? e.chave_titulo
                   : LocalizaTitulo(ctx_, ds.FieldByName("NOSSO_NUMERO").AsString(), conta_titulos_, e.chave_titulo,
                                    bancos_.titulo);
    if (titulo == 0 && e.nosso_numero_curto)
      titulo = LocalizaTitulo(ctx_, *e.nosso_numero_curto, conta_titulos_, 0, bancos_.titulo);
    if (titulo == 0 && e.nosso_numero_alternativo) {
      // Written before the look-up, so the row shows the alternative even when it too finds no
      // title.
      ds.FieldByName("NOSSO_NUMERO").SetText(*e.nosso_numero_alternativo);
      titulo = LocalizaTitulo(ctx_, *e.nosso_numero_alternativo, conta_titulos_, 0, bancos_.titulo);
    }
    ds.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetFloat(titulo);
    ContaEncontrada conta;
    // Under kSemConta the account columns are left untouched, and conta's default values still
    // reach Conclui.
    if (bancos_.conta != kSemConta) {
      conta = LocalizaConta(ctx_, {e.codigo_empresa, e.chave_conta, e.carteira, titulo, e.numero_conta, bancos_.conta});
      ds.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetFloat(conta.conta_credito);
      ds.FieldByName("SEQUENCIAL_CONTA_ORIGINAL").SetFloat(conta.conta_titulo);
    }
    // ultimo_ is set only after Conclui has posted, so complements follow only a completed event,
    // whose row is taken as the last one.
    const UltimoEvento evento{0, titulo, conta.conta_titulo, conta.conta_credito, conta.caucionada};
    Conclui(p, textos, e, evento);
    ultimo_ = evento;
    ultimo_->registro = ds.RecordCount() - 1;
  }

  // Rewrites the last event's row with the complement's fixed columns and fields. Conclui then
  // gets the event's title and accounts, so the complement's look-up fields go unused. ultimo_
  // stays set, so several complements may each post the row.
  void Completa(const TipoPreparado& p, const Registro& r) {
    // Completing another event's row would overwrite it with this event's values.
    if (!ultimo_)
      throw std::runtime_error(p.tipo->nome + " sem o " + (evento_ ? evento_->nome : std::string("evento")) +
                               " do seu evento");
    r.ExigeTamanho(p.fim);
    MemDataSet& ds = ctx_.cdsRetorno;
    ds.MoveTo(ultimo_->registro);
    ds.Edit();
    const std::vector<std::string> textos = Textos(*p.tipo, r);
    Conclui(p, textos, Preenche(p, textos), *ultimo_);
  }

  // The common end of a row: LINHA when it counts events, the reasons, the
  // kind's rule, the completion, the flags, the post.
  void Conclui(const TipoPreparado& p, const std::vector<std::string>& textos, const Entradas& e,
               const UltimoEvento& evento) {
    MemDataSet& ds = ctx_.cdsRetorno;
    if (leitura_.linha_conta_eventos) ds.FieldByName("LINHA").SetFloat(static_cast<double>(eventos_));
    // The occurrence is read back from the row, which holds this kind's value or, on a complement
    // without one, the event's. Reason codes are described against it.
    const int ocorrencia = Inteiro(ds.FieldByName("CODIGO_OCORRENCIA").AsFloat());
    if (e.motivos) ds.FieldByName("MOTIVO_REJEICAO").SetText(DescreveMotivos(*e.motivos, ocorrencia, imp_.motivos()));
    // The rule sees the filled row and the title and account already looked up, before
    // CompletaRetorno and the flags.
    if (p.tipo->regra) {
      RegistroLido lido(ctx_, *p.tipo, textos, arquivo_, evento.caucionada);
      p.tipo->regra(lido);
    }
    CompletaRetorno(ctx_, evento.titulo, evento.conta_titulo, evento.conta_credito);
    ds.FieldByName("EXECUTA_RET_INSTRUCAO").SetInteger(1);
    const Movimento& m = p.tipo->movimento;
    // A listed occurrence sets the flag without calling LiquidaTitulo, which is asked only when
    // the kind settles titles. This line only ever sets the flag to 1.
    if (Contem(m.ocorrencias, ocorrencia) ||
        (m.liquida_titulo && LiquidaTitulo(ctx_, ocorrencia, bancos_.liquida) > 0))
      ds.FieldByName("EXECUTA_MOV_BANCARIO").SetInteger(1);
    ds.Post();
    // Runs after Post with its own RegistroLido; any exception is swallowed, so it neither undoes
    // the row nor stops the file.
    if (p.tipo->apos_gravar) {
      try {
        RegistroLido lido(ctx_, *p.tipo, textos, arquivo_, evento.caucionada);
        p.tipo->apos_gravar(lido);
      } catch (...) {
        // the event's row is posted: it stays, whatever became of what follows it
      }
    }
  }

  TF_ArquivoRetornoDetalhe& ctx_;
  const Importador& imp_;
  const Leitura& leitura_;
  Bancos bancos_;
  std::vector<TipoPreparado> tipos_;
  const TipoDeRegistro* evento_ = nullptr;  // the kind a complement completes
  std::vector<std::pair<std::string, std::string>> arquivo_;  // what the headers kept
  double numero_conta_ = 0;  // the account number a header gave
  double conta_titulos_ = 0;  // the account the titles are looked up in (0: any), from the member's check
  int64_t eventos_ = 0;
  std::optional<UltimoEvento> ultimo_;
};

text::FieldSpec Especifica(int primeiro, int ultimo, const std::string& rotulo, text::Reading leitura, int decimais,
                           std::string constante = {}) {
  text::FieldSpec f;
  f.first = primeiro;
  f.last = ultimo;
  f.label = rotulo;
  f.reading = leitura;
  f.decimals = decimais;
  f.constant = std::move(constante);
  return f;
}

}  // namespace

// Searches by the full Destino. A Nenhuma field is found but was never cut, so it reads empty, as
// does a missing destination.
const std::string& RegistroLido::Texto(const Destino& destino) const {
  static const std::string vazio;
  for (size_t i = 0; i < tipo_.campos.size(); ++i)
    if (tipo_.campos[i].destino == destino) return textos_[i];
  return vazio;
}

const std::string& RegistroLido::DoArquivo(std::string_view nome) const {
  static const std::string vazio;
  for (const auto& [n, valor] : arquivo_)
    if (n == nome) return valor;
  return vazio;
}

namespace {

// Serves both Tipo overloads and returns the first kind of that name; an unknown name is a
// logic_error.
template <typename Tipos>
auto& TipoPorNome(Tipos& tipos, std::string_view nome) {
  for (auto& t : tipos)
    if (t.nome == nome) return t;
  throw std::logic_error("no record kind '" + std::string(nome) + "'");
}

}  // namespace

TipoDeRegistro& Leitura::Tipo(std::string_view nome) { return TipoPorNome(tipos, nome); }
const TipoDeRegistro& Leitura::Tipo(std::string_view nome) const { return TipoPorNome(tipos, nome); }

// The first field of the destination is replaced in place and every later one removed, so two
// Amount fields adding up on VALOR become the one given. If there is none, the field is appended.
Leitura Leitura::Com(std::string_view tipo, Campo campo) const {
  Leitura l = *this;
  std::vector<Campo>& campos = l.Tipo(tipo).campos;
  auto primeiro = std::find_if(campos.begin(), campos.end(), [&](const Campo& c) { return c.destino == campo.destino; });
  if (primeiro == campos.end()) {
    campos.push_back(std::move(campo));
    return l;
  }
  *primeiro = std::move(campo);
  campos.erase(std::remove_if(std::next(primeiro), campos.end(),
                              [&](const Campo& c) { return c.destino == primeiro->destino; }),
               campos.end());
  return l;
}

Leitura Leitura::Mais(std::string_view tipo, Campo campo) const {
  Leitura l = *this;
  l.Tipo(tipo).campos.push_back(std::move(campo));
  return l;
}

// Removes every field of the destination; having none is no error, but an unknown kind throws.
Leitura Leitura::Sem(std::string_view tipo, const Destino& destino) const {
  Leitura l = *this;
  std::vector<Campo>& campos = l.Tipo(tipo).campos;
  campos.erase(std::remove_if(campos.begin(), campos.end(), [&](const Campo& c) { return c.destino == destino; }),
               campos.end());
  return l;
}

Leitura Leitura::ComMovimento(std::string_view tipo, Movimento movimento) const {
  Leitura l = *this;
  l.Tipo(tipo).movimento = std::move(movimento);
  return l;
}

Leitura Leitura::ComRegra(std::string_view tipo, Regra regra) const {
  Leitura l = *this;
  l.Tipo(tipo).regra = regra;
  return l;
}

// Copies the kind as it stands now, changing only the first code and naming each copy "<name> tipo
// <code>". Later Com or Sem on the original misses the copies, and Tipo tries them after all
// earlier kinds.
Leitura Leitura::TambemComo(std::string_view tipo, std::vector<std::string> outros) const {
  Leitura l = *this;
  const TipoDeRegistro original = Tipo(tipo);
  if (original.codigo.empty()) throw std::logic_error("'" + original.nome + "' has no code to read it under another");
  for (std::string& codigo : outros) {
    TipoDeRegistro outro = original;
    outro.nome = original.nome + " tipo " + codigo;
    outro.codigo.front() = std::move(codigo);
    l.tipos.push_back(std::move(outro));
  }
  return l;
}

// Layouts are matched against the importer's name bank, or the batch's under kBancoDoLote. A
// layout with that bank beats one without; otherwise the first listed wins. With index-0 layouts
// without a bank and for bank 341, a 341 batch gets the second.
std::unique_ptr<LeitorRetorno> NovoLeitor(TF_ArquivoRetornoDetalhe& ctx, const Importador& importador, int indice) {
  const double banco = importador.bancos.nome == kBancoDoLote ? ctx.codigo_banco : importador.bancos.nome;
  const LeituraDoIndice* escolhida = nullptr;
  for (const LeituraDoIndice& l : importador.leituras) {
    if (!Contem(l.indices, indice) || (l.banco && *l.banco != banco)) continue;
    if (!escolhida || (l.banco && !escolhida->banco)) escolhida = &l;
  }
  if (!escolhida) return nullptr;
  return std::make_unique<LeitorDeclarado>(ctx, importador, escolhida->leitura, ctx.codigo_banco);
}

void Importa(TF_ArquivoRetornoDetalhe& ctx, const Importador& importador) {
  const double banco = importador.bancos.nome == kBancoDoLote ? ctx.codigo_banco : importador.bancos.nome;
  const std::string assunto =
      importador.assunto_arquivo.empty() ? "o Banco " + TextoNumero(banco) : importador.assunto_arquivo;
  // Called per layout index. With no reader, it shows the CNAB 240 message for index 0 when a
  // subject is set and every notice declared for that index, then returns null.
  Moldura moldura{banco, assunto, [&](int indice) {
                    std::unique_ptr<LeitorRetorno> leitor = NovoLeitor(ctx, importador, indice);
                    if (!leitor && indice == 0 && !importador.assunto_layout.empty())
                      framework::ExibeMensagem(MensagemLayout(importador.assunto_layout),
                                               framework::TtipoMensagem::alerta);
                    for (const auto& [i, aviso] : importador.avisos)
                      if (!leitor && i == indice) framework::ExibeMensagem(aviso, framework::TtipoMensagem::alerta);
                    return leitor;
                  }};
  if (!importador.cadastro_arquivo.empty()) moldura.cadastro = importador.cadastro_arquivo;
  ImportaRetorno(ctx, moldura);
}

// Describes only the first layout. Code positions with a value come first, as text fields carrying
// it. A field whose exact range is already listed is dropped, so the first entry of a range
// survives. The stable sort keeps insertion order for equal ranges.
std::vector<text::RecordSpec> Descreve(const Importador& importador) {
  std::vector<text::RecordSpec> registros;
  if (importador.leituras.empty()) return registros;
  const Leitura& leitura = importador.leituras.front().leitura;
  for (const TipoDeRegistro& t : leitura.tipos) {
    text::RecordSpec r;
    r.name = t.nome;
    r.width = leitura.largura;
    for (size_t k = 0; k < leitura.codigos.size() && k < t.codigo.size(); ++k) {
      const Codigo& c = leitura.codigos[k];
      if (!t.codigo[k].empty())
        r.fields.push_back(Especifica(c.primeiro, c.ultimo, c.rotulo, text::Reading::Text, 0, t.codigo[k]));
    }
    // one entry per position range: two destinations of the same characters are one field of the manual
    for (const Campo& c : t.campos) {
      const bool visto = std::any_of(r.fields.begin(), r.fields.end(), [&](const text::FieldSpec& f) {
        return f.first == c.primeiro && f.last == c.ultimo;
      });
      if (!visto) r.fields.push_back(Especifica(c.primeiro, c.ultimo, c.rotulo, c.leitura, c.decimais));
    }
    std::stable_sort(r.fields.begin(), r.fields.end(), [](const text::FieldSpec& a, const text::FieldSpec& b) {
      return a.first != b.first ? a.first < b.first : a.last < b.last;
    });
    registros.push_back(std::move(r));
  }
  return registros;
}

}  // namespace cobranca::retorno
