#include "game/skills/SkillDamage.h"

#include "engine/core/log.h"

#include <array>

namespace game {

namespace {

struct Binding {
  const int32_t* kind = nullptr;
  int32_t tag = SkillTag::kNone;
};
// One kind per red skill, a few more for families with two damage fields.
constexpr size_t kMaxBindings = 32;
std::array<Binding, kMaxBindings> bindings_{};
size_t bound_ = 0;
std::array<int64_t, SkillTag::kRedCount> totals_{};

}  // namespace

void SkillDamage::Bind(const int32_t* kindDamage, int32_t skillTag) {
  if (!kindDamage) return;
  for (size_t i = 0; i < bound_; ++i)
    if (bindings_[i].kind == kindDamage) {
      // A later scene places the families again: the newest placing holds.
      bindings_[i].tag = skillTag;
      return;
    }
  if (bound_ == kMaxBindings) {
    eng::Log::Warning("SkillDamage::Bind: no room for another weapon kind; its damage goes uncounted");
    return;
  }
  bindings_[bound_++] = {kindDamage, skillTag};
}

int32_t SkillDamage::TagOf(const int32_t* kindDamage) {
  for (size_t i = 0; i < bound_; ++i)
    if (bindings_[i].kind == kindDamage) return bindings_[i].tag;
  return SkillTag::kNone;
}

void SkillDamage::Add(int32_t skillTag, int64_t amount) {
  if (SkillTag::IsRed(skillTag)) totals_[static_cast<size_t>(skillTag)] += amount;
}

int64_t SkillDamage::Total(int32_t skillTag) {
  return SkillTag::IsRed(skillTag) ? totals_[static_cast<size_t>(skillTag)] : 0;
}

void SkillDamage::Reset() {
  totals_.fill(0);
}

}  // namespace game
