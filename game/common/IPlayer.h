#pragma once
// The swordsman as the enemies and the level's props see him. Provided by his controller while it
// lives; reached through common::Link<IPlayer>, or on the object tagged "Player" by GetComponent.
namespace engine {
class Transform;
}  // namespace engine

namespace common {

class IPlayer {
 public:
  virtual ~IPlayer() = default;

  /// Where he is (his controller's transform).
  virtual engine::Transform* PlayerTransform() = 0;
  /// He has died (enemies stop acting).
  virtual bool IsDied() const = 0;
  /// A hidden enemy came within its warning radius: the warning count up and the sign shown.
  virtual void EnterWarning() = 0;
  /// A hidden enemy left it: the count down; at 0 or below the warning ends and the sign hides.
  virtual void LeaveWarning() = 0;
  /// His controls on or off (the controller's enabled flag).
  virtual void SetControlEnabled(bool on) = 0;
};

}  // namespace common
