// The catalogue of skill display records, one per index 0..30.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/ui/SkillData.h"

namespace game {

class SkillRender : public eng::Component {
 public:
  static inline SkillRender* instance = nullptr;

  std::vector<SkillData> skillDatas;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // The first record whose skillIndex is `skillTag`, or null.
  const SkillData* _getSkillData(int32_t skillTag) const;

  // Reads the 31 records of a data file ("skills.json"); a bad file throws
  // a DataError naming the file, the field and the reason.
  static std::vector<SkillData> LoadSkillDatas(const std::string& fileName);
  static std::vector<SkillData> ParseSkillDatas(const std::string& fileName, const std::string& text);
};

}  // namespace game
