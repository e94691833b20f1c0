/*
 * Switches the panel object on and off through the registered Open and Close; while no panel is
 * set, both do nothing.
 */
#include "online/LeaderBoardPanel.h"

#include "engine/core/GameObject.h"

void LeaderBoardPanel::Open() {
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
}

void LeaderBoardPanel::Close() {
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void LeaderBoardPanel::Reflect(engine::TypeBuilder<LeaderBoardPanel>& t) {
  t.Field("panel", &LeaderBoardPanel::panel).Method("Open", &LeaderBoardPanel::Open).Method("Close", &LeaderBoardPanel::Close);
}
