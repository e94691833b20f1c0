#pragma once
// The endless arena loaded from its shipped scene with a fresh record in a scratch data folder, for the
// endless tests: each fixture derives and adds what it looks at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/Link.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

class EndlessFixture : public ::testing::Test {
 protected:
  /// Seeds the generator, points the data folder at a new scratch folder named after `name`, starts from a
  /// new record and loads "Endless" (two frames run).
  void OpenEndless(const std::string& name) {
    common::ResetLinks();
    engine::Random::InitState(11);
    dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Platform::SetPersistentDataPath(dir.string() + "/");
    SaveLoadManager::currentData = PlayerData();
    engine::SceneManager::LoadScene("Endless");
    host.Step(2);
    level = LevelManager::Instance();
    ASSERT_TRUE(LevelManager::Present());
  }
  void TearDown() override {
    common::ResetLinks();
    engine::Time::timeScale = 1;
    std::filesystem::remove_all(dir);
  }

  testing_host::TestHost host;
  std::filesystem::path dir;
  LevelManager* level = nullptr;
};
