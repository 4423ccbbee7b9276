#pragma once
// A small particle effect: Play() throws out `count` square particles from the pivot in random
// directions; they fall under gravity and fade out over their lifetime, in game time. Drawn as
// one mesh of quads (textured with `texture` when set, or shaped as an icon glyph), rebuilt each
// frame while particles live.

#include <optional>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/icons.h"

namespace quorrel {

class ParticleBurst : public Graphic {
 public:
  ParticleBurst() { raycastTarget = false; }

  int count = 30;
  float lifetime = 1.5f;
  float minSpeed = 200;
  float maxSpeed = 600;
  float size = 24;
  Vector2 gravity{0, -900};
  TextureHandle texture;
  Color startColor = Color::White();

  // Each particle is drawn as this glyph of the icon font, `size` high, in the particle colour.
  void SetIcon(Icon icon);

  void Play();
  void Stop();
  bool isPlaying() const { return !particles_.empty(); }
  std::size_t aliveCount() const { return particles_.size(); }

  TextureHandle mainTexture() const override { return iconTexture_ ? iconTexture_ : texture; }
  void Update() override;
  void OnDestroy() override;

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
  };
  void RenderIcon();
  void ReleaseIcon();

  std::vector<Particle> particles_;
  std::optional<Icon> icon_;
  TextureHandle iconTexture_;
  float iconAspect_ = 1;  // width over height of the glyph's box
};

}  // namespace quorrel
