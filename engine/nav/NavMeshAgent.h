#pragma once
// A walker on the scene's navigation surface, one of the surface's shared crowd: it plans a path
// to its destination, steers around walls and other agents, and writes x and y of its object
// (z is kept). It walks on the engine's scaled time, so bullet time slows it and a time scale of 0
// stops it. Moving the object's transform by code puts the agent there (on the mesh); turning it,
// or moving it only in z, leaves the agent walking.
//
// An agent made before its surface has a mesh waits off the crowd; a destination given meanwhile
// is taken up when it joins. A disabled agent leaves the crowd: it neither moves nor accepts a
// destination.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class NavMeshSurface;

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  /// Asks for a path to `target` (x, y; the nearest mesh point is used). False, with a warning,
  /// when the agent is disabled; false when the target is not a number or no mesh is near it.
  bool SetDestination(Vector3 target);
  /// The last destination asked for.
  Vector3 destination() const { return destination_; }
  void set_destination(Vector3 target) { SetDestination(target); }
  /// World units per second (z 0).
  Vector3 velocity() const;
  /// Stops walking while true; false walks on to the destination.
  bool isStopped() const { return isStopped_; }
  void set_isStopped(bool stopped);
  /// Where the agent is. Setting it moves the agent there at once along the mesh (walls and the
  /// mesh's edge stop it) and its object with it.
  Vector3 nextPosition() const;
  void set_nextPosition(Vector3 p);
  /// Puts the agent at the mesh point nearest `p` at once (through walls), speed zero; false
  /// when it is not on a mesh.
  bool Warp(Vector3 p);
  /// Path length to the destination; infinity while the path is planned, 0 without one.
  float remainingDistance() const;
  /// It has a destination it is walking to (or planning for).
  bool hasPath() const;
  bool pathPending() const;
  /// Drops the destination; the agent slows to a stop.
  void ResetPath();
  /// It is on a crowd, standing on a mesh.
  bool isOnNavMesh() const;

  /// Maximum speed, world units per second (default 3.5).
  float speed() const { return speed_; }
  void set_speed(float v);
  /// Turning rate when `updateRotation` is on, degrees per second (default 120).
  float angularSpeed() const { return angularSpeed_; }
  void set_angularSpeed(float v);
  /// World units per second² (default 8).
  float acceleration() const { return acceleration_; }
  void set_acceleration(float v);
  /// The agent stops once its path's remaining length is at most this (default 0).
  float stoppingDistance() const { return stoppingDistance_; }
  void set_stoppingDistance(float v);
  /// Its size for keeping apart from other agents (default 0.5); the surface's own radius keeps it from walls.
  float radius() const { return radius_; }
  void set_radius(float v);
  /// Turn the object toward where it walks (default true): about z, its local up axis leading,
  /// when `updateUpAxis` is off; with `updateUpAxis` on, its forward axis leads and its up axis
  /// follows the mesh's normal (toward the camera, -z), as a 3D agent stands on its ground.
  bool updateRotation() const { return updateRotation_; }
  void set_updateRotation(bool v) { updateRotation_ = v; }
  bool updateUpAxis() const { return updateUpAxis_; }
  void set_updateUpAxis(bool v) { updateUpAxis_ = v; }

  /// The navigation step (Stage::Animate): surfaces first, then every crowd by `dt` scaled seconds.
  static void UpdateAll(float dt);
  static void Reflect(TypeBuilder<NavMeshAgent>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSurface;
  struct NavAgentParams Params() const;
  void PushParams();
  bool Join();
  void Left();
  void BeforeStep();
  void AfterStep(float dt);
  void WriteTransform(Vector2 p);
  bool Finite(Vector3 v, const char* what) const;
  bool Positive(float v, const char* what) const;
  std::string Describe() const;

  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  bool updateRotation_ = true;
  bool updateUpAxis_ = true;
  Vector3 destination_{};
  bool hasDestination_ = false;
  bool arrived_ = false;  // stopped within stoppingDistance
  bool isStopped_ = false;
  Ref<NavMeshSurface> surface_;  // the surface whose crowd it is on
  int index_ = -1;               // its slot in that crowd
  uint64_t writtenVersion_ = 0;  // transform version after its last write
  Vector2 writtenPosition_{};    // and the x, y it wrote
};

}  // namespace engine
