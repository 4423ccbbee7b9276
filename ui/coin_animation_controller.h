#pragma once
// The coin flight: a burst of coin copies from a coin object, each flying on to the coin
// counter, the counter climbing as they land. One flying coin stands for amountPerCoin coins.
//
// The coins are given before the flight starts without writing the coin text; each landing
// writes it: the real amount less the share of the coins still flying, and the real amount at
// the last landing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/scene.h"

namespace quorrel {

class GameObject;
class JsonNode;
class RectTransform;

// The coin flight's look, from the optional "coin_flight" section of game.json.
struct CoinFlightSettings {
  int amountPerCoin = 25;
  float animationDuration = 0.7f;
  float explodeAnimationDuration = 0.45f;
  float minExpodeForce = 60;
  float maxExpodeForce = 170;
};
// Members "amount_per_coin", "animation_duration", "explode_animation_duration",
// "min_explode_force", "max_explode_force"; absent or unusable ones keep the defaults.
CoinFlightSettings ReadCoinFlightSettings(const JsonNode& section);

class CoinAnimationController : public Behaviour {
 public:
  // Told at each landing with the number of coins landed and the number flying in all.
  using CoinsArrived = std::function<void(int arrived, int flying)>;

  RectTransform* animateToMarker = nullptr;         // where the coins land (the coin counter)
  RectTransform* coinAnimationContainer = nullptr;  // the layer the flying coins are drawn in
  ObjectTemplate coinTemplate;                      // the look of one flying coin
  std::string currencyId = "coins";                 // the currency whose text climbs
  int amountPerCoin = 25;                           // treated as at least 1
  float animationDuration = 0.7f;                   // the flight, seconds
  float explodeAnimationDuration = 0.45f;           // the burst, seconds
  float minExpodeForce = 60;                        // burst distance range, UI units
  float maxExpodeForce = 170;

  // Flies `amount` coins from `coinObject` to the marker; `callback` may be empty.
  void Play(GameObject& coinObject, int amount, CoinsArrived callback = {});
  // Stops the flight and deletes the flying copies. When coins were still in the air the coin
  // text is brought to the real amount, so an interrupted flight never leaves it behind.
  void ResetUI();

  // Coins in the current flight (0 before the first).
  int NumCoinsFlying() const { return numCoins_; }
  // The flying copies still in the air.
  const std::vector<GameObject*>& animatingCoins() const { return animatingCoins_; }

 private:
  Routine AnimateCoin(Vector2 fromPosition, Vector2 fromSize);
  void OnCoinArrived();
  // A screen point and size in the container's anchored frame.
  Vector2 ToContainer(const RectTransform& object, Vector2* size) const;

  int numCoins_ = 0;
  std::vector<RoutineId> routines_;
  std::vector<GameObject*> animatingCoins_;
  CoinsArrived onCoinFinishedAnimating_;
  int numCoinsFinished_ = 0;
  int amountOfCoinsGiven_ = 0;
};

}  // namespace quorrel
