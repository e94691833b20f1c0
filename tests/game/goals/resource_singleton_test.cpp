// The shared building blocks beside the goal catalogue: a data asset loaded once from the resources,
// and the dictionary that scenes and assets store as two parallel lists.
#include "common/DictionaryOfStringAndInt.h"
#include "common/SingletonAsset.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "goal_fixture.h"

using namespace engine;
using common::DictionaryOfStringAndInt;
namespace fs = std::filesystem;

namespace {

/// A data asset that counts how often it is built from its file.
class Tuning : public common::SingletonAsset<Tuning> {
 public:
  static std::shared_ptr<Tuning> FromJson(const nlohmann::json& j) {
    ++loads;
    auto t = std::make_shared<Tuning>();
    t->speed = j.at("speed").get<float>();
    return t;
  }
  static inline int loads = 0;
  float speed = 0;
};

/// A component with a dictionary field, as a designer would place it in a scene.
class ScoreBoard : public Component {
 public:
  static void Reflect(TypeBuilder<ScoreBoard>& t) { t.Field("table", &ScoreBoard::table); }
  DictionaryOfStringAndInt table;
};

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<ScoreBoard>("ScoreBoard");
    dir = fs::temp_directory_path() / ("resource_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Tuning");
    root = Assets::Root();
    Assets::SetRoot(dir);
    Tuning::pathUnderResource = "Tuning/Player";
    Tuning::set_instance(nullptr);
    Tuning::loads = 0;
  }
  void TearDown() override {
    Assets::SetRoot(root);
    Tuning::set_instance(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  testing_host::TestHost host;
  fs::path dir, root;
};

TEST_F(ResourceTest, AnAssetIsLoadedOnceAndAMissingOneIsTriedAgain) {
  EXPECT_EQ(Tuning::instance(), nullptr);
  EXPECT_EQ(Tuning::instance(), nullptr);
  EXPECT_TRUE(host.log().Contains("资源缺失：Tuning/Player", LogLevel::Error));

  goal_test::WriteFile(dir / "Tuning" / "Player.json", R"({"speed": 7.5})");
  Tuning* t = Tuning::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->speed, 7.5f);
  EXPECT_EQ(Tuning::instance(), t);
  EXPECT_EQ(Tuning::loads, 1);

  // Writing the instance replaces the cached asset; the file is not read again.
  auto other = std::make_shared<Tuning>();
  other->speed = 2;
  Tuning::set_instance(other);
  EXPECT_EQ(Tuning::instance(), other.get());
  EXPECT_EQ(Tuning::loads, 1);

  // An asset that does not parse is reported and not cached.
  Tuning::set_instance(nullptr);
  goal_test::WriteFile(dir / "Tuning" / "Player.json", R"({"speed": "fast"})");
  EXPECT_EQ(Tuning::instance(), nullptr);
  EXPECT_TRUE(host.log().Contains("资源无法读取：Tuning/Player", LogLevel::Error));
}

TEST_F(ResourceTest, DictionaryAndItsTwoListsStayInStep) {
  DictionaryOfStringAndInt d;
  EXPECT_TRUE(d.keys.empty() && d.values.empty());
  d.OnBeforeSerialize();
  EXPECT_TRUE(d.keys.empty() && d.values.empty());
  d.OnAfterDeserialize();
  EXPECT_TRUE(d.empty());

  d["kills"] = 12;
  d["combo"] = 5;
  d.OnBeforeSerialize();
  ASSERT_EQ(d.keys.size(), 2u);
  ASSERT_EQ(d.values.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(d.at(d.keys[i]), d.values[i]);
  // The lists are only a picture of the dictionary: a second write does not append.
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keys.size(), 2u);

  DictionaryOfStringAndInt back;
  back.keys = d.keys;
  back.values = d.values;
  back["stale"] = 1;
  back.OnAfterDeserialize();
  using Map = std::unordered_map<std::string, int>;
  EXPECT_EQ(static_cast<const Map&>(back), (Map{{"kills", 12}, {"combo", 5}}));
}

TEST_F(ResourceTest, MismatchedListsLeaveTheDictionaryEmpty) {
  DictionaryOfStringAndInt d;
  d["old"] = 1;
  d.keys = {"a", "b", "c"};
  d.values = {1, 2};
  try {
    d.OnAfterDeserialize();
    FAIL() << "mismatch accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
                 "serializable.");
  }
  EXPECT_TRUE(d.empty());

  // A repeated key stops the loop at that pair; the ones before it stay.
  d.keys = {"a", "b", "a", "c"};
  d.values = {1, 2, 3, 4};
  EXPECT_THROW(d.OnAfterDeserialize(), std::invalid_argument);
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.at("a"), 1);
  EXPECT_EQ(d.at("b"), 2);
}

TEST_F(ResourceTest, ScenesStoreTheDictionaryAsTwoLists) {
  host.SceneFromText(R"({"objects": [{"name": "Board", "components": [
      {"type": "ScoreBoard", "table": {"keys": ["kills", "combo"], "values": [12, 5]}}]}]})");
  auto* board = GameObject::Find("Board")->GetComponent<ScoreBoard>();
  EXPECT_EQ(board->table.size(), 2u);
  EXPECT_EQ(board->table.at("combo"), 5);

  // A copy goes through the serialiser: written as two lists, read back into the dictionary.
  board->table["streak"] = 3;
  GameObject* copy = Instantiate(board->gameObject());
  const auto& t = copy->GetComponent<ScoreBoard>()->table;
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.at("streak"), 3);
  EXPECT_EQ(t.keys.size(), 3u);

  // Lists of different lengths refuse the scene, with the dictionary's message and the place.
  try {
    host.SceneFromText(R"({"objects": [{"name": "Board", "components": [
        {"type": "ScoreBoard", "table": {"keys": ["a", "b", "c"], "values": [1, 2]}}]}]})",
                       "board.json");
    FAIL() << "scene accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file, "board.json");
    EXPECT_NE(e.reason.find("there are 3 keys and 2 values after deserialization."), std::string::npos) << e.what();
  }
}

}  // namespace
