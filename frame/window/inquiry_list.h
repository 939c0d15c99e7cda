// The inquiry list protocol shared by every data service (INQV...): the
// function codes, loading the list into the row cache, the three counters,
// the 22-row page and repositioning it out of the cache.
//
// How a service plugs in:
//
//  1. Its parameter list starts with FAB_INQUIRY_FUNCTION_PARAMETER, then its
//     own fields (key in, header out, selection and ordering in), and ends
//     with FAB_INQUIRY_PAGE_PARAMETERS(X, PageRow), which also brings
//     COD-MENSAGEM, PGM-PROPRIO and the standard trailing group. PageRow is
//     the record of one page row (fields of frame/base/fields.h); the page is a
//     fab::InquiryPage<PageRow>, written in place in the window's record.
//  2. It derives a class from fab::ListService<Record, PageRow>, where Record
//     is the row record its list statement is bound to, and supplies:
//       OpenList     assemble the list statement from key, selection and
//                    ordering and open it on the cycle, columns bound to the
//                    row record (any preparation goes first);
//       ResetRow     a page row reset: digit fields zeros, text spaces;
//       FormatRow    a cached row record into a page row;
//       ReadHeader   the header reads of "INICIALIZA" (optional);
//     and says whether NULs of a fetched row are replaced by spaces.
//  3. Its program storage holds one fab::InquiryList (the row cache and
//     IND-LINHA) and its entry hands every call to InquiryList::Serve.
//
// The protocol owns everything else: COD-MENSAGEM "00000" first, the code
// comparison on 18 characters, the fetch loop with the 5,000-row limit and
// "00597", the counters, the first page and repositioning. The cache keeps
// each row as its row record (typed rows), so a service costs 5,000 times its
// record width. Repositioning moves the rows already on the page and formats
// only those that come into view; it runs no statement. No statement handle
// is held between calls. A POS-PAGINA outside [QTD-PAGINA, QTD-LINHAS] is
// clamped into those limits, and the clamped value is handed back, so the
// cache is never read out of bounds.
#ifndef FABRICA_FRAME_WINDOW_INQUIRY_LIST_H_
#define FABRICA_FRAME_WINDOW_INQUIRY_LIST_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/base/fields.h"
#include "frame/call/params.h"
#include "frame/db/statement_cycle.h"

namespace fab {

inline constexpr std::size_t kPageRows = 22;
inline constexpr std::size_t kCachedRowsMax = 5000;

// More rows matched than the cache keeps; the first 5,000 are listed.
inline constexpr const char* kInquiryTooManyRows = "00597";
// The inquiry's header is not on file ("INICIALIZA").
inline constexpr const char* kInquiryHeaderNotFound = "00370";

template <class PageRow>
using InquiryPage = Table<PageRow, kPageRows>;

// The first parameter of every data service: the window's EVENTO-TELA.
#define FAB_INQUIRY_FUNCTION_PARAMETER(X) X(funcao_consulta, "FUNCAO-CONSULTA", fab::Text<18>)

// The page, the counters and the trailing group, after the service's own.
#define FAB_INQUIRY_PAGE_PARAMETERS(X, PageRow)                    \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::InquiryPage<PageRow>) \
  X(pos_pagina, "POS-PAGINA", fab::Digits<9>)                      \
  X(qtd_linhas, "QTD-LINHAS", fab::Digits<9>)                      \
  X(qtd_pagina, "QTD-PAGINA", fab::Digits<9>)                      \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)                \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)                      \
  FAB_TRAILING_PARAMETERS(X)

// The protocol's fields of one call, by reference into the caller's record.
struct InquiryCall {
  const Text<18>& funcao_consulta;
  char* page;  // kPageRows rows of the service's row width
  Digits<9>& pos_pagina;
  Digits<9>& qtd_linhas;
  Digits<9>& qtd_pagina;
  CodMensagem& cod_mensagem;

  template <class Params>
  static InquiryCall Of(Params& p) {
    return InquiryCall{p.funcao_consulta, reinterpret_cast<char*>(&p.pagina_consulta),
                       p.pos_pagina,      p.qtd_linhas,
                       p.qtd_pagina,      p.cod_mensagem};
  }
};

// What a data service supplies, at the byte level; services derive from
// ListService below instead.
class InquiryService {
 public:
  InquiryService(std::size_t record_width, std::size_t row_width, bool replace_nuls)
      : record_width_(record_width), row_width_(row_width), replace_nuls_(replace_nuls) {}
  virtual ~InquiryService() = default;

  // "INICIALIZA". A header not on file sets COD-MENSAGEM and leaves the
  // header fields as they were.
  virtual void ReadHeader(CodMensagem& cod_mensagem) { (void)cod_mensagem; }
  // Loading: preparation, then the list statement opened on `cycle`.
  virtual void OpenList(StatementCycle& cycle) = 0;
  // The row record as the last fetch left it.
  virtual const char* RecordBytes() const = 0;
  virtual void ResetPageRow(char* row) = 0;
  virtual void FormatPageRow(const char* record, char* row) = 0;

  std::size_t record_width() const { return record_width_; }
  std::size_t row_width() const { return row_width_; }
  bool replace_nuls() const { return replace_nuls_; }

 private:
  std::size_t record_width_;
  std::size_t row_width_;
  bool replace_nuls_;
};

// The typed side: Record is the row record the list statement is bound to
// (it lives in the service's program storage), PageRow a page row.
template <class Record, class PageRow>
class ListService : public InquiryService {
 public:
  static_assert(alignof(Record) == 1 && alignof(PageRow) == 1, "records are byte layouts");

  ListService(Record& record, bool replace_nuls)
      : InquiryService(sizeof(Record), sizeof(PageRow), replace_nuls), record_(record) {}

  virtual void ResetRow(PageRow& row) = 0;
  virtual void FormatRow(const Record& record, PageRow& row) = 0;

  const char* RecordBytes() const final { return reinterpret_cast<const char*>(&record_); }
  void ResetPageRow(char* row) final { ResetRow(*reinterpret_cast<PageRow*>(row)); }
  void FormatPageRow(const char* record, char* row) final {
    FormatRow(*reinterpret_cast<const Record*>(record), *reinterpret_cast<PageRow*>(row));
  }

 protected:
  Record& record() { return record_; }

 private:
  Record& record_;
};

// The protocol's part of a service's program storage: the row cache
// (TABELA-LINHAS), IND-LINHA and the statement handle of the list.
class InquiryList {
 public:
  InquiryList() = default;
  ~InquiryList();
  InquiryList(const InquiryList&) = delete;
  InquiryList& operator=(const InquiryList&) = delete;

  // One call: the function code decides; the cycle's failures go through
  // `db` (SYSQLER, the current return code).
  void Serve(const InquiryCall& call, InquiryService& service, DbSession& db);

  template <class Params>
  void Serve(Params& p, InquiryService& service, DbSession& db) {
    Serve(InquiryCall::Of(p), service, db);
  }

  std::size_t rows_loaded() const { return loaded_; }
  std::size_t ind_linha() const { return ind_linha_; }

 private:
  void Load(const InquiryCall& call, InquiryService& service, DbSession& db);
  void Reposition(const InquiryCall& call, InquiryService& service, std::size_t position);
  void FormatInto(InquiryService& service, char* page, std::ptrdiff_t page_row,
                  std::ptrdiff_t entry);

  std::vector<char> cache_;  // kCachedRowsMax entries of the record width
  std::size_t entry_width_ = 0;
  std::size_t loaded_ = 0;
  std::size_t ind_linha_ = 0;
  Binary4 handle_comando_;
};

// How many page rows the services of this process have formatted so far
// (cached row into page row), for tests and benchmarks: a move formats only
// the rows that come into view.
std::uint64_t InquiryRowsFormatted();

// The bytes the row caches of the services loaded now hold (a cache is
// allocated at its service's first load and freed when it is unloaded).
std::uint64_t InquiryCacheBytes();

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_INQUIRY_LIST_H_
