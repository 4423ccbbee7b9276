#pragma once
// A small particle effect: Play() throws out `count` square particles from the pivot in random
// directions; they fall under gravity and fade out over their lifetime, in game time. Drawn as
// one mesh of quads (textured with `texture` when set), rebuilt each frame while particles live.

#include <vector>

#include "engine/ui/graphic.h"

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

  void Play();
  void Stop();
  bool isPlaying() const { return !particles_.empty(); }
  std::size_t aliveCount() const { return particles_.size(); }

  TextureHandle mainTexture() const override { return texture; }
  void Update() override;

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
  };
  std::vector<Particle> particles_;
};

}  // namespace quorrel
