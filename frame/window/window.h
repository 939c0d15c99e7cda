// The window-program frame: start, event loop, standard events, related
// windows, saved settings and the closing sequence, shared by every window.
//
// A window supplies data (WindowDefinition) and its own steps (WindowSteps,
// constructed on the data record), and declares its program storage and
// entry with one line after its own code:
//
//   FAB_WINDOW_PROGRAM(INQP7030, Inqp7030Tela, Steps, kDefinition)
//
// The services are called by path through the Window's own call sites, so
// they belong to the window module's program storage like any call site.
#ifndef FABRICA_FRAME_WINDOW_WINDOW_H_
#define FABRICA_FRAME_WINDOW_WINDOW_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/module.h"
#include "frame/window/window_records.h"

namespace fab {

// Messages of the frame.
inline constexpr const char* kWindowAlreadyRunning = "09040";  // re-entry refused
inline constexpr const char* kNoRowSelected = "09041";         // LINHA-SELEC off the page

// A window opened by the event "WIN-<program>".
struct RelatedWindow {
  const char* program;  // "INQP7200"
  // The system has it (the task register lists it); a screen may grey out
  // the others, which SYTASKS refuses to open anyway.
  bool exists;
  // Its key comes from the selected page row: without a row selected on the
  // page the opening is refused with kNoRowSelected before SYTASKS is asked.
  bool uses_selected_row;
};

// One saved setting: a field of the data record and its default, stored in
// AREA-PREFERENCIAS after the settings before it.
struct WindowSetting {
  const char* field;
  const char* default_value;
};

// What tells one window on the frame from another.
struct WindowDefinition {
  const char* program;       // PGM-PROPRIO, "INQP7030"
  const char* version;       // VERSAO-PGM, "01.02"
  const char* version_date;  // DATA-VERSAO, "03/07/01"
  const char* screenset;     // "PGMS\\INQ\\INQP7030"
  const char* actions;       // handled besides H, A, C and E: some of "RPBTD"
  // Kept through RTN50290 in this order; none: the window keeps no settings.
  std::span<const WindowSetting> settings;
  // The windows opened by "WIN-<id>" events.
  std::span<const RelatedWindow> related;
  // Nested windows are unloaded after they return, SYBUSY after hiding.
  bool unloads_after_use;
  // SYBUSY gets NUM-AVISO ("2286" while showing) besides its function.
  bool busy_with_number;
};

class Window;

// The steps of one window. Every step may leave a message in COD-MENSAGEM.
class WindowSteps {
 public:
  virtual ~WindowSteps() = default;
  // Takes what the window needs from the received context, then opens (reads
  // settings, runs a first query). A message here ends the window unseen.
  virtual void Open(Window& window) = 0;
  virtual void Close(Window& window) = 0;
  // A "C" action whose event is neither "SOBRE" nor a related window.
  virtual void Command(Window& window) = 0;
  // "R", "P" or "B", in windows that list them.
  virtual void Action(Window& /*window*/, char /*action*/) {}
  // Option and key for a related window; positions 216-415 are spaces.
  // Returning false cancels the opening: nothing is called.
  virtual bool PrepareRelated(Window& /*window*/, std::string_view /*target*/,
                              ContextoChamada& /*destino*/) {
    return true;
  }
  // After the related window has returned.
  virtual void AfterRelated(Window& /*window*/, std::string_view /*target*/,
                            const ContextoChamada& /*destino*/) {}
};

class Window {
 public:
  template <class Record>
  Window(const WindowDefinition& definition, WindowSteps& steps, Record& dados)
      : definition_(definition),
        steps_(steps),
        record_(ViewOf(dados)),
        head_{&dados.texto_mensagem, &dados.num_aviso,   &dados.texto_aviso, &dados.ind_fim,
              &dados.acao_tela,      &dados.evento_tela, &dados.cod_mensagem} {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The entry: runs the window until it is closed.
  std::int16_t Run(WindowParams& params);

  // --- for the steps -----------------------------------------------------
  const WindowDefinition& definition() const { return definition_; }
  // The window whose step opened this one, null for one the menu host started.
  const Window* outer() const { return outer_; }
  const RecordView& record() const { return record_; }
  ContextoChamada& received() { return params_->contexto_chamada; }
  ContextoChamada& destination() { return contexto_destino_; }
  Binary4& environment() { return params_->ambiente_odbc; }
  Binary4& connection() { return params_->conexao_odbc; }
  Text<8>& pgm_proprio() { return pgm_proprio_; }
  CodMensagem& cod_mensagem() { return *head_.cod_mensagem; }
  Text<62>& texto_mensagem() { return *head_.texto_mensagem; }
  Text<18>& evento_tela() { return *head_.evento_tela; }
  Digits<4>& num_aviso() { return *head_.num_aviso; }

  // EVENTO-TELA compared on its 18 characters.
  bool Is(std::string_view event) const { return head_.evento_tela->Equals(event); }

  // The page row the person selected (1-22), read from LINHA-SELEC once when
  // the screen returned and checked against the rows the page shows
  // (PAGINA-CONSULTA, at most QTD-LINHAS of them); 0 when none is.
  std::size_t selected_row() const { return selected_row_; }
  // As selected_row(), for a step that needs one: without a selection it
  // leaves kNoRowSelected in COD-MENSAGEM and returns 0.
  std::size_t RequireSelectedRow();

  // Copies OPCAO-CHAMADA and CHAVE-CHAMADA (positions 216-415) of
  // CONTEXTO-DESTINO over those of the received record, so that the caller
  // finds what this window hands back. CONTEXTO-DESTINO holds the received
  // record as copied at start or by the last related-window opening.
  void HandBackKey();

  // The wait indicator (SYBUSY "S"/"N"), then re-arming.
  void ShowBusy();
  void HideBusy();
  // Reads the settings into their fields; false when the user has none (the
  // defaults are then used and the code is cleared).
  bool LoadSettings();
  // Stores the fields' current values ("A" when they were read, "I" when the
  // defaults were used); nothing when they were not read in this run.
  void SaveSettings();
  // Opens a related window (SYTASKS "I", the nested call); false when it was
  // not opened: no row selected for a window that needs one, SYTASKS
  // refused it, PrepareRelated cancelled it, or the module is already running
  // (kWindowAlreadyRunning left in COD-MENSAGEM).
  bool OpenRelated(std::string_view target);
  // The next screen operation goes on with this window's screenset.
  void Rearm();
  // What the message of this event is about (the refused value, who holds a
  // lock): shown after the catalogue's text, ": " between, cut at the
  // field's width. Kept for the current event only.
  void SetMessageDetail(std::string_view detail) { message_detail_.assign(detail); }

 private:
  struct Head {
    Text<62>* texto_mensagem;
    Digits<4>* num_aviso;
    Text<62>* texto_aviso;
    Text<1>* ind_fim;
    Text<1>* acao_tela;
    Text<18>* evento_tela;
    CodMensagem* cod_mensagem;
  };

  void Start();
  void ReadSelection();
  void Arm();
  void Act();
  void Command();
  void Busy(const char* function);
  void Note();
  std::int16_t CloseWindow();
  std::int16_t CallTasks();
  std::int16_t CallSettings(const char* function);
  bool Lists(char action) const;
  const RecordField* SettingField(const WindowSetting& setting, std::size_t at) const;

  const WindowDefinition& definition_;
  WindowSteps& steps_;
  RecordView record_;
  Head head_;
  WindowParams* params_ = nullptr;
  std::size_t selected_row_ = 0;
  Window* outer_ = nullptr;  // the window whose step opened this one
  std::string message_detail_;

  // Frame working fields.
  Text<8> pgm_proprio_;
  Text<5> versao_pgm_;
  Text<8> data_versao_;
  Text<1> funcao_tarefa_;
  Text<8> pgm_destino_;
  Text<40> caminho_destino_;
  ContextoChamada contexto_destino_;
  Text<80> area_preferencias_;
  Text<1> estado_preferencias_;
  Text<1> funcao_preferencias_;
  Text<1> funcao_bloqueio_;
  Text<8> tabela_bloqueio_;
  Text<80> chave_bloqueio_;
  ControleTela controle_tela_;
  AreaTelaAux area_tela_aux_;

  CallSite sytasks_{"PGMS\\SYTASKS.DLL"};
  CallSite sybusy_{"PGMS\\SYBUSY.DLL"};
  CallSite syhint_{"PGMS\\SYHINT.DLL"};
  CallSite syguide_{"PGMS\\SYGUIDE.DLL"};
  CallSite synote_{"PGMS\\SYNOTE.DLL"};
  CallSite syalert_{"PGMS\\SYALERT.DLL"};
  CallSite syabout_{"PGMS\\SYABOUT.DLL"};
  CallSite rem63010_{"PGMS\\REM\\REM63010.DLL"};
  CallSite rtn50290_{"PGMS\\RTN\\RTN50290.DLL"};
};

// The innermost window whose event loop is running on this thread (the one a
// screen operation is showing), null outside windows. A screen layer reads its
// definition, e.g. to grey out related windows the system does not have.
const Window* RunningWindow();

}  // namespace fab

// The program storage of a window module (its data record, its steps and its
// Window, constructed once when the library is loaded) and its exported entry.
#define FAB_WINDOW_PROGRAM(ID, Record, Steps, definition) \
  namespace {                                             \
  struct WindowProgramStorage {                           \
    Record dados;                                         \
    Steps steps{dados};                                   \
    ::fab::Window window{definition, steps, dados};       \
  };                                                      \
  WindowProgramStorage window_program_storage;            \
  std::int16_t RunWindowProgram(::fab::WindowParams& p) { \
    return window_program_storage.window.Run(p);          \
  }                                                       \
  }                                                       \
  FAB_MODULE_ENTRY(ID, ::fab::WindowParams, RunWindowProgram)

#endif  // FABRICA_FRAME_WINDOW_WINDOW_H_
