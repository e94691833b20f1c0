/*
 * Pages through a list of templates, keeping the built page under the offset transform. Both turns
 * move panelIndex first and hand it to SwitchPanel, which takes the old page away, builds the new
 * one through CreatePage and plays the sound. Start calls CreatePage directly, so the first page
 * appears without a sound.
 */
#include "menus/GuidePanel.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

void GuidePanel::Start() {
  panelIndex = 0;
  CreatePage(0);
  if (btmBefore) btmBefore->set_interactable(false);
}

void GuidePanel::GuideNext() {
  // Signed on purpose: with an empty list `n - 1` is -1, where an unsigned size would wrap to a
  // huge number and let the index run on.
  const int n = static_cast<int>(panelPrefabList.size());
  if (panelIndex < n - 1) {
    ++panelIndex;
    SwitchPanel(panelIndex);
    // With 3 pages, arriving at index 2 turns next off, while arriving at index 1 leaves it on.
    if (btmNext) btmNext->set_interactable(panelIndex != n - 1);
    if (btmBefore) btmBefore->set_interactable(true);
  } else {
    panelIndex = n - 1;
  }
}

void GuidePanel::GuideBefore() {
  if (panelIndex > 0) {
    --panelIndex;
    SwitchPanel(panelIndex);
    if (btmBefore) btmBefore->set_interactable(panelIndex != 0);
    if (btmNext) btmNext->set_interactable(true);
  } else {
    panelIndex = 0;
  }
}

void GuidePanel::SwitchPanel(int i) {
  engine::Transform* offset = panelOffset.get();
  if (!offset) {
    engine::Debug::LogError("GuidePanel: 没有设置 panelOffset");
    return;
  }
  if (offset->childCount() > 0) {
    // Destruction waits for the frame's end; taken out of the offset now, the new page is its only
    // child from here on.
    engine::GameObject* old = offset->GetChild(0)->gameObject();
    old->SetActive(false);
    old->transform()->SetParent(nullptr, false);
    engine::Destroy(old);
  }
  CreatePage(i);
  if (AudioManager* audio = AudioManager::instance.get(); audio && audio->Find(kPageSound))
    audio->PlayAudio(kPageSound, false);
}

void GuidePanel::GuideClose() { gameObject()->SetActive(false); }

void GuidePanel::CreatePage(int i) {
  // The range tests come first, so the list is not indexed with a bad `i`; an empty template slot
  // is refused the same way.
  if (i < 0 || i >= static_cast<int>(panelPrefabList.size()) || !panelPrefabList[static_cast<size_t>(i)]) {
    engine::Debug::LogError("GuidePanel: 没有第 " + std::to_string(i) + " 页");
    return;
  }
  if (!panelOffset) {
    engine::Debug::LogError("GuidePanel: 没有设置 panelOffset");
    return;
  }
  engine::Instantiate(panelPrefabList[static_cast<size_t>(i)], panelOffset.get());
}

// Only panelOffset is marked Required: the methods test both buttons for null and work without
// them.
void GuidePanel::Reflect(engine::TypeBuilder<GuidePanel>& t) {
  t.Field("panelPrefabList", &GuidePanel::panelPrefabList)
      .Field("panelOffset", &GuidePanel::panelOffset, engine::Required)
      .Field("btmNext", &GuidePanel::btmNext)
      .Field("btmBefore", &GuidePanel::btmBefore)
      .Field("panelIndex", &GuidePanel::panelIndex)
      .Method("GuideNext", &GuidePanel::GuideNext)
      .Method("GuideBefore", &GuidePanel::GuideBefore)
      .Method("SwitchPanel", &GuidePanel::SwitchPanel)
      .Method("GuideClose", &GuidePanel::GuideClose);
}
