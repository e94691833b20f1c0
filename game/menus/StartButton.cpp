/*
 * Drives a button's look from the isUnlock flag and from pointer presses. Lock changes go through
 * UnlockButton and touch the face's colour, while presses go through Click and ClickBack and touch
 * the overlay and the face's fill, so neither undoes the other's work on the face.
 */
#include "menus/StartButton.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using engine::ui::Image;

void StartButton::Start() {
  UnlockButton(isUnlock);
  if (Image* h = hideSprite.get()) h->set_enabled(false);
}

// Shows the state it is given without storing it: OnPointerDown reads isUnlock, so a caller
// changing the state must also call SetIsUnlock.
void StartButton::UnlockButton(bool isUnlockButton) {
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>()) b->set_interactable(isUnlockButton);
  if (Image* face = startSprite.get()) face->set_color(engine::Color(1, 1, 1, isUnlockButton ? 1.0f : kLockedAlpha));
  if (engine::GameObject* lock = lockObj.get()) lock->SetActive(!isUnlockButton);
}

void StartButton::Click() {
  if (Image* h = hideSprite.get()) h->set_enabled(true);
  if (Image* face = startSprite.get()) engine::ui::DOFillAmount(face, 0.0f, kDrainSeconds);
}

void StartButton::ClickBack() {
  if (Image* h = hideSprite.get()) h->set_enabled(false);
  if (Image* face = startSprite.get()) {
    engine::TweenManager::Kill(face);  // a release mid-drain: the drain must not go on after it
    face->set_fillAmount(1.0f);
  }
}

void StartButton::OnPointerDown(engine::ui::PointerEventData&) {
  if (isUnlock) Click();
}

// Not tied to isUnlock, so a button that gets locked during a press still has its face restored.
void StartButton::OnPointerUp(engine::ui::PointerEventData&) { ClickBack(); }

void StartButton::Reflect(engine::TypeBuilder<StartButton>& t) {
  t.Field("isUnlock", &StartButton::isUnlock)
      .Field("startSprite", &StartButton::startSprite)
      .Field("hideSprite", &StartButton::hideSprite)
      .Field("lockObj", &StartButton::lockObj)
      .Method("Click", &StartButton::Click)
      .Method("ClickBack", &StartButton::ClickBack);
}
