#include "app/frame_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/quit_signal.h"
#include "app/screen_dump.h"
#include "engine/engine.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/video.h"

namespace quorrel {

namespace {

constexpr Color kClearColor{0.08f, 0.09f, 0.12f, 1};
// A stall (a debugger, a slow disk) must not throw the game clock seconds ahead.
constexpr float kLongestFrame = 0.25f;
constexpr int kPausedWaitMilliseconds = 100;
// Frames come at most at the display's 60 Hz.
constexpr std::chrono::microseconds kRefresh{16667};
// The longest idle sleep: what polls in Update without asking for a frame (and a quit signal,
// which SDL's wait does not see) is noticed within it.
constexpr double kLongestIdleSeconds = 0.5;
constexpr int kMousePointer = -1;
// A fixed step waits for background work (the document store, downloads) before each frame, so a
// scripted run sees it arrive at the same game time on any machine; longer than the HTTP timeout.
constexpr std::chrono::milliseconds kSettleLimit{15000};
constexpr std::chrono::milliseconds kSettleStep{100};

}  // namespace

void ReportFailure(const std::string& text) {
  std::fprintf(stderr, "quorrel: %s\n", text.c_str());
}

bool FitScreenToWindow(const Video& video, Engine& engine, UISystem& ui) {
  const Letterbox box = video.letterbox();
  const Vector2 size{box.referenceWidth, box.referenceHeight};
  const bool changed = size != engine.screenSize();
  ui.SetPixelsPerUnit(box.scale);
  // A piece or button held across a change of layout would be let go somewhere else.
  if (changed) ui.events().CancelAll();
  engine.SetScreenSize(size);
  return changed;
}

void FrameLoop::HandleVideoEvent(const VideoEvent& event) {
  const Vector2 at{event.x, event.y};
  switch (event.type) {
    case VideoEventType::Quit:
      quit_ = true;
      break;
    case VideoEventType::Redraw:
      FitScreenToWindow(video_, engine_, ui_);
      ui_.RequestRedraw();
      break;
    case VideoEventType::PointerDown:
      ui_.events().PointerDown(event.pointerId, at);
      break;
    case VideoEventType::PointerMove:
      ui_.events().PointerMove(event.pointerId, at);
      break;
    case VideoEventType::Key:
      engine_.input().PressKey(KeyPress{event.key, event.ctrl, event.shift});
      break;
    case VideoEventType::PointerUp:
      ui_.events().PointerUp(event.pointerId, at);
      break;
    case VideoEventType::PointerLeave:
      ui_.events().PointerLeave();
      break;
    case VideoEventType::Scroll:
      ui_.events().Scroll(at, Vector2{0, event.scroll});
      break;
    case VideoEventType::BackKey:
      engine_.input().PressBackKey();
      break;
    case VideoEventType::Paused:
      // A piece or button held as the window went away is let go first, so the pause saves a
      // settled board and the pointer is free when the window comes back.
      ui_.events().CancelAll();
      windowPaused_ = true;
      engine_.Pause(true);
      break;
    case VideoEventType::Resumed:
      windowPaused_ = false;
      engine_.Pause(false);
      ui_.RequestRedraw();
      lastFrame_ = std::chrono::steady_clock::now();  // the pause is not frame time
      break;
  }
}

void FrameLoop::PlayInput(double now) {
  while (const ScriptCommand* command = script_.PeekDue(now)) {
    const Vector2 at{command->x, command->y};
    switch (command->action) {
      case ScriptAction::PointerDown:
        ui_.events().PointerDown(kMousePointer, at);
        break;
      case ScriptAction::PointerMove:
        ui_.events().PointerMove(kMousePointer, at);
        break;
      case ScriptAction::PointerUp:
        ui_.events().PointerUp(kMousePointer, at);
        break;
      case ScriptAction::Scroll:
        ui_.events().Scroll(at, Vector2{0, command->scroll});
        break;
      case ScriptAction::Key:
        if (command->argument == "escape") {
          engine_.input().PressBackKey();
        } else {
          engine_.input().PressKey(ScriptKey(command->argument));
        }
        break;
      case ScriptAction::Click:
        if (!Click(*command)) return;
        break;
      case ScriptAction::Screenshot:
      case ScriptAction::Dump:
      case ScriptAction::Quit:
        return;  // after this frame is drawn
    }
    script_.Pop();
  }
}

bool FrameLoop::Click(const ScriptCommand& command) {
  Scene* scene = engine_.activeScene();
  const std::optional<ClickTarget> target =
      scene != nullptr ? FindClickTarget(*scene, command.argument) : std::nullopt;
  if (!target) {
    ReportFailure(Format("{0}: line {1}: click: nothing on screen is named or labelled \"{2}\"",
                         options_.scriptPath, command.line, command.argument));
    scriptFailed_ = true;
    quit_ = true;
    return false;
  }
  ui_.events().PointerDown(kMousePointer, target->centre);
  ui_.events().PointerUp(kMousePointer, target->centre);
  return true;
}

void FrameLoop::PlayAfterDraw(double now) {
  while (const ScriptCommand* command = script_.PeekDue(now)) {
    if (command->action == ScriptAction::Screenshot) {
      screenshotsOk_ = Screenshot(command->argument) && screenshotsOk_;
    } else if (command->action == ScriptAction::Dump) {
      screenshotsOk_ = Dump(command->argument) && screenshotsOk_;
    } else if (command->action == ScriptAction::Quit) {
      quit_ = true;
    } else {
      return;  // input for the next frame
    }
    script_.Pop();
  }
}

float FrameLoop::NextDelta() {
  const auto now = std::chrono::steady_clock::now();
  const float measured = std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  if (options_.fixedDt) return *options_.fixedDt;
  return measured < 0 ? 0 : (measured > kLongestFrame ? kLongestFrame : measured);
}

void FrameLoop::SettleBackgroundWork() {
  // Work that outlasts the limit once is not waited for again: a stuck service must not make
  // every frame wait.
  if (!options_.fixedDt || gaveUpSettling_) return;
  // Waited for in short steps, so that a stop signal is not kept waiting.
  for (auto waited = std::chrono::milliseconds(0); waited < kSettleLimit; waited += kSettleStep) {
    if (engine_.mainThread().WaitUntilSettled(kSettleStep) || QuitSignalled()) return;
  }
  log::Warning("[App] Background work is still running after 15 s; the frames go on without it");
  gaveUpSettling_ = true;
}

void FrameLoop::Draw() {
  drawn_ = ui_.DrawIfChanged(kClearColor);
}

void FrameLoop::WaitForNextFrame() {
  if (options_.fixedDt || options_.offscreen) return;
  double wake = engine_.wakeWithin();
  if (const std::optional<double> next = script_.NextTime())
    wake = std::min(wake, *next - engine_.clock().realtimeSinceStartup());
  if (wake <= std::chrono::duration<double>(kRefresh).count()) {
    std::this_thread::sleep_until(lastFrame_ + kRefresh);
    return;
  }
  const double limit = std::min(wake, kLongestIdleSeconds);
  video_.WaitForEvent(static_cast<int>(std::ceil(limit * 1000)));
  CatchUp(limit);
}

void FrameLoop::CatchUp(double sleptAtMost) {
  const auto now = std::chrono::steady_clock::now();
  const double slept = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  engine_.Frame(static_cast<float>(std::clamp(slept, 0.0, sleptAtMost + kLongestFrame)));
  engine_.FlushPrefs();
}

bool FrameLoop::Screenshot(const std::string& path) {
  // The picture is read from what was drawn: a frame that drew nothing is drawn again first.
  if (!drawn_) {
    ui_.DrawAgain();
    drawn_ = true;
  }
  if (Result<void> saved = video_.SaveScreenshot(path); !saved) {
    ReportFailure("cannot write the screenshot " + path + ": " + saved.error());
    return false;
  }
  log::Info(Format("[App] Screenshot {0}", path));
  return true;
}

bool FrameLoop::Dump(const std::string& path) {
  Scene* scene = engine_.activeScene();
  const Result<void> written = scene == nullptr ? Result<void>(Error{"no scene"})
                                                : files::WriteText(path, DumpScreen(*scene));
  if (!written) ReportFailure("cannot write the dump " + path + ": " + written.error());
  return written.ok();
}

bool FrameLoop::ShouldStopAfterFrame() const {
  if (quit_ || engine_.quitRequested()) return true;
  if (options_.frames) return frames_ >= *options_.frames;
  // Offscreen nobody can close the window: stop once the script has nothing left to do.
  return options_.offscreen && script_.finished();
}

bool FrameLoop::Run() {
  // A display lost for good ends the process inside the backend: the game saves as it does when
  // the window goes away, once, with nothing drawn.
  video_.SetDisplayLostHandler([this] {
    ui_.events().CancelAll();
    engine_.Pause(true);
  });
  for (;;) {
    if (QuitSignalled()) break;
    for (const VideoEvent& event : video_.PollEvents()) HandleVideoEvent(event);
    if (quit_) break;
    if (windowPaused_) {
      video_.WaitForEvent(kPausedWaitMilliseconds);
      continue;
    }
    const double now = engine_.clock().realtimeSinceStartup();
    PlayInput(now);
    if (scriptFailed_) break;
    SettleBackgroundWork();
    engine_.Frame(NextDelta());
    ++frames_;
    // The hand over what the mouse can press or drag.
    video_.SetCursor(ui_.events().WantedCursor());
    Draw();
    PlayAfterDraw(now);
    const bool last = ShouldStopAfterFrame() || QuitSignalled();
    if (last && !options_.screenshotPath.empty()) {
      screenshotsOk_ = Screenshot(options_.screenshotPath) && screenshotsOk_;
    }
    if (drawn_) video_.renderer().EndFrame();
    // What the frame changed goes to the disk once it is on screen.
    engine_.FlushPrefs();
    if (last) break;
    WaitForNextFrame();
  }
  video_.SetDisplayLostHandler(nullptr);
  log::Info(Format("[App] Frames run: {0}, drawn: {1}", frames_, ui_.stats().framesDrawn));
  return screenshotsOk_;
}

}  // namespace quorrel
