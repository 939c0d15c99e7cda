// The ancestry of the orders of one generation run.
#include "mrp/generation/order_ancestry.h"

namespace fab {

namespace {

std::string ItemRevision(const Text<16>& item, const Text<2>& revision) {
  return std::string(item.View()) + std::string(revision.View());
}

}  // namespace

void OrderAncestry::Add(const Digits<10>& order, const Text<16>& item, const Text<2>& revision,
                        const Digits<10>& parent) {
  orders_[std::string(order.View())] =
      Created{ItemRevision(item, revision), std::string(parent.View())};
}

bool OrderAncestry::IsInLine(const Digits<10>& order, const Text<16>& item,
                             const Text<2>& revision) const {
  const std::string wanted = ItemRevision(item, revision);
  std::string current(order.View());
  // Each order's parent was created before it, so the walk ends; the bound
  // only guards against a number handed out twice.
  for (std::size_t steps = 0; steps <= orders_.size(); ++steps) {
    const auto found = orders_.find(current);
    if (found == orders_.end()) return false;
    if (found->second.item_revision == wanted) return true;
    current = found->second.parent;
  }
  return false;
}

}  // namespace fab
