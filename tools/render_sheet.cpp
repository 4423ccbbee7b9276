#include "tools/render_sheet.h"

#include <memory>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/renderer.h"
#include "platform/video.h"
#include "tools/render_palette.h"

namespace quorrel::tools {

Result<void> RenderSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout,
                         const std::string& path) {
  VideoConfig config;
  config.title = "quorrel-levels render";
  config.offscreen = true;
  config.vsync = false;
  // One reference unit per pixel: the scene is laid out in the sheet's own pixels.
  config.width = layout.width;
  config.height = layout.height;
  config.referenceWidth = static_cast<float>(layout.width);
  config.referenceHeight = static_cast<float>(layout.height);
  Result<std::unique_ptr<Video>> made = MakeSdlVideo(config);
  if (!made) return Error{made.error()};
  const std::unique_ptr<Video> video = std::move(made).value();

  Result<void> written;
  {
    // The engine and the scene go before the video: their textures belong to its renderer.
    Engine engine;
    UISystem ui(engine, &video->renderer());
    engine.RegisterScene("render", [&](Scene& scene) { BuildSheetScene(scene, entries, layout); });
    if (!engine.LoadScene("render")) return Error{"cannot build the picture's scene"};
    engine.Frame(0);  // lays out and builds every mesh
    Renderer& renderer = video->renderer();
    renderer.BeginFrame(kSheetBackground);
    ui.Draw(*engine.activeScene(), renderer);
    written = video->SaveScreenshot(path);
    renderer.EndFrame();
    engine.UnloadScene();
  }
  return written;
}

}  // namespace quorrel::tools
