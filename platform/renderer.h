#pragma once
// What the UI toolkit hands to a drawing backend, and what it needs from one.
//
// Coordinates. Everything the toolkit gives a Renderer is in reference-screen units: a portrait
// screen of kReferenceWidth × kReferenceHeight (720 × 1280; a wide window gets a wider one, 1280
// high: Engine::screenSize) with its origin at the LOWER-LEFT
// corner, x to the right and y UPWARD (the same frame as Rect and the UI layout). A backend
// scales this to its window and flips y itself. Pointer positions given to the EventSystem use
// the same frame.
//
// Meshes. A graphic builds its mesh in its own local frame into a VertexHelper; the draw pass
// transforms a copy into reference-screen coordinates and calls Renderer::DrawMesh with it.
// Triangles may come in either winding; backends must not cull.
//
// Colours. Vertex colours are 8-bit and not premultiplied. The final alpha of a vertex is its
// colour's alpha times the `alpha` argument of DrawMesh (the product of the opacity groups
// above the graphic).
//
// Textures. A TextureHandle is an opaque id with the texture's size in texels; id 0 means "no
// texture": the backend then draws with plain vertex colours (as if sampling a white texel).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace quorrel {

inline constexpr float kReferenceWidth = 720;
inline constexpr float kReferenceHeight = 1280;

struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

struct UIVertex {
  Vector3 position;
  Color32 color;
  // Texture coordinate; z and w are unused by the drawing and kept 0.
  Vector4 uv0;
  constexpr bool operator==(const UIVertex&) const = default;
};

struct Mesh {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;  // triples of vertex indexes
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool operator==(const Mesh&) const = default;
};

// The mesh builder graphics fill.
class VertexHelper {
 public:
  void Clear() { mesh_.Clear(); }
  void AddVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
  void AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    mesh_.vertices.push_back({position, color, uv0});
  }
  void AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
    mesh_.indices.push_back(i0);
    mesh_.indices.push_back(i1);
    mesh_.indices.push_back(i2);
  }
  int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
  int currentIndexCount() const { return static_cast<int>(mesh_.indices.size()); }
  int triangleCount() const { return currentIndexCount() / 3; }
  const UIVertex& GetVert(int index) const {
    return mesh_.vertices[static_cast<std::size_t>(index)];
  }
  void SetVert(int index, const UIVertex& v) {
    mesh_.vertices[static_cast<std::size_t>(index)] = v;
  }
  std::uint32_t GetIndex(int index) const { return mesh_.indices[static_cast<std::size_t>(index)]; }
  const Mesh& mesh() const { return mesh_; }
  Mesh& mesh() { return mesh_; }

 private:
  Mesh mesh_;
};

struct TextureHandle {
  std::uint64_t id = 0;
  int width = 0;   // texels
  int height = 0;  // texels
  explicit operator bool() const { return id != 0; }
  constexpr bool operator==(const TextureHandle&) const = default;
};

// Where textures come from. Handles stay valid until released or the source is destroyed.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  // A picture file (PNG) by path, relative to the content folder or absolute. Loading the same
  // path twice gives the same handle. An empty handle (and a log line) when it cannot be read.
  virtual TextureHandle LoadTexture(const std::string& path) = 0;
  // A texture from 8-bit RGBA pixels, rows from the top, `width * height * 4` bytes
  // (downloaded pictures, generated thumbnails).
  virtual TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void ReleaseTexture(TextureHandle texture) = 0;
};

// The faces text is drawn in: one family in two weights, and the icon font (whose glyphs sit at
// private-use code points, see engine/ui/icons.h).
enum class FontFace { Regular, SemiBold, Icons };

// Text: one line of text at a size in reference units (the height of the line box). The
// rendered texture is white on transparent; the text's colour comes from the vertex colours,
// so a colour or fade change never renders again.
class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // Size of the line box of `text` in reference units (width of the advance, height of the line).
  virtual Vector2 MeasureText(std::string_view text, float fontSize,
                              FontFace face = FontFace::Regular) = 0;
  // A texture for the line; the backend may render at a higher density than reference units, so
  // draw it over a quad of MeasureText's size, not of the texel size. The caller releases it
  // with TextureSource::ReleaseTexture when the text changes or goes away.
  virtual TextureHandle RenderText(std::string_view text, float fontSize,
                                   FontFace face = FontFace::Regular) = 0;
};

class Renderer : public TextureSource, public FontProvider {
 public:
  // Starts a frame and clears the screen to `clearColor`.
  virtual void BeginFrame(Color clearColor) = 0;
  // Draws triangles already in reference-screen coordinates. `clip`, when not null, is a
  // reference-screen rectangle outside of which nothing is drawn. `alpha` multiplies every
  // vertex's alpha.
  virtual void DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) = 0;
  // Redraws a part of the frame presented last, keeping its pixels everywhere else: until the next
  // BeginRegion, BeginFrame or EndFrame, everything drawn lands only within the pixels that cover
  // `region` (reference units), which are first filled with `clearColor`. Gives the rectangle
  // those pixels cover, in reference units: the caller draws every mesh that reaches into it.
  // Nothing when the backend does not keep its last frame (the caller then draws it whole).
  virtual std::optional<Rect> BeginRegion(Color /*clearColor*/, const Rect& /*region*/) {
    return std::nullopt;
  }
  // Presents the frame.
  virtual void EndFrame() = 0;
};

// A renderer that draws nothing and records what it was given: for tests, benchmarks and
// tools. Textures have ids from 1 upward; text is measured as fontSize * 0.5 per character (an
// icon as fontSize) by fontSize high.
class RecordingRenderer : public Renderer {
 public:
  struct DrawCall {
    Mesh mesh;
    TextureHandle texture;
    bool clipped = false;
    Rect clip;
    float alpha = 1;
    bool operator==(const DrawCall&) const = default;
  };

  // Sizes given to paths before they are loaded (the default is 256 × 256).
  void SetTextureSize(const std::string& path, int width, int height);

  TextureHandle LoadTexture(const std::string& path) override;
  TextureHandle CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void ReleaseTexture(TextureHandle texture) override;
  Vector2 MeasureText(std::string_view text, float fontSize,
                      FontFace face = FontFace::Regular) override;
  TextureHandle RenderText(std::string_view text, float fontSize,
                           FontFace face = FontFace::Regular) override;

  void BeginFrame(Color clearColor) override;
  void DrawMesh(const Mesh& mesh, TextureHandle texture, const Rect* clip, float alpha) override;
  std::optional<Rect> BeginRegion(Color clearColor, const Rect& region) override;
  void EndFrame() override;

  // Keep only counts, not copies of the meshes (benchmarks).
  bool recordMeshes = true;
  // Offer redraws of regions, as a backend that keeps its last frame does.
  bool keepsFrames = false;
  // The regions the last frame redrew (empty when it was drawn whole), and for each the index of
  // its first draw call.
  const std::vector<Rect>& regions() const { return regions_; }
  const std::vector<std::size_t>& regionStarts() const { return regionStarts_; }

  const std::vector<DrawCall>& drawCalls() const { return drawCalls_; }  // of the last frame
  int frameCount() const { return frames_; }
  int drawCallCount() const { return drawCallCount_; }      // of the last frame
  std::size_t vertexCount() const { return vertexCount_; }  // of the last frame
  int renderTextCount() const { return renderTextCount_; }
  int liveTextureCount() const { return static_cast<int>(live_.size()); }
  // The text each live text texture was rendered from, and its face.
  std::string TextOf(TextureHandle texture) const;
  FontFace FaceOf(TextureHandle texture) const;

 private:
  struct Known {
    std::string path;
    TextureHandle handle;
  };
  struct Live {
    std::uint64_t id;
    std::string text;
    FontFace face = FontFace::Regular;
  };
  TextureHandle Make(int width, int height, std::string text, FontFace face = FontFace::Regular);

  std::vector<Known> sizes_;
  std::vector<Known> loaded_;
  std::vector<Live> live_;
  std::vector<DrawCall> drawCalls_;
  std::vector<Rect> regions_;
  std::vector<std::size_t> regionStarts_;
  bool framePresented_ = true;  // the next draw starts a frame
  std::uint64_t nextId_ = 1;
  int frames_ = 0;
  int drawCallCount_ = 0;
  std::size_t vertexCount_ = 0;
  int renderTextCount_ = 0;
};

}  // namespace quorrel
