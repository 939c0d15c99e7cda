// REG-PEDIDO, the first record of the request file of MRPPEVDT (402
// characters; the caller may write more), and the names of the two files in
// file error reports.
#ifndef FABRICA_MRP_MRPPEVDT_REQUEST_RECORD_H_
#define FABRICA_MRP_MRPPEVDT_REQUEST_RECORD_H_

#include <cstddef>
#include <cstring>

#include "frame/base/fields.h"

namespace fab::mrp {

struct RegPedido {
  Text<82> livre;       // not read
  Digits<2> num_slot;   // record of the completion flag
  Text<256> arq_sinal;  // completion-flag file
  Text<15> aplicacao;   // schedule-line key ...
  Text<16> produto;
  Text<2> revisao;
  Digits<8> data_entre_cont;   // DDMMYYYY
  Text<1> prioridade;          // ... end of the key
  Text<1> ind_antecipa;        // "S": may be brought forward
  Text<1> ind_reajuste;        // "N": one pass, no readjustment
  Digits<8> data_entreg_prev;  // DDMMYYYY
  Text<10> num_evento_raiz;
};
static_assert(sizeof(RegPedido) == 402);
static_assert(offsetof(RegPedido, num_slot) == 82);
static_assert(offsetof(RegPedido, aplicacao) == 340);
static_assert(offsetof(RegPedido, num_evento_raiz) == 392);

// The key of the schedule line, the dates and the top event go into
// statement texts, which a NUL byte would cut short: such a request is refused.
inline bool KeyHoldsNul(const RegPedido& request) {
  const auto* record = reinterpret_cast<const char*>(&request);
  const std::size_t key = offsetof(RegPedido, aplicacao);
  return std::memchr(record + key, '\0', sizeof(RegPedido) - key) != nullptr;
}

inline constexpr const char* kNomeArqPedido = "MRPLEVDT";
inline constexpr const char* kNomeArqSinal = "MRPWEVDC";

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_REQUEST_RECORD_H_
