// What the page's tests may ask the running game in the browser: the run's
// state and where its buttons are on the screen, so a test can touch them
// the way a player does (through the page's touch events) instead of
// guessing at pixels. Web builds only.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <string>

#include "app/trace.h"
#include "engine/core/strings.h"
#include "engine/core/time.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/widgets.h"
#include "game/player/Player.h"
#include "game/run/GameManager.h"
#include "game/skills/SkillManager.h"
#include "game/ui/ChoiceFocus.h"
#include "game/ui/ShowSkill.h"
#include "game/ui/UIManager.h"

namespace {

bool Shown(const eng::GameObject* g) {
  return g && g->activeInHierarchy();
}

// A widget's centre in screen pixels (origin bottom-left) and half its width.
void AppendWidget(std::string& out, const char* name, const eng::GameObject* g) {
  eng::UiSystem* ui = eng::UiSystem::Get();
  const auto* rt = g ? g->GetComponent<eng::RectTransform>() : nullptr;
  if (!ui || !rt || !Shown(g)) return;
  eng::Vec2 c = ui->ScreenCenter(*rt);
  eng::Canvas* canvas = rt->canvas();
  float scale = canvas ? canvas->ScaleFactor(ui->screenSize()) : 1.0f;
  out += eng::Cat(",\"", name, "\":[", eng::FixedText(c.x, 1), ",", eng::FixedText(c.y, 1), ",",
                  eng::FixedText(rt->CanvasRect().size().x * 0.5f * scale, 1), "]");
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* hf_probe() {
  static std::string out;
  out = "{";
  eng::UiSystem* ui = eng::UiSystem::Get();
  eng::Vec2 screen = ui ? ui->screenSize() : eng::Vec2{0, 0};
  out += eng::Cat("\"screen\":[", screen.x, ",", screen.y,
                  "],\"frozen\":", eng::Time::timeScale() == 0.0f ? "true" : "false");
  if (game::GameManager* gm = game::GameManager::instance) {
    out += ",\"state\":";
    app::AppendJsonString(out, game::ToString(gm->gameState));
    AppendWidget(out, "start", gm->startBtn);
    AppendWidget(out, "joystick", gm->joystick);
    AppendWidget(out, "pause", gm->pauseBtn);
    if (Shown(gm->levelUpPanel) && game::SkillManager::instance) {
      int n = 0;
      for (game::ShowSkill* card : game::SkillManager::instance->buttons)
        if (card && Shown(&card->gameObject()) && card->button && card->button->interactable)
          AppendWidget(out, n++ == 0 ? "card" : "otherCard", &card->gameObject());
      // The card under the keys' highlight (-1: none shown).
      const auto* focus = gm->levelUpPanel->GetComponent<game::ChoiceFocus>();
      out += eng::Cat(",\"highlight\":", focus && focus->highlightShown() ? focus->focused() : -1);
    }
  }
  if (game::UIManager* ui = game::UIManager::instance) {
    AppendWidget(out, "settings", ui->settingBtn);
    AppendWidget(out, "sound", ui->soundBtn);
  }
  if (game::Player* p = game::Player::instance) {
    eng::Vec3 at = p->transform().position();
    out += eng::Cat(",\"hero\":[", eng::FixedText(at.x, 3), ",", eng::FixedText(at.z, 3), "]");
  }
  out += ",\"prefs\":{";
  bool first = true;
  for (const auto& [key, value] : eng::PlayerPrefs::Store().Entries()) {
    if (!first) out.push_back(',');
    first = false;
    app::AppendJsonString(out, key);
    out += eng::Cat(":", value);
  }
  out += "}}";
  return out.c_str();
}
#endif
