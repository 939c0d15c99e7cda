// The rules that the generation engine and the multi-level routine share:
// the lot rules, with the one rule that only the routine has.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/base/fields.h"
#include "mrp/generation/lot_rules.h"
#include "mrp/mrpvmogn/mrpvmogn_lot.h"

namespace fab {
namespace {

Digits<11, 3> Quantity(std::uint64_t scaled) {
  Digits<11, 3> q;
  q.SetScaled(scaled);
  return q;
}

struct LotCase {
  const char* name;
  bool raise_to_lot;
  bool round_to_multiple;
  std::uint64_t quantity;  // thousandths
  std::uint64_t lot;
  std::uint64_t multiple;
  std::uint64_t expected;
  LotRule applied;
};

const LotCase kLotCases[] = {
    {"below the lot", true, true, 7000, 10000, 4000, 10000, LotRule::kRaisedToLot},
    {"rounded up", false, true, 7000, 10000, 4000, 8000, LotRule::kRoundedToMultiple},
    {"an exact multiple stays", false, true, 8000, 0, 4000, 8000, LotRule::kRoundedToMultiple},
    {"no rule on", false, false, 7000, 10000, 4000, 7000, LotRule::kNone},
    {"multiple zero", false, true, 7000, 0, 0, 7000, LotRule::kNone},
    // A quotient of 10^8 and more: the whole quotient counts, not its last
    // eight digits, so an exact multiple keeps its quantity...
    {"exact, quotient past 10^8", false, true, 99999999000, 0, 1, 99999999000,
     LotRule::kRoundedToMultiple},
    {"exact, quotient just 10^8", false, true, 100000000, 0, 1, 100000000,
     LotRule::kRoundedToMultiple},
    // ...and a quantity that is not one is raised, never lowered.
    {"not exact, quotient past 10^8", false, true, 99999998500, 0, 3, 99999998502,
     LotRule::kRoundedToMultiple},
    // The next multiple does not fit the field: the quantity stays.
    {"next multiple too large", false, true, 99999999999, 0, 2, 99999999999,
     LotRule::kRoundedToMultiple},
};

TEST(LotRules, TheFirstRuleThatAppliesWinsAndRoundingNeverLowers) {
  for (const LotCase& c : kLotCases) {
    SCOPED_TRACE(c.name);
    Digits<11, 3> q = Quantity(c.quantity);
    EXPECT_EQ(
        ApplyLotRule(c.raise_to_lot, c.round_to_multiple, Quantity(c.lot), Quantity(c.multiple), q),
        c.applied);
    EXPECT_EQ(q.Scaled(), c.expected);
    // The engine's form of the same rule gives the same quantity.
    EXPECT_EQ(
        ApplyLotRules(Quantity(c.quantity), Quantity(c.lot), Quantity(c.multiple),
                      Text<1>(c.raise_to_lot ? "1" : "0"), Text<1>(c.round_to_multiple ? "1" : "0"))
            .Scaled(),
        c.expected);
  }
}

TEST(LotRules, OnlyTheRoutineRefusesAQuantityBelowARequiredLot) {
  struct Case {
    LotRule applied;
    bool require_lot;
    std::uint64_t quantity;
    bool refused;
  };
  const Case cases[] = {
      {LotRule::kNone, true, 7000, true},
      {LotRule::kNone, true, 10000, false},              // at the lot
      {LotRule::kNone, false, 7000, false},              // not required
      {LotRule::kRoundedToMultiple, true, 8000, false},  // a rule applied
      {LotRule::kRaisedToLot, true, 10000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        RefusedBelowRequiredLot(c.applied, c.require_lot, Quantity(10000), Quantity(c.quantity)),
        c.refused)
        << c.quantity;
  }
}

}  // namespace
}  // namespace fab
