#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"

namespace quorrel {

void ParticleBurst::Play() {
  particles_.clear();
  Random& random = Engine::Get().random();
  for (int i = 0; i < count; ++i) {
    const float angle = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
    const float speed = random.Range(minSpeed, std::max(minSpeed, maxSpeed));
    particles_.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0});
  }
  SetVerticesDirty();
}

void ParticleBurst::Stop() {
  if (particles_.empty()) return;
  particles_.clear();
  SetVerticesDirty();
}

void ParticleBurst::Update() {
  if (particles_.empty()) return;
  const float dt = Engine::Get().clock().deltaTime();
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
  SetVerticesDirty();
}

void ParticleBurst::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const float half = size / 2;
  for (const Particle& p : particles_) {
    Color c = startColor;
    c.a *= lifetime > 0 ? std::clamp(1 - p.age / lifetime, 0.0f, 1.0f) : 0;
    AddQuad(vh, {p.position.x - half, p.position.y - half, size, size}, {0, 0, 1, 1},
            Color32::FromColor(c));
  }
}

}  // namespace quorrel
