// The inquiry window: a window on the frame (window.h) that lists the pages
// of one data service (inquiry_list.h). The skeleton every inquiry window
// repeats lives here, so that a window supplies only what is its own:
//
//   opening   its key taken from the received context, then, inside the wait
//             indicator, its saved settings (when it keeps any) and its first
//             query (by default the service called with "INICIALIZA");
//   closing   its own last step, its settings stored, its service unloaded
//             when the window says so;
//   events    "CARREGA-GRUPO" (the service inside the wait indicator) and
//             "MONTA-GRUPO" (the service alone); any other command is the
//             window's;
//   related   the keys of its related windows as a table (context_key.h).
//
// Its data record starts with FAB_INQUIRY_WINDOW_HEAD and keeps the page
// counters as FAB_INQUIRY_PAGE_COUNTERS.
#ifndef FABRICA_FRAME_WINDOW_INQUIRY_WINDOW_H_
#define FABRICA_FRAME_WINDOW_INQUIRY_WINDOW_H_

#include <span>
#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/window/context_key.h"
#include "frame/window/window.h"

// Positions 1-130 of every inquiry window's record: the message and the
// notice the screen shows.
#define FAB_INQUIRY_WINDOW_HEAD(X)                   \
  X(inicio, "", fab::Digits<2>)                      \
  X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>) \
  X(num_aviso, "NUM-AVISO", fab::Digits<4>)          \
  X(texto_aviso, "TEXTO-AVISO", fab::Text<62>)

// The three counters of the list's page, in the order the records keep them.
#define FAB_INQUIRY_PAGE_COUNTERS(X)          \
  X(pos_pagina, "POS-PAGINA", fab::Digits<9>) \
  X(qtd_pagina, "QTD-PAGINA", fab::Digits<9>) \
  X(qtd_linhas, "QTD-LINHAS", fab::Digits<9>)

namespace fab {

// What an inquiry window adds to its WindowDefinition.
struct InquiryDefinition {
  const char* service;  // "PGMS\\INQ\\INQV7030.DLL"
  // The service is unloaded at close (one whose list stays open until the
  // window closes is closed by the window's own last step instead).
  bool unloads_service;
  // The keys of the related windows; none: the window writes its own.
  std::span<const RelatedKey> related_keys;
};

class InquiryWindowSteps : public WindowSteps {
 public:
  explicit InquiryWindowSteps(const InquiryDefinition& inquiry)
      : inquiry_(inquiry), service_(inquiry.service) {}

  void Open(Window& window) final;
  void Close(Window& window) final;
  void Command(Window& window) final;
  // Writes the key of the table, if the window has one.
  bool PrepareRelated(Window& window, std::string_view target, ContextoChamada& destino) override;

 protected:
  // Copies what the window needs from the received context into its record.
  virtual void TakeKey(Window& window, const ContextoChamada& received) = 0;
  // The first query, inside the wait indicator after the settings are read.
  virtual void FirstQuery(Window& window);
  // Before the settings are stored at close.
  virtual void LastStep(Window& /*window*/) {}
  // A command other than "CARREGA-GRUPO" and "MONTA-GRUPO".
  virtual void OwnCommand(Window& /*window*/) {}
  // The data service called with the record's fields, EVENTO-TELA first.
  virtual void CallService(Window& window) = 0;

  CallSite& service() { return service_; }
  // The page row the person selected, as the bytes of PAGINA-CONSULTA's
  // entry; spaces of the row's width when none is selected.
  static std::string SelectedRowText(const Window& window);

 private:
  const InquiryDefinition& inquiry_;
  CallSite service_;
};

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_INQUIRY_WINDOW_H_
