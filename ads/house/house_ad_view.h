#pragma once
// What a house ad looks like on the screen, and its clock. Each view is a root object of the
// scene with its own canvas, kept above the game's UI:
//   "house_interstitial"  full screen: the creative on a card; "ad_close_button" after a delay
//   "house_rewarded"      full screen: a countdown, then "Reward earned" and "ad_close_button"
//   "house_banner"        a strip at the bottom of the screen
// The views count real time (the game's clock is frozen behind a full-screen ad).

#include <functional>
#include <string>

#include "ads/house/house_ad_settings.h"
#include "engine/component.h"

namespace quorrel {

class CanvasGroup;
class GameObject;
class Scene;
class Text;

enum class HouseAdKind { Interstitial, Rewarded, Banner };

class HouseAdView : public Behaviour {
 public:
  struct Callbacks {
    std::function<void()> clicked;   // the creative or its button was pressed
    std::function<void()> rewarded;  // the rewarded countdown ran out
    std::function<void()> closed;    // the close button was pressed
    std::function<void()> gone;      // the view was destroyed (by its close or by the scene)
  };

  // Builds the view as a new root of `scene`.
  static HouseAdView& Create(Scene& scene, HouseAdKind kind, const HouseCreative& creative,
                             float closeAfterSeconds, Callbacks callbacks);

  HouseAdKind kind() const { return kind_; }
  const std::string& creativeId() const { return creativeId_; }
  // Real seconds until the close button shows (0 once it shows).
  float secondsLeft() const;
  bool closeShown() const;

  // Forgets the callbacks (their owner is going away).
  void Detach() { callbacks_ = {}; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Build(const HouseCreative& creative);
  void BuildFullScreen(GameObject& root, const HouseCreative& creative);
  void BuildBanner(GameObject& root, const HouseCreative& creative);
  void Close();
  void Refresh();

  HouseAdKind kind_ = HouseAdKind::Interstitial;
  std::string creativeId_;
  Callbacks callbacks_;
  double shownAt_ = 0;
  float closeAfter_ = 0;
  bool rewardedSent_ = false;
  bool closing_ = false;
  CanvasGroup* group_ = nullptr;
  GameObject* closeButton_ = nullptr;
  GameObject* countdown_ = nullptr;
  Text* countdownText_ = nullptr;
};

}  // namespace quorrel
