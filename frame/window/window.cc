/*
 * Runs a window program from start to closing: Run opens it, then alternates showing the screen
 * with carrying out the returned action until IND-FIM is "F". What differs between windows comes
 * from definition_ and from the hooks of steps_, which are handed the window itself. Steps and
 * calls report through the message code, which Note looks up after each action. A related window
 * runs nested inside OpenRelated and hands its results back through contexto_destino_.
 */
#include "frame/window/window.h"

#include <cstring>
#include <string>

#include "frame/base/report.h"
#include "frame/window/screen_operation.h"

namespace fab {
namespace {

// The innermost window running on this thread. Run saves the former value in outer_ and puts it
// back, so nested windows form a chain for each thread.
thread_local Window* running_window = nullptr;

// A digits field's value; -1 when it holds anything but digits.
long long DigitsValue(std::string_view digits) {
  // "007" gives 7, while a blank, empty or signed field gives -1, which ReadSelection treats as no
  // row. There is no overflow check, so a field must not be longer than 18 digits.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  long long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

const Window* RunningWindow() {
  return running_window;
}

std::int16_t Window::Run(WindowParams& params) {
  params_ = &params;
  outer_ = running_window;
  running_window = this;
  Start();
  steps_.Open(*this);
  if (HasMessage(cod_mensagem())) {
    // The window is never shown: the message goes to a message box.
    synote_(cod_mensagem(), texto_mensagem());
    syalert_(texto_mensagem());
    head_.ind_fim->Set("F");
  } else {
    Arm();
  }
  while (!head_.ind_fim->Equals("F")) {
    RunScreen(controle_tela_, record_, area_tela_aux_);
    // The person closed the window: whatever the screen left in ACAO-TELA
    // and EVENTO-TELA is stale and must not run.
    if (head_.ind_fim->Equals("F")) break;
    // The selection must be read before the action, which may ask RequireSelectedRow for it. The
    // detail is cleared here so that Note appends only what this action left.
    ReadSelection();
    message_detail_.clear();
    Act();
    Note();
  }
  // Reached on every way out of the loop, also when opening failed and no screen was shown. The
  // window is still the running one while its closing step runs.
  const std::int16_t rc = CloseWindow();
  running_window = outer_;
  return rc;
}

// Clears what an earlier run of the same object may have left, so it must come before the Open
// step fills anything. The blank estado_preferencias_ is also what tells SaveSettings that no
// settings were read.
void Window::Start() {
  for (Text<1>* field :
       {&funcao_tarefa_, &estado_preferencias_, &funcao_preferencias_, &funcao_bloqueio_})
    field->Fill(' ');
  pgm_destino_.Fill(' ');
  caminho_destino_.Fill(' ');
  area_preferencias_.Fill(' ');
  tabela_bloqueio_.Fill(' ');
  chave_bloqueio_.Fill(' ');
  ViewOf(contexto_destino_).Reset();
  ViewOf(controle_tela_).Reset();
  record_.Reset();
  selected_row_ = 0;
  // Kept whole from the start: "hand back" steps copy its key area over the
  // caller's record even when no related window was opened.
  contexto_destino_ = received();
  pgm_proprio_.Set(definition_.program);
  versao_pgm_.Set(definition_.version);
  data_versao_.Set(definition_.version_date);
}

void Window::ReadSelection() {
  selected_row_ = 0;
  const RecordField* page = record_.Find("PAGINA-CONSULTA");
  if (page == nullptr || page->entry_count == 0) return;
  const long long row = DigitsValue(record_.Get("LINHA-SELEC"));
  long long shown = static_cast<long long>(page->entry_count);
  if (record_.Find("QTD-LINHAS") != nullptr) {
    const long long loaded = DigitsValue(record_.Get("QTD-LINHAS"));
    // With a page of 12 rows and 5 loaded, row 5 is accepted and row 6 leaves no selection. A
    // QTD-LINHAS that is not digits counts as -1, so then no row can be selected.
    if (loaded < shown) shown = loaded;
  }
  if (row >= 1 && row <= shown) selected_row_ = static_cast<std::size_t>(row);
}

// Rows count from 1, so 0 means that none is selected. The caller must stop on 0; the message set
// here is shown by Note after the action.
std::size_t Window::RequireSelectedRow() {
  if (selected_row_ == 0) SetMessage(cod_mensagem(), kNoRowSelected);
  return selected_row_;
}

void Window::HandBackKey() {
  ContextoChamada& context = received();
  context.opcao_chamada = contexto_destino_.opcao_chamada;
  context.chave_chamada = contexto_destino_.chave_chamada;
}

// A start request is used up here: "S" becomes "N" in the received context, and the screen is
// asked to start afresh. Any other value goes on with the screen as it is.
void Window::Arm() {
  ContextoChamada& context = received();
  if (context.modo_inicio.Equals("S")) {
    context.modo_inicio.Set("N");
    ViewOf(controle_tela_).Reset();
    controle_tela_.nome_tela.Set(definition_.screenset);
    controle_tela_.modo_tela.Set("S");
  } else {
    Rearm();
  }
}

// The mode keeps the "S" of the first showing until this runs; after that the screen goes on
// instead of starting again.
void Window::Rearm() {
  controle_tela_.nome_tela.Set(definition_.screenset);
  controle_tela_.modo_tela.Set("C");
}

bool Window::Lists(char action) const {
  // The zero byte is ruled out first because strchr also finds the terminator and would report it
  // as listed.
  return action != '\0' && std::strchr(definition_.actions, action) != nullptr;
}

void Window::Act() {
  const char action = head_.acao_tela->bytes[0];
  ContextoChamada& context = received();
  // H, A, C and E work in every window, listed or not. Other letters must be in the definition's
  // actions, and a listed letter without a branch below does nothing.
  switch (action) {
    case 'H':
      syhint_(*head_.num_aviso, *head_.texto_aviso);
      return;
    case 'A':
      syguide_(*head_.acao_tela, *head_.evento_tela, pgm_proprio_, context.cod_usuario,
               context.tipo_sgbd, environment(), connection());
      return;
    case 'C':
      Command();
      return;
    case 'E':
      synote_(cod_mensagem(), texto_mensagem());
      return;
    default:
      break;
  }
  if (!Lists(action)) return;
  if (action == 'T') {
    ShowBusy();
  } else if (action == 'D') {
    HideBusy();
  } else if (action == 'R' || action == 'P' || action == 'B') {
    steps_.Action(*this, action);
  }
}

void Window::Command() {
  if (Is("SOBRE")) {
    syabout_(versao_pgm_, data_versao_, pgm_proprio_);
    Rearm();
    return;
  }
  for (const RelatedWindow& related : definition_.related) {
    // These names are taken before the window's own Command step, which therefore does not see
    // "SOBRE" or "WIN-" plus a related program, even when opening that window fails.
    if (Is(std::string("WIN-") + related.program)) {
      OpenRelated(related.program);
      return;
    }
  }
  steps_.Command(*this);
}

void Window::Note() {
  if (!HasMessage(cod_mensagem())) return;
  synote_(cod_mensagem(), texto_mensagem());
  if (message_detail_.empty()) return;
  std::string text(texto_mensagem().Trimmed());
  text += ": " + message_detail_;
  // The detail is added after synote_ has run, to the text the field then holds: "X" with detail
  // "Y" becomes "X: Y", cut to the width of the field.
  texto_mensagem().Set(text.substr(0, Text<62>::kWidth));
}

void Window::Busy(const char* function) {
  funcao_tarefa_.Set(function);
  if (definition_.busy_with_number) {
    // The number is set only for showing; hiding passes whatever the field holds by then.
    if (funcao_tarefa_.Equals("S")) num_aviso().SetScaled(2286);
    sybusy_(funcao_tarefa_, num_aviso());
  } else {
    sybusy_(funcao_tarefa_);
  }
}

void Window::ShowBusy() {
  Busy("S");
  Rearm();
}

void Window::HideBusy() {
  Busy("N");
  if (definition_.unloads_after_use) UnloadModule(sybusy_.path());
  Rearm();
}

std::int16_t Window::CallTasks() {
  return sytasks_(funcao_tarefa_, pgm_proprio_, pgm_destino_, caminho_destino_,
                  received().cod_usuario, cod_mensagem(), environment(), connection());
}

bool Window::OpenRelated(std::string_view target) {
  // Checked before any state changes, so a missing row leaves only its message behind.
  for (const RelatedWindow& related : definition_.related)
    if (target == related.program && related.uses_selected_row && RequireSelectedRow() == 0)
      return false;
  // Blanked so that the path of a window opened earlier cannot be taken for this one's.
  caminho_destino_.Fill(' ');
  pgm_destino_.Set(target);
  funcao_tarefa_.Set("I");
  CallTasks();
  if (HasMessage(cod_mensagem())) {
    SetMessage(cod_mensagem(), "00000");
    return false;
  }
  // The new window inherits the caller's context, user and database type included. The fields of
  // this one call are then replaced: "S" makes its Arm start the screen, and the option and key
  // are blanked so that PrepareRelated fills them from nothing.
  contexto_destino_ = received();
  contexto_destino_.ind_chamada.Set("N");
  contexto_destino_.modo_inicio.Set("S");
  contexto_destino_.pgm_chamado = caminho_destino_;
  contexto_destino_.opcao_chamada.Fill(' ');
  contexto_destino_.chave_chamada.Fill(' ');
  if (!steps_.PrepareRelated(*this, target, contexto_destino_)) return false;
  // The loader reports a path it cannot resolve; such a window is skipped.
  if (ModuleSlot* slot = ResolveModule(caminho_destino_.View()); slot != nullptr) {
    // The context is passed by address, so what the related window writes there is in
    // contexto_destino_ for AfterRelated and HandBackKey.
    void* argv[] = {&contexto_destino_, &environment(), &connection()};
    if (CallModule(*slot, 3, argv) == kReentered) {
      // A window already running further out: it never ran, so nothing comes
      // back and nothing is unloaded.
      SetMessage(cod_mensagem(), kWindowAlreadyRunning);
      Rearm();
      return false;
    }
  }
  if (definition_.unloads_after_use) UnloadModule(caminho_destino_.View());
  steps_.AfterRelated(*this, target, contexto_destino_);
  Rearm();
  return true;
}

// An empty function reads the settings and "A" or "I" stores them, with area_preferencias_ as the
// buffer both ways. LoadSettings judges the outcome by the message code, not by the return value.
std::int16_t Window::CallSettings(const char* function) {
  funcao_preferencias_.Set(function);
  ContextoChamada& context = received();
  return rtn50290_(funcao_preferencias_, context.cod_usuario, pgm_proprio_, area_preferencias_,
                   cod_mensagem(), context.tipo_sgbd, environment(), connection());
}

const RecordField* Window::SettingField(const WindowSetting& setting, std::size_t at) const {
  const RecordField* field = record_.Find(setting.field);
  // `at` is the sum of the widths before this setting: after fields of 5 and 3 bytes the next
  // starts at 8. The check keeps the memcpy calls of both users inside the area.
  if (field == nullptr || at + field->width > sizeof area_preferencias_) {
    Report(definition_.program,
           std::string("setting ") + setting.field + " is not a field that fits the settings");
    return nullptr;
  }
  return field;
}

bool Window::LoadSettings() {
  if (definition_.settings.empty()) {
    Report(definition_.program, "keeps no settings");
    return false;
  }
  CallSettings("");
  const bool found = !HasMessage(cod_mensagem());
  // Having no stored settings is normal, so the message is taken back and the defaults are used.
  if (!found) SetMessage(cod_mensagem(), "00000");
  estado_preferencias_.Set(found ? "A" : "I");
  std::size_t at = 0;
  // The settings lie packed in the order of the definition, without names or separators. Changing
  // the order or a width would make settings stored earlier land in the wrong fields.
  for (const WindowSetting& setting : definition_.settings) {
    const RecordField* field = SettingField(setting, at);
    // Without this field's width the place of the following ones is unknown, so loading stops
    // here.
    if (field == nullptr) return found;
    char* to = record_.bytes + field->offset;
    if (found) {
      std::memcpy(to, area_preferencias_.bytes + at, field->width);
    } else {
      record_.Set(setting.field, setting.default_value);
    }
    at += field->width;
  }
  return found;
}

void Window::SaveSettings() {
  if (definition_.settings.empty()) {
    Report(definition_.program, "keeps no settings");
    return;
  }
  // Settings never read (a start that failed before) would overwrite the
  // stored ones with blanks.
  if (estado_preferencias_.IsBlank()) return;
  area_preferencias_.Fill(' ');
  std::size_t at = 0;
  for (const WindowSetting& setting : definition_.settings) {
    const RecordField* field = SettingField(setting, at);
    if (field == nullptr) break;
    std::memcpy(area_preferencias_.bytes + at, record_.bytes + field->offset, field->width);
    at += field->width;
  }
  // The state kept by LoadSettings picks the function: "A" when stored settings were found, "I"
  // when there were none.
  CallSettings(estado_preferencias_.Equals("A") ? "A" : "I");
}

std::int16_t Window::CloseWindow() {
  // The window's own closing step runs before the two calls that end it. Only the code of the last
  // call becomes the result of Run; that of CallTasks is dropped.
  steps_.Close(*this);
  funcao_tarefa_.Set("E");
  CallTasks();
  funcao_bloqueio_.Set("1");
  ContextoChamada& context = received();
  return rem63010_(funcao_bloqueio_, context.cod_usuario, pgm_proprio_, tabela_bloqueio_,
                   chave_bloqueio_, context.tipo_sgbd, environment(), connection());
}

}  // namespace fab
