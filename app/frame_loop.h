#pragma once
// The game's frame loop over the SDL front end: input (the window's and a script's) into the
// engine and the UI, one engine frame, the draw pass, screenshots and dumps, and the way out: the
// window closed, a quit signal, the script's end or the game's own quit. Losing the focus pauses
// the engine (its components save) until the window is active again.

#include <chrono>
#include <string>

#include "app/command_line.h"
#include "app/script.h"

namespace quorrel {

class Engine;
class UISystem;
class Video;
struct VideoEvent;

// Writes "quorrel: TEXT" to the error output, where every message to the player's shell goes.
void ReportFailure(const std::string& text);

// Gives the engine the reference screen the window now shows (wide or portrait) and the UI its
// scale; what lays itself out by the shape hears of a change. True when the shape changed.
bool FitScreenToWindow(const Video& video, Engine& engine, UISystem& ui);

class FrameLoop {
 public:
  FrameLoop(const AppOptions& options, Video& video, Engine& engine, UISystem& ui,
            ScriptPlayer& script)
      : options_(options), video_(video), engine_(engine), ui_(ui), script_(script) {}

  // Runs until something asks to quit; false when a screenshot could not be written.
  bool Run();
  // Set when a script command could not be carried out (the run stops with status 2).
  bool scriptFailed() const { return scriptFailed_; }

 private:
  void HandleVideoEvent(const VideoEvent& event);
  void PlayInput(double now);
  void PlayAfterDraw(double now);  // screenshots and quit commands that are due
  // Presses and releases the pointer on the control the command names; false (and the run
  // stops) when nothing on screen matches.
  bool Click(const ScriptCommand& command);
  float NextDelta();
  // In a repeatable run: lets the background work under way finish before the frame runs.
  void SettleBackgroundWork();
  // Draws the frame when it differs from the one on screen (drawn_ says whether it did).
  void Draw();
  // In a window, after a frame: waits out the rest of a 60 Hz refresh (presenting may have waited
  // for it already), or, when nothing asked for a frame that soon, sleeps until an event or the
  // earliest request (Engine::WakeWithin), at most half a second; input waits in SDL's queue
  // meanwhile. Automation (a fixed step or offscreen) never waits.
  void WaitForNextFrame();
  // After an idle sleep: the time slept, as a frame of its own before the one that takes the
  // events, so what fell due runs on time and a tween that an event starts begins from zero.
  void CatchUp(double sleptAtMost);
  bool Screenshot(const std::string& path);
  bool Dump(const std::string& path);
  bool ShouldStopAfterFrame() const;

  const AppOptions& options_;
  Video& video_;
  Engine& engine_;
  UISystem& ui_;
  ScriptPlayer& script_;
  std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
  long frames_ = 0;
  bool drawn_ = false;  // this frame reached the renderer and is to be presented
  bool quit_ = false;
  bool windowPaused_ = false;
  bool screenshotsOk_ = true;
  bool scriptFailed_ = false;
  bool gaveUpSettling_ = false;
};

}  // namespace quorrel
