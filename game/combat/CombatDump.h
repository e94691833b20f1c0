#pragma once
// The fight's sections of the state dump (`game --dump-state`): the swordsman, the three clocks,
// every enemy and where the living ones' figures are on screen, read live when the dump is written.
#include "engine/core/TypeRegistry.h"

class CombatDump {
 public:
  /// Adds the sections "player", "clocks", "enemies" and "enemyFigures" to the application's dump. Idempotent.
  static void Install();

  /// Position, rotation angle about z (degrees), state, hearts, mana, gathered breath, death flag and
  /// the planned path, and what the figure wears (`dress`, from dressOnFigure); null without a
  /// controller in the scene.
  static engine::Json Player();
  /// The worn dress on the swordsman's figure, set by the dress-up; null reads as no dress section.
  static inline engine::Json (*dressOnFigure)() = nullptr;
  /// The player and enemy scales and times, and the engine's time scale; the game clocks are null
  /// without a TimeManager.
  static engine::Json Clocks();
  /// Every enemy of the scene (inactive ones included) in creation order.
  static engine::Json Enemies();
  /// Where each living enemy's figure is on the screen, in creation order: its name, `sprites` (each sprite
  /// it shows as four corners in pixels, x y pairs round it) and `screenRect` (left, top, right, bottom
  /// round them all): what a look test measures the figures by.
  static engine::Json EnemyFigures();
};
