#include "frame/window/inquiry_list.h"

#include <sql.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace fab {
namespace {

std::atomic<std::uint64_t> rows_formatted{0};
std::atomic<std::uint64_t> cache_bytes{0};

}  // namespace

std::uint64_t InquiryRowsFormatted() {
  return rows_formatted.load(std::memory_order_relaxed);
}

std::uint64_t InquiryCacheBytes() {
  return cache_bytes.load(std::memory_order_relaxed);
}

InquiryList::~InquiryList() {
  cache_bytes.fetch_sub(cache_.size(), std::memory_order_relaxed);
}

void InquiryList::Serve(const InquiryCall& call, InquiryService& service, DbSession& db) {
  SetMessage(call.cod_mensagem, "00000");
  if (call.funcao_consulta.Equals("INICIALIZA")) {
    service.ReadHeader(call.cod_mensagem);
    return;
  }
  if (!call.funcao_consulta.Equals("CARREGA-GRUPO") && !call.funcao_consulta.Equals("MONTA-GRUPO"))
    return;
  const std::uint64_t asked = call.pos_pagina.Scaled();
  if (asked == 0) {
    Load(call, service, db);
    return;
  }
  // The window's dialog keeps the position within these limits; one that
  // does not must not make the cache be read out of bounds.
  const std::size_t first_page = std::min(loaded_, kPageRows);
  const std::uint64_t position =
      std::clamp<std::uint64_t>(asked, first_page, static_cast<std::uint64_t>(loaded_));
  Reposition(call, service, static_cast<std::size_t>(position));
}

void InquiryList::Load(const InquiryCall& call, InquiryService& service, DbSession& db) {
  const std::size_t row_width = service.row_width();
  // The cache is allocated at the first load; later loads blank only the
  // entries the previous one filled, the others being spaces still.
  for (std::size_t row = 0; row < kPageRows; ++row)
    service.ResetPageRow(call.page + row * row_width);
  if (entry_width_ != service.record_width() || cache_.empty()) {
    cache_bytes.fetch_sub(cache_.size(), std::memory_order_relaxed);
    entry_width_ = service.record_width();
    cache_.assign(kCachedRowsMax * entry_width_, ' ');
    cache_.shrink_to_fit();
    cache_bytes.fetch_add(cache_.size(), std::memory_order_relaxed);
  } else {
    std::memset(cache_.data(), ' ', loaded_ * entry_width_);
  }
  loaded_ = 0;
  ind_linha_ = 0;
  // A page holds kPageRows rows.
  call.qtd_pagina.SetScaled(kPageRows);
  call.pos_pagina.SetScaled(kPageRows);
  // And 4.
  call.qtd_linhas.SetZero();
  {
    StatementCycle cycle(db, handle_comando_);
    service.OpenList(cycle);
    bool end = false;
    while (cycle.is_open() && db.status() == 0 && !end && !HasMessage(call.cod_mensagem)) {
      // A failed fetch that the reporter let pass still ends the list.
      if (!cycle.Fetch() || cycle.fetch_result() != SQL_SUCCESS) {
        end = true;
      } else if (loaded_ >= kCachedRowsMax) {
        SetMessage(call.cod_mensagem, kInquiryTooManyRows);
      } else {
        char* entry = cache_.data() + loaded_ * entry_width_;
        std::memcpy(entry, service.RecordBytes(), entry_width_);
        if (service.replace_nuls()) ReplaceNuls(entry, entry_width_);
        ++loaded_;
      }
    }
    // Every row read: the statement is done.
    cycle.Drop();
  }
  call.qtd_linhas.SetScaled(loaded_);
  // A short last page: the rows after it are blanked.
  if (loaded_ < kPageRows) {
    call.qtd_pagina.SetScaled(loaded_);
    call.pos_pagina.SetScaled(loaded_);
  }
  // The positions of the page loaded.
  if (loaded_ != 0) {
    const std::size_t shown = std::min(loaded_, kPageRows);
    for (std::ptrdiff_t row = 1; row <= static_cast<std::ptrdiff_t>(shown); ++row)
      FormatInto(service, call.page, row, row);
    call.pos_pagina.SetScaled(shown);
    ind_linha_ = shown;
  }
}

void InquiryList::Reposition(const InquiryCall& call, InquiryService& service,
                             std::size_t position) {
  const auto width = static_cast<std::ptrdiff_t>(service.row_width());
  char* page = call.page;
  // Entry numbers are signed here: with fewer than 22 rows loaded the page
  // would start before the first.
  const auto pos = static_cast<std::ptrdiff_t>(position);
  auto ind = static_cast<std::ptrdiff_t>(ind_linha_);
  const std::ptrdiff_t shift = pos > ind ? pos - ind : ind - pos;
  const auto rows = static_cast<std::ptrdiff_t>(kPageRows);
  if (shift > rows - 1) {
    ind = pos - rows;
    for (std::ptrdiff_t row = 1; row <= rows; ++row) FormatInto(service, page, row, ++ind);
  } else if (ind < pos) {
    std::memmove(page, page + shift * width, static_cast<std::size_t>((rows - shift) * width));
    ind = pos - shift;
    for (std::ptrdiff_t row = rows + 1 - shift; row <= rows; ++row)
      FormatInto(service, page, row, ++ind);
  } else {
    std::memmove(page + shift * width, page, static_cast<std::size_t>((rows - shift) * width));
    ind = pos - rows;
    for (std::ptrdiff_t row = 1; row <= shift; ++row) FormatInto(service, page, row, ++ind);
  }
  ind_linha_ = position;
  call.pos_pagina.SetScaled(position);
}

void InquiryList::FormatInto(InquiryService& service, char* page, std::ptrdiff_t page_row,
                             std::ptrdiff_t entry) {
  char* row = page + (page_row - 1) * static_cast<std::ptrdiff_t>(service.row_width());
  if (entry < 1 || entry > static_cast<std::ptrdiff_t>(loaded_)) {
    service.ResetPageRow(row);
    return;
  }
  rows_formatted.fetch_add(1, std::memory_order_relaxed);
  service.FormatPageRow(cache_.data() + (entry - 1) * static_cast<std::ptrdiff_t>(entry_width_),
                        row);
}

}  // namespace fab
