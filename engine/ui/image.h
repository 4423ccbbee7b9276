#pragma once
// An image: a texture (or plain colour) over the rectangle, optionally only a sprite rectangle of
// the texture, optionally filled to a fraction (progress bars and rings).

#include "engine/ui/graphic.h"

namespace quorrel {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right,
  // 2 top, 3 left (where the filled arc starts).
  using FillOrigin = int;

  TextureHandle texture() const { return texture_; }
  void SetTexture(TextureHandle texture);
  // The part of the texture shown, in texture coordinates (0, 0, 1, 1: all of it).
  const Rect& uvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv);
  Type type() const { return type_; }
  void SetType(Type type);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise);
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  // Keeps the texture's proportions inside the rectangle, centred.
  bool preserveAspect = false;

  // Sizes the rectangle to the shown part of the texture in texels.
  void SetNativeSize();

  TextureHandle mainTexture() const override { return texture_; }

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Rect DrawRect() const;
  void AddRadial(VertexHelper& vh, const Rect& r, Color32 c) const;

  TextureHandle texture_;
  Rect uvRect_{0, 0, 1, 1};
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
};

}  // namespace quorrel
