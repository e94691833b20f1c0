/*
 * Copies a row's stored rank, name and value into its texts, so whoever fills the fields must call
 * ReadData afterwards.
 */
#include "online/LeaderRankItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/VerticalText.h"

void LeaderRankItem::ReadData() {
  if (auto* t = textUI_index.get()) t->set_text(std::to_string(item_Index));
  if (auto* t = textUI_name.get()) t->set_text(user_name);
  if (auto* t = textUI_killNumble.get()) t->set_text(std::to_string(user_killNumble));
  if (auto* t = textUI_name.get()) {
    // The name's own object is searched first, then the row's. This comes after the name is set,
    // so that the vertical layout is made from the new text.
    VerticalText* vertical = t->gameObject()->GetComponent<VerticalText>();
    if (!vertical) vertical = gameObject()->GetComponent<VerticalText>();
    if (vertical) vertical->ResetText();
  }
}

void LeaderRankItem::Reflect(engine::TypeBuilder<LeaderRankItem>& t) {
  t.Field("item_Index", &LeaderRankItem::item_Index)
      .Field("textUI_index", &LeaderRankItem::textUI_index)
      .Field("user_name", &LeaderRankItem::user_name)
      .Field("textUI_name", &LeaderRankItem::textUI_name)
      .Field("user_killNumble", &LeaderRankItem::user_killNumble)
      .Field("textUI_killNumble", &LeaderRankItem::textUI_killNumble)
      .Method("ReadData", &LeaderRankItem::ReadData);
}
