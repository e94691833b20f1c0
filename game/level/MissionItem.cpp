/*
 * Holds one goal's values and writes them into whichever UI references are set. Start and the
 * setters all end in SetItem, so each call redraws the whole item and, when it is completed with
 * isAnimePlay on, starts the stretch.
 */
#include "level/MissionItem.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void MissionItem::Start() { SetItem(); }

void MissionItem::SetMissonItem() { SetItem(); }

void MissionItem::SetMissonItem(bool b, const std::string& _Title, const std::string& _summary) {
  isFinish = b;
  item_Title = _Title;
  item_summary = _summary;
  SetItem();
}

void MissionItem::SetMissonItem(bool b, const std::string& _Title, const std::string& _summary, int _Reawrd) {
  isFinish = b;
  item_Title = _Title;
  item_summary = _summary;
  item_reward = _Reawrd;
  SetItem();
}

void MissionItem::SetItem() {
  const size_t icon = isFinish ? 1 : 0;
  // If the list has no sprite at that index, the image keeps its current one.
  if (engine::ui::Image* image = Icon.get(); image && icon < isFinishImage.size())
    image->set_sprite(isFinishImage[icon]);
  if (engine::ui::Text* t = Title.get()) t->set_text(item_Title);
  if (engine::ui::Text* t = Summary.get()) t->set_text(item_summary);
  if (engine::ui::Text* t = Reward.get()) t->set_text(std::to_string(item_reward));
  if (!isFinish || !isAnimePlay) return;
  engine::Transform* tr = transform();
  // The x scale serves all three axes: an item at (1, 1, 1) widens to (1.5, 1, 1) and returns.
  const float s = tr->localScale().x;
  engine::DOScale(tr, engine::Vector3(1.5f, s, s), kStretchSeconds)
      ->SetEase(engine::Ease::InOutCubic)
      ->OnComplete([tr, s] {
        // Captured by copy because this runs after SetItem has returned.
        engine::DOScale(tr, engine::Vector3(s, s, s), kStretchSeconds)->SetEase(engine::Ease::InOutCubic);
      });
}

void MissionItem::Reflect(engine::TypeBuilder<MissionItem>& t) {
  using M = MissionItem;
  // The cast picks the overload without arguments, as the bare name would be ambiguous.
  t.Field("isAnimePlay", &M::isAnimePlay)
      .Field("isFinish", &M::isFinish)
      .Field("isFinishImage", &M::isFinishImage)
      .Field("item_Title", &M::item_Title)
      .Field("item_summary", &M::item_summary)
      .Field("item_reward", &M::item_reward)
      .Field("Icon", &M::Icon)
      .Field("Title", &M::Title)
      .Field("Summary", &M::Summary)
      .Field("Reward", &M::Reward)
      .Method("SetMissonItem", static_cast<void (M::*)()>(&M::SetMissonItem))
      .Method("SetItem", &M::SetItem);
}
