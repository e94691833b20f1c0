/*
 * Finds the main camera and converts points between world, screen and viewport space for an
 * orthographic view. Screen y grows downwards from the top, while world and viewport y grow
 * upwards, so each conversion flips it.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"

namespace engine {

Camera* Camera::main() {
  static Ref<Camera> cached;
  Camera* c = cached.get();
  // The cached camera is checked again on each call; losing its tag or going inactive triggers a
  // new search.
  if (c && c->gameObject()->CompareTag("MainCamera") && c->gameObject()->activeInHierarchy()) return c;
  cached.reset();
  if (!Scene::ActivePtr()) return nullptr;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("MainCamera"))
    if (Camera* found = g->GetComponent<Camera>()) {
      cached = found;
      return found;
    }
  return nullptr;
}

// At least 1, so the divisions below still work while a minimised window reports 0.
int Camera::pixelWidth() const { return std::max(1, Window::width()); }
int Camera::pixelHeight() const { return std::max(1, Window::height()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Vector3 p = transform()->position();
  // orthographicSize is half the view's height: 720 pixels at size 5 give 72 pixels per unit.
  float ppu = static_cast<float>(pixelHeight()) / (2.0f * std::max(orthographicSize, 1e-4f));
  float x = p.x + (s.x - pixelWidth() * 0.5f) / ppu;
  float y = p.y + (pixelHeight() * 0.5f - s.y) / ppu;
  return {x, y, p.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
  Vector3 p = transform()->position();
  float ppu = static_cast<float>(pixelHeight()) / (2.0f * std::max(orthographicSize, 1e-4f));
  return {(w.x - p.x) * ppu + pixelWidth() * 0.5f, pixelHeight() * 0.5f - (w.y - p.y) * ppu, w.z - p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  return {s.x / pixelWidth(), 1.0f - s.y / pixelHeight(), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * pixelWidth(), (1.0f - v.y) * pixelHeight(), v.z};
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
