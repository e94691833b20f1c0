/*
 * Runs one level card, from its labels to the scene it opens. SetLevelIndex comes first, since the
 * scene name, and with it both the title lookup and the load, is derived from the index. A press
 * goes through EnterLevel, a delayed call, LoadScene and finally AllowedLoading. The static
 * SelectLevel::isStartLoad is shared by the cards: EnterLevel sets it and AllowedLoading clears
 * it.
 */
#include "menus/ButtonLevel.h"

#include <map>

#include "engine/async/Awaitables.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "menus/SelectLevel.h"

using engine::Json;

namespace {

// Covers indexes 0 to 9 only; SetLevelIndex checks the range before reading it.
const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

/// The title card entry of a level scene's data: the object built from the level title template.
const Json* FindTitle(const Json& entry) {
  // Searches depth first, testing an entry before its children, and the first match wins. The
  // pointer returned leads into the caller's document, so it is valid only as long as that
  // document; TitleOf copies the strings out while it still exists.
  if (entry.is_object()) {
    if (entry.value("template", "") == "templates/level_title.json") return &entry;
    if (auto c = entry.find("children"); c != entry.end() && c->is_array())
      for (const Json& child : *c)
        if (const Json* t = FindTitle(child)) return t;
  }
  return nullptr;
}

// An absent key, an entry that is not an object or a text that is not a string gives "", which
// callers treat as having no title.
std::string OverrideText(const Json& title, const char* key) {
  const Json& o = title.value("override", Json::object());
  if (auto it = o.find(key); it != o.end() && it->is_object() && it->contains("text") && (*it)["text"].is_string())
    return (*it)["text"].get<std::string>();
  return "";
}

}  // namespace

ButtonLevel::TitleCard ButtonLevel::TitleOf(const std::string& sceneName) {
  // The start screen asks for every card each time it opens: each scene's data is read once a run.
  static std::map<std::string, TitleCard> cache;  // by file: another content root reads its own
  const auto file = engine::Assets::Resolve("scenes/" + sceneName + ".json");
  if (auto it = cache.find(file.string()); it != cache.end()) return it->second;
  TitleCard card;
  std::string text;
  if (engine::Assets::ReadText(file, text)) {
    try {
      const Json doc = engine::ParseJsonText(file.string(), text);
      for (const Json& o : doc.value("objects", Json::array()))
        if (const Json* t = FindTitle(o)) {
          card.chapter = OverrideText(*t, "Card/Chapter:Text");
          card.name = OverrideText(*t, "Card/Title:Text");
          break;
        }
    } catch (const std::exception& e) {
      engine::Debug::LogWarning("关卡卡片读不到 " + sceneName + " 的标题：" + e.what());
    }
  }
  // The card is stored even when the file was missing or failed to parse, so a scene without a
  // readable title is not read again, and no second warning is logged for it.
  cache[file.string()] = card;
  return card;
}

void ButtonLevel::SetLevelIndex(int i) {
  levelIndex = i;
  // Index 9 shows 十 and index 10, past the numerals, shows 11.
  if (engine::ui::Text* n = numberText.get())
    n->set_text(i >= 0 && i < 10 ? std::string(kNumerals[i]) : std::to_string(i + 1));
  if (engine::ui::Text* t = nameText.get()) {
    // SceneName reads levelIndex, which therefore has to be assigned before this point. A scene
    // without a title shows its scene name instead.
    const TitleCard card = TitleOf(SceneName());
    t->set_text(card.name.empty() ? SceneName() : card.name);
  }
}

void ButtonLevel::SetLevelSingle(bool isButtonLock) {
  isLock = isButtonLock;
  // The picture is only the sign of the lock; EnterLevel tests isLock, so a card without a lock
  // picture is locked all the same.
  if (engine::GameObject* l = lockPicture.get()) l->SetActive(isButtonLock);
}

void ButtonLevel::SetCleared(bool cleared) {
  cleared_ = cleared;
  if (engine::GameObject* m = clearedMark.get()) m->SetActive(cleared);
}

void ButtonLevel::EnterLevel() {
  if (isLock || SelectLevel::isStartLoad) return;
  // Set at the press rather than when the load begins, so that a second press during the zoom, on
  // this card or another, is dropped.
  SelectLevel::isStartLoad = true;
  if (engine::Transform* c = circle.get()) engine::DOScale(c, 5.0f, kZoomSeconds);
  engine::Ref<ButtonLevel> self(this);
  engine::Tween::DelayedCall(kZoomSeconds, [self] {
    if (self) self->LoadScene();
  })->SetTarget(this);
}

engine::Task ButtonLevel::LoadScene() {
  auto op = engine::SceneManager::LoadSceneAsync(SceneName());
  asy = op;
  op->allowSceneActivation = false;
  while (!op->isDone()) {
    // AllowedLoading sets allowSceneActivation on this same operation, so the second test keeps
    // later frames of the loop from releasing it, and killing the tweens, again.
    if (op->progress() >= 0.9f && !op->allowSceneActivation) AllowedLoading();
    co_await engine::NextFrame();
  }
}

// Also registered by name below, so it can be called with no load begun; asy is then null, and
// only the flag and the tweens are affected.
void ButtonLevel::AllowedLoading() {
  SelectLevel::isStartLoad = false;
  if (asy) asy->allowSceneActivation = true;
  engine::TweenManager::KillAll();
}

void ButtonLevel::Reflect(engine::TypeBuilder<ButtonLevel>& t) {
  t.Field("isLock", &ButtonLevel::isLock)
      .Field("levelIndex", &ButtonLevel::levelIndex)
      .Field("lockPicture", &ButtonLevel::lockPicture)
      .Field("circle", &ButtonLevel::circle)
      .Field("isAnimePlay", &ButtonLevel::isAnimePlay)
      .Field("numberText", &ButtonLevel::numberText)
      .Field("nameText", &ButtonLevel::nameText)
      .Field("clearedMark", &ButtonLevel::clearedMark)
      .Method("EnterLevel", &ButtonLevel::EnterLevel)
      .Method("AllowedLoading", &ButtonLevel::AllowedLoading);
}
