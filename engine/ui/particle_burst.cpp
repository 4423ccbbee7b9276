/*
 * Simulates a burst of particles on the CPU and draws them as one mesh of quads. Play fills the
 * particle list, Update moves and expires its entries, and OnPopulateMesh turns the survivors into
 * quads. The glyph texture is made lazily on Play and kept until the icon changes or the component
 * is destroyed.
 */
#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace quorrel {

// The new glyph is rendered only at the next Play; until then mainTexture falls back to `texture`.
void ParticleBurst::SetIcon(Icon icon) {
  ReleaseIcon();
  icon_ = icon;
  SetVerticesDirty();
}

void ParticleBurst::RenderIcon() {
  UISystem* ui = UISystem::TryGet();
  FontProvider* fonts = ui != nullptr ? ui->fonts() : nullptr;
  if (!icon_ || iconTexture_ || fonts == nullptr) return;
  const std::string glyph = IconText(*icon_);
  const Vector2 box = fonts->MeasureText(glyph, size, FontFace::Icons);
  iconAspect_ = box.y > 0 ? box.x / box.y : 1;
  iconTexture_ = fonts->RenderText(glyph, size, FontFace::Icons);
}

void ParticleBurst::ReleaseIcon() {
  UISystem* ui = UISystem::TryGet();
  if (iconTexture_ && ui != nullptr && ui->textures() != nullptr)
    ui->textures()->ReleaseTexture(iconTexture_);
  iconTexture_ = {};
}

void ParticleBurst::OnDestroy() {
  ReleaseIcon();
}

void ParticleBurst::Play() {
  RenderIcon();
  particles_.clear();
  Random& random = Engine::Get().random();
  for (int i = 0; i < count; ++i) {
    const float angle = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
    // A maxSpeed below minSpeed collapses the range to minSpeed.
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
  Engine::Get().WakeWithin(0);
  const float dt = Engine::Get().clock().deltaTime();
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    // Velocity changes before position: from rest, gravity -900 and dt 0.1 give -90, then a move
    // of -9.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
  // Also needed after the last particle expires, so the old quads are cleared.
  SetVerticesDirty();
}

void ParticleBurst::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const float width = iconTexture_ ? size * iconAspect_ : size;
  for (const Particle& p : particles_) {
    Color c = startColor;
    // Fades linearly: age 0.75 of lifetime 1.5 halves the alpha.
    c.a *= lifetime > 0 ? std::clamp(1 - p.age / lifetime, 0.0f, 1.0f) : 0;
    AddQuad(vh, {p.position.x - width / 2, p.position.y - size / 2, width, size}, {0, 0, 1, 1},
            Color32::FromColor(c));
  }
}

}  // namespace quorrel
