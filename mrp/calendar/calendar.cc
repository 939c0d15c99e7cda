#include "mrp/calendar/calendar.h"

#include <algorithm>
#include <limits>

namespace fab::mrp {
namespace {

constexpr std::int64_t kNada = -1;
constexpr std::int64_t kInfinito = std::numeric_limits<std::int64_t>::max();
constexpr std::uint32_t kLimiteConta = 10000;  // the count field holds 4 digits

std::size_t Cal(Calendario cal) {
  return static_cast<std::size_t>(cal);
}

// The first of `valores` (entry i at i - 1) not lower than / greater than x,
// as an entry number; size + 1 when there is none.
int PrimeiraNaoMenor(const std::vector<std::uint32_t>& valores, std::uint32_t x) {
  return static_cast<int>(std::lower_bound(valores.begin(), valores.end(), x) - valores.begin()) +
         1;
}
int PrimeiraMaior(const std::vector<std::uint32_t>& valores, std::uint32_t x) {
  return static_cast<int>(std::upper_bound(valores.begin(), valores.end(), x) - valores.begin()) +
         1;
}

int PrimeiraDoValor(const std::vector<std::pair<std::uint32_t, int>>& pares, std::uint32_t x) {
  const auto it = std::lower_bound(pares.begin(), pares.end(), std::make_pair(x, 0));
  return it != pares.end() && it->first == x ? it->second : kDiasCal;
}

// First entry of 1..1,825 whose prefix maximum reaches x, else 1,826.
int PrimeiroMaximo(const std::vector<std::int64_t>& maximos, std::uint32_t x) {
  const auto it = std::lower_bound(maximos.begin() + 1, maximos.end(), std::int64_t{x});
  return it == maximos.end() ? kDiasCal : static_cast<int>(it - maximos.begin());
}

}  // namespace

TabCalendario::TabCalendario() {
  Reset();
}

void TabCalendario::Reset() {
  for (DiaCal& dia : dias_) {
    dia.acale_data.SetZero();
    dia.acale_ano2.SetZero();
    dia.acale_seq_prod.SetZero();
    dia.acale_seq_adm.SetZero();
    dia.acale_seq_ano.SetZero();
    dia.acale_data_seq.SetZero();
    dia.acale_periodo.SetZero();
    dia.livre.SetZero();
  }
  Seal();
}

void TabCalendario::Seal() {
  carregados_ = 0;
  for (int i = kDiasCal; i >= 1; --i) {
    const DiaCal& dia = Dia(i);
    if (dia.Data() != 0 || dia.DiaSeq() != 0 || dia.DiaProducao() || dia.DiaAdministrativo()) {
      carregados_ = i;
      break;
    }
  }
  datas_.clear();
  dias_seq_.clear();
  ordenada_ = true;
  for (int i = 1; i <= carregados_; ++i) {
    const DiaCal& dia = Dia(i);
    if (i > 1 && (dia.Data() <= datas_.back() || dia.DiaSeq() <= dias_seq_.back()))
      ordenada_ = false;
    datas_.push_back(dia.Data());
    dias_seq_.push_back(dia.DiaSeq());
  }

  for (Calendario cal : {Calendario::kNenhum, Calendario::kProducao, Calendario::kAdministrativo}) {
    const std::size_t c = Cal(cal);
    auto& maximo = max_data_[c];
    maximo.assign(kUltimaBusca + 1, kNada);
    for (int i = 1; i <= kUltimaBusca; ++i) {
      const DiaCal& dia = Dia(i);
      const bool conta = cal == Calendario::kNenhum || dia.Util(cal);
      maximo[i] = std::max(maximo[i - 1], conta ? std::int64_t{dia.Data()} : kNada);
    }
    auto& minimo = min_dia_seq_[c];
    minimo.assign(kUltimaBusca + 2, kInfinito);
    for (int i = kUltimaBusca; i >= 2; --i) {
      const DiaCal& dia = Dia(i);
      minimo[i] = std::min(minimo[i + 1], dia.Util(cal) ? std::int64_t{dia.DiaSeq()} : kInfinito);
    }
    auto& conta = conta_[c];
    auto& posicao = posicao_[c];
    conta.assign(kDiasCal + 1, 0);
    posicao.assign(1, 0);
    for (int i = 1; i <= kDiasCal; ++i) {
      const bool util = Dia(i).Util(cal);
      conta[i] = conta[i - 1] + (util ? 1 : 0);
      if (util) posicao.push_back(i);
    }
  }
  max_dia_seq_.assign(kUltimaBusca + 1, kNada);
  por_data_.clear();
  por_dia_seq_.clear();
  for (int i = 1; i <= kUltimaBusca; ++i) {
    max_dia_seq_[i] = std::max(max_dia_seq_[i - 1], std::int64_t{Dia(i).DiaSeq()});
    por_data_.emplace_back(Dia(i).Data(), i);
    por_dia_seq_.emplace_back(Dia(i).DiaSeq(), i);
  }
  std::sort(por_data_.begin(), por_data_.end());
  std::sort(por_dia_seq_.begin(), por_dia_seq_.end());
}

int TabCalendario::LocalizaData(std::uint32_t data, Calendario cal) const {
  return PrimeiroMaximo(max_data_[Cal(cal)], data);
}

int TabCalendario::EntradaDaData(std::uint32_t data) const {
  return PrimeiraDoValor(por_data_, data);
}

int TabCalendario::EntradaDoDia(std::uint32_t dia_seq) const {
  return PrimeiraDoValor(por_dia_seq_, dia_seq);
}

int TabCalendario::PrimeiraNaoAnterior(std::uint32_t dia_seq) const {
  return PrimeiroMaximo(max_dia_seq_, dia_seq);
}

int TabCalendario::PrimeiroUtilDepois(std::uint32_t data, Calendario cal) const {
  if (data == std::numeric_limits<std::uint32_t>::max()) return kDiasCal;
  return PrimeiroMaximo(max_data_[Cal(cal)], data + 1);
}

// The running counts below rely on the loaded entries ascending in date and
// day number, entries after the last loaded one being zeros and never
// working days: a condition on a date or day number then cuts the table in
// two at one entry, found by binary search.

int TabCalendario::DeslocaEntrega(std::uint32_t d, std::uint32_t n, bool posterior) const {
  const int inicio = EntradaDaData(d);
  if (n == 0) return inicio;
  if (!ordenada_) return DeslocaPorVarredura(inicio, d, n, posterior);
  const auto& conta = conta_[Cal(Calendario::kProducao)];
  const auto& posicao = posicao_[Cal(Calendario::kProducao)];
  if (posterior) {
    if (inicio > kUltimaBusca) return inicio;
    // Every working day after the entry of d is later than d.
    const std::uint64_t alvo = std::uint64_t{static_cast<std::uint32_t>(conta[inicio])} + n;
    if (alvo > static_cast<std::uint64_t>(conta[kUltimaBusca])) return kUltimaBusca;
    return posicao[alvo];
  }
  const int ultima = std::min(inicio, PrimeiraNaoMenor(datas_, d) - 1);
  const int achados = conta[ultima];
  if (static_cast<std::uint64_t>(achados) < n) return 1;
  return posicao[static_cast<std::size_t>(achados) - n + 1];
}

std::uint32_t TabCalendario::ContaDiasUteis(std::uint32_t a, std::uint32_t b, Calendario cal,
                                            bool posterior) const {
  const int inicio = EntradaDaData(posterior ? a : b);
  if (!ordenada_) return ContaPorVarredura(inicio, a, b, cal, posterior);
  const auto& conta = conta_[Cal(cal)];
  int de = 0;
  int ate = 0;
  if (posterior) {
    // [inicio, first entry dated b or later), within 1..1,825.
    de = inicio;
    ate = std::min(PrimeiraNaoMenor(datas_, b) - 1, kUltimaBusca);
  } else {
    // (last entry dated a or earlier, inicio], entry 1 left out; an entry
    // past the loaded ones holds date zero and stops the count at once.
    if (inicio > carregados_) return 0;
    de = std::max(2, PrimeiraMaior(datas_, a));
    ate = inicio;
  }
  if (de > ate) return 0;
  return static_cast<std::uint32_t>(conta[ate] - conta[de - 1]) % kLimiteConta;
}

int TabCalendario::RecuaDiasUteis(int ind, std::uint32_t n, std::uint32_t fim,
                                  Calendario cal) const {
  ind = std::clamp(ind, 1, kDiasCal);
  if (n == 0) return ind;
  if (!ordenada_) return RecuaPorVarredura(ind, n, fim, cal);
  const int ultima = std::min(ind, PrimeiraMaior(dias_seq_, fim) - 1);
  const int achados = conta_[Cal(cal)][ultima];
  if (static_cast<std::uint64_t>(achados) < n) return 1;
  return posicao_[Cal(cal)][static_cast<std::size_t>(achados) - n + 1];
}

int TabCalendario::AvancaDiasUteis(std::uint32_t inicio, std::uint32_t n, Calendario cal) const {
  if (n == 0) return 1;
  if (!ordenada_) return AvancaPorVarredura(inicio, n, cal);
  const auto& conta = conta_[Cal(cal)];
  const std::uint64_t alvo =
      std::uint64_t{static_cast<std::uint32_t>(conta[PrimeiraNaoMenor(dias_seq_, inicio) - 1])} + n;
  if (alvo > static_cast<std::uint64_t>(conta[kDiasCal])) return kDiasCal;
  return posicao_[Cal(cal)][alvo];
}

int TabCalendario::UltimoDiaUtil(std::uint32_t dia_seq, Calendario cal) const {
  // Suffix minima ascend with the entry: the last entry whose minimum is not
  // greater than dia_seq is itself a working day with such a day number.
  const auto& minimo = min_dia_seq_[Cal(cal)];
  const auto fim = minimo.begin() + kUltimaBusca + 1;
  const auto it = std::upper_bound(minimo.begin() + 2, fim, std::int64_t{dia_seq});
  const int ultima = static_cast<int>(it - minimo.begin()) - 1;
  return ultima >= 2 ? ultima : 1;
}

PosicaoHoje TabCalendario::Posicao(std::uint32_t hoje) const {
  PosicaoHoje posicao;
  posicao.ind_hoje = LocalizaData(hoje, Calendario::kNenhum);
  posicao.periodo_hoje = static_cast<std::uint32_t>(Dia(posicao.ind_hoje).acale_periodo.Scaled());
  // Entries before today's are all earlier than today; the next period is
  // usually a few entries on, so a scan from today costs little.
  int adm = 0;
  int prod = 0;
  for (int i = posicao.ind_hoje; i <= kUltimaBusca && (adm == 0 || prod == 0); ++i) {
    const DiaCal& dia = Dia(i);
    if (dia.Data() < hoje || dia.acale_periodo.Scaled() == posicao.periodo_hoje) continue;
    if (adm == 0 && dia.DiaAdministrativo()) adm = i;
    if (prod == 0 && dia.DiaProducao()) prod = i;
  }
  if (adm == 0) adm = kDiasCal;
  if (prod == 0) prod = kDiasCal;
  posicao.prox_periodo_adm = {Dia(adm).Data(), Dia(adm).DiaSeq()};
  posicao.prox_periodo_prod = {Dia(prod).Data(), Dia(prod).DiaSeq()};
  return posicao;
}

// Tables whose loaded entries do not ascend (a calendar with a day number
// out of order) are answered by the plain scans.

int TabCalendario::DeslocaPorVarredura(int inicio, std::uint32_t d, std::uint32_t n,
                                       bool posterior) const {
  std::uint32_t achados = 0;
  int i = inicio;
  if (posterior) {
    if (i > kUltimaBusca) return i;
    for (; i <= kUltimaBusca && achados != n; ++i)
      if (Dia(i).DiaProducao() && Dia(i).Data() > d) ++achados;
    return i - 1;
  }
  for (; i != 0 && achados != n; --i)
    if (Dia(i).DiaProducao() && Dia(i).Data() < d) ++achados;
  return i + 1;
}

std::uint32_t TabCalendario::ContaPorVarredura(int inicio, std::uint32_t a, std::uint32_t b,
                                               Calendario cal, bool posterior) const {
  std::uint32_t achados = 0;
  if (posterior) {
    for (int i = inicio; i <= kUltimaBusca && Dia(i).Data() < b; ++i)
      if (Dia(i).Util(cal)) ++achados;
  } else {
    for (int i = inicio; i != 1 && a < Dia(i).Data(); --i)
      if (Dia(i).Util(cal)) ++achados;
  }
  return achados % kLimiteConta;
}

int TabCalendario::RecuaPorVarredura(int ind, std::uint32_t n, std::uint32_t fim,
                                     Calendario cal) const {
  std::uint32_t achados = 0;
  int i = ind;
  for (; i != 0 && achados != n; --i)
    if (Dia(i).DiaSeq() <= fim && Dia(i).Util(cal)) ++achados;
  return i + 1;
}

int TabCalendario::AvancaPorVarredura(std::uint32_t inicio, std::uint32_t n, Calendario cal) const {
  std::uint32_t achados = 0;
  int i = 1;
  for (; i <= kDiasCal && achados != n; ++i)
    if (Dia(i).DiaSeq() >= inicio && Dia(i).Util(cal)) ++achados;
  return i - 1;
}

}  // namespace fab::mrp
