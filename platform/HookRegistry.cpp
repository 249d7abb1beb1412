#include "platform/HookRegistry.h"

#include <algorithm>

namespace qlx {
namespace {

// Built on first use, so seams declared at namespace scope in any unit find it; it outlives
// them, as it was complete before the first of them.
std::vector<const THookBase*>& HookList() {
  static std::vector<const THookBase*> hooks;
  return hooks;
}

}  // namespace

THookBase::THookBase(const char* name, THookFiller filler) : Name_(name), Filler_(filler) { HookList().push_back(this); }

THookBase::~THookBase() {
  std::vector<const THookBase*>& hooks = HookList();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

std::vector<const THookBase*> RegisteredHooks() { return HookList(); }

}  // namespace qlx
