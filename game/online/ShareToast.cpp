/*
 * Fills the note's texts and thumbnail, shows its panel and starts a timer that hides it again.
 * Each designer field may be unset, and that part is then left out.
 */
#include "online/ShareToast.h"

#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ShareToast::Show(const std::string& title, const std::string& detail, const std::string& picture) {
  if (engine::ui::Text* t = titleText.get()) t->set_text(title);
  if (engine::ui::Text* t = detailText.get()) t->set_text(detail);
  if (engine::ui::Image* thumb = thumbnail.get()) {
    engine::Image pixels;
    engine::TexturePtr texture;
    if (!picture.empty() && engine::Image::Load(picture, pixels))
      texture = engine::Texture::FromRGBA(pixels.data().data(), pixels.width(), pixels.height());
    // Without a texture the sprite is cleared, so the picture of an earlier share does not linger.
    thumb->set_sprite(texture ? engine::Sprite::Create(texture, {0, 0, static_cast<float>(pixels.width()),
                                                                 static_cast<float>(pixels.height())},
                                                       {0.5f, 0.5f}, 100.0f)
                              : nullptr);
    thumb->gameObject()->SetActive(texture != nullptr);
  }
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  // The timer may fire after the toast is destroyed, so it holds a Ref and tests it instead of
  // using a bare pointer.
  engine::Ref<ShareToast> self(this);
  // Ends the timer of an earlier Show. Otherwise, with 4 seconds each, a second note shown after 3
  // would vanish after 1.
  engine::TweenManager::Kill(this);
  engine::Tween::DelayedCall(showSeconds, [self] {
    if (self) self->Hide();
  }, true)->SetTarget(this);
}

void ShareToast::Hide() {
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void ShareToast::Reflect(engine::TypeBuilder<ShareToast>& t) {
  t.Field("panel", &ShareToast::panel)
      .Field("titleText", &ShareToast::titleText)
      .Field("detailText", &ShareToast::detailText)
      .Field("thumbnail", &ShareToast::thumbnail)
      .Field("showSeconds", &ShareToast::showSeconds)
      .Method("Hide", &ShareToast::Hide);
}
