// The inquiry window's skeleton: opening, closing, the list events and the
// related windows' keys.
#include "frame/window/inquiry_window.h"

namespace fab {

// The key is taken first, so the settings and the first query find it in the record.
void InquiryWindowSteps::Open(Window& window) {
  TakeKey(window, window.received());
  window.ShowBusy();
  if (!window.definition().settings.empty()) window.LoadSettings();
  FirstQuery(window);
  window.HideBusy();
}

void InquiryWindowSteps::FirstQuery(Window& window) {
  window.evento_tela().Set("INICIALIZA");
  CallService(window);
}

void InquiryWindowSteps::Close(Window& window) {
  LastStep(window);
  if (!window.definition().settings.empty()) window.SaveSettings();
  // Unloading comes last, so LastStep can still call the service.
  if (inquiry_.unloads_service) UnloadModule(service_.path());
}

void InquiryWindowSteps::Command(Window& window) {
  if (window.Is("CARREGA-GRUPO")) {
    window.ShowBusy();
    CallService(window);
    window.HideBusy();
  } else if (window.Is("MONTA-GRUPO")) {
    CallService(window);
  } else {
    OwnCommand(window);
  }
}

bool InquiryWindowSteps::PrepareRelated(Window& window, std::string_view target,
                                        ContextoChamada& destino) {
  WriteRelatedKey(inquiry_.related_keys, target, window.record(), SelectedRowText(window), destino);
  // True even when no table entry matched and destino was left untouched.
  return true;
}

std::string InquiryWindowSteps::SelectedRowText(const Window& window) {
  const RecordView& record = window.record();
  const RecordField* page = record.Find("PAGINA-CONSULTA");
  // With empty text, key parts taken from the row write nothing.
  if (page == nullptr) return {};
  const std::size_t selected = window.selected_row();
  // Spaces, unlike empty text, make those parts blank their positions in the key.
  if (selected < 1 || selected > page->entry_count) return std::string(page->entry_width, ' ');
  // Row 3 of an 80-byte entry starts 160 bytes into the page.
  return {record.bytes + page->offset + (selected - 1) * page->entry_width, page->entry_width};
}

}  // namespace fab
