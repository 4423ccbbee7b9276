/*
 * Flies coins from an object to a marker and lets the displayed currency total catch up as they
 * land. Play turns the amount into a number of coins and starts one AnimateCoin coroutine for
 * each, which bursts outwards, flies to the marker and reports to OnCoinArrived. The coroutines
 * share the landing counters and the list of live coins, which ResetUI uses to stop early. The
 * award must already be in the currency manager, because the code here changes only the displayed
 * text.
 */
#include "ui/coin_animation_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "framework/currency_manager.h"
#include "framework/sound_manager.h"
#include "platform/json.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {

// Both jitters are seconds added or taken away at random, so the coins do not move in step.
constexpr float kBurstJitter = 0.05f;
constexpr float kFlightJitter = 0.1f;
// Directions shorter than this count as zero, which avoids dividing by a vanishing length.
constexpr float kZeroDirection = 1e-5f;

void PlaySound(const char* id) {
  if (SoundManager::Exists()) SoundManager::Instance()->Play(id);
}

// Moves the coin to `to` (anchored position) over `seconds` with `style`; `done` turns true when
// the vertical movement ends. The flag is shared: the tween may outlive the routine that waits.
std::shared_ptr<bool> Move(RectTransform& coin, Vector2 to, float seconds,
                           UIAnimation::Style style) {
  auto done = std::make_shared<bool>(false);
  UIAnimation& x = UIAnimation::PositionX(coin, coin.anchoredPosition.x, to.x, seconds);
  UIAnimation& y = UIAnimation::PositionY(coin, coin.anchoredPosition.y, to.y, seconds);
  // The same coin is moved twice, so nothing is left to what a tween may already hold. The
  // horizontal one must end up without a callback, as only the vertical one reports.
  for (UIAnimation* tween : {&x, &y}) {
    tween->style = style;
    tween->loopType = UIAnimation::LoopType::None;
    tween->startDelay = 0;
    tween->OnAnimationFinished = nullptr;
  }
  y.OnAnimationFinished = [done](GameObject&) { *done = true; };
  x.Play();
  y.Play();
  return done;
}

}  // namespace

// A value of the wrong type or out of range is ignored and keeps its default, without affecting
// the others.
CoinFlightSettings ReadCoinFlightSettings(const JsonNode& section) {
  CoinFlightSettings settings;
  const JsonNode& perCoin = section["amount_per_coin"];
  if (perCoin.IsInteger() && perCoin.AsInt() >= 1) settings.amountPerCoin = perCoin.AsInt();
  // Also used for the forces, despite its name. Both bounds are inclusive: a duration of 5 is
  // taken, 6 is not.
  auto seconds = [&](const char* key, float& value, float max) {
    const JsonNode& node = section[key];
    if (node.IsNumber() && node.AsFloat() >= 0 && node.AsFloat() <= max) value = node.AsFloat();
  };
  seconds("animation_duration", settings.animationDuration, 5);
  seconds("explode_animation_duration", settings.explodeAnimationDuration, 5);
  seconds("min_explode_force", settings.minExpodeForce, 2000);
  seconds("max_explode_force", settings.maxExpodeForce, 2000);
  // The two forces are read separately and may cross: a minimum of 600 with a maximum of 400 gives
  // 600 for both.
  if (settings.maxExpodeForce < settings.minExpodeForce)
    settings.maxExpodeForce = settings.minExpodeForce;
  return settings;
}

// Converts the object's centre into the container's space, so coinAnimationContainer must be set.
// The size is scaled by the ratio of the two scales: a width of 100 at scale 2 becomes 400 in a
// container at scale 0.5.
Vector2 CoinAnimationController::ToContainer(const RectTransform& object, Vector2* size) const {
  const Rect own = object.rect();
  const Vector2 screen = object.TransformPoint(own.center());
  const Vector2 local = coinAnimationContainer->InverseTransformPoint(screen);
  const Vector2 objectScale = object.lossyScale();
  const Vector2 containerScale = coinAnimationContainer->lossyScale();
  if (size != nullptr) {
    *size = {own.width * objectScale.x / std::max(containerScale.x, 1e-6f),
             own.height * objectScale.y / std::max(containerScale.y, 1e-6f)};
  }
  // Coins are anchored at the container's centre.
  return local - coinAnimationContainer->rect().center();
}

void CoinAnimationController::Play(GameObject& coinObject, int amount, CoinsArrived callback) {
  amountPerCoin = std::max(amountPerCoin, 1);
  onCoinFinishedAnimating_ = std::move(callback);
  amountOfCoinsGiven_ = amount;
  PlaySound("coins_rewarded");
  const bool canFly =
      coinAnimationContainer != nullptr && animateToMarker != nullptr && coinTemplate;
  // Rounds up, so a remainder gets its own coin: 25 at 10 per coin gives (25 + 9) / 10 = 3. Zero
  // or negative amounts give no coins.
  numCoins_ = canFly ? std::max(0, (amount + amountPerCoin - 1) / amountPerCoin) : 0;
  numCoinsFinished_ = 0;
  if (numCoins_ == 0) {
    // Nothing flies: the counter shows the real amount at once, and a caller waiting for the
    // last landing (the popup takes input again then) is told now rather than never.
    if (CurrencyManager::Exists()) CurrencyManager::Instance()->UpdateCurrencyText(currencyId, -1);
    if (onCoinFinishedAnimating_) onCoinFinishedAnimating_(0, 0);
    return;
  }
  Vector2 size;
  const Vector2 from = ToContainer(coinObject.rectTransform(), &size);
  // The ids are kept so that ResetUI can stop coins that are still moving.
  for (int i = 0; i < numCoins_; ++i) routines_.push_back(StartCoroutine(AnimateCoin(from, size)));
}

// Takes its vectors by value, because the coroutine outlives the locals in Play.
Routine CoinAnimationController::AnimateCoin(Vector2 fromPosition, Vector2 fromSize) {
  GameObject& coin = scene().Instantiate(coinTemplate, &coinAnimationContainer->gameObject());
  RectTransform& rect = coin.rectTransform();
  // Centred anchors and pivot match the centre-based positions that ToContainer returns.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = fromPosition;
  rect.sizeDelta = fromSize;
  coin.SetActive(true);
  // Listed before the first wait, so ResetUI can find the coin at whatever point it is
  // interrupted.
  animatingCoins_.push_back(&coin);

  // The burst: a random direction and distance, easing out.
  Random& random = Engine::Get().random();
  Vector2 direction{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
  const float length = direction.Magnitude();
  direction = length > kZeroDirection ? direction / length : Vector2{0, 0};
  const float distance = random.Range(minExpodeForce, std::max(minExpodeForce, maxExpodeForce));
  // Short durations can go below zero with jitter, as 0.02 - 0.05 does, and are then raised to 0.
  const float burst =
      std::max(0.0f, explodeAnimationDuration + random.Range(-kBurstJitter, kBurstJitter));
  std::shared_ptr<bool> burstDone =
      Move(rect, fromPosition + direction * distance, burst, UIAnimation::Style::EaseOut);
  WaitUntil burstEnded{[burstDone] { return *burstDone; }};
  co_await burstEnded;

  // The flight to the marker, easing in, taking on the marker's size.
  Vector2 toSize;
  // Measured after the burst, so the flight aims at where the marker is by then.
  const Vector2 to = ToContainer(*animateToMarker, &toSize);
  const float flight =
      std::max(0.0f, animationDuration + random.Range(-kFlightJitter, kFlightJitter));
  std::shared_ptr<bool> landed = Move(rect, to, flight, UIAnimation::Style::EaseIn);
  for (UIAnimation* size : {&UIAnimation::Width(rect, toSize.x, flight),
                            &UIAnimation::Height(rect, toSize.y, flight)}) {
    size->style = UIAnimation::Style::EaseIn;
    size->OnAnimationFinished = nullptr;
    size->Play();
  }
  WaitUntil arrived{[landed] { return *landed; }};
  co_await arrived;

  // Taken off the list before it is destroyed, so ResetUI does not treat a landed coin as
  // interrupted.
  std::erase(animatingCoins_, &coin);
  scene().Destroy(coin);
  OnCoinArrived();
}

void CoinAnimationController::OnCoinArrived() {
  ++numCoinsFinished_;
  PlaySound("coin");
  if (onCoinFinishedAnimating_) {
    // Calls a copy, since the callback may replace the member while it runs, for example by
    // calling Play.
    const CoinsArrived told = onCoinFinishedAnimating_;
    told(numCoinsFinished_, numCoins_);
  }
  if (!CurrencyManager::Exists()) return;
  CurrencyManager& currencies = *CurrencyManager::Instance();
  if (numCoinsFinished_ >= numCoins_) {
    currencies.UpdateCurrencyText(currencyId, -1);
    return;
  }
  const int stillFlying = numCoins_ - numCoinsFinished_;
  // With a real total of 125, 25 given and 3 coins, each stands for 8. The text shows 125 - 16 =
  // 109, then 117, and the last landing shows the real 125, so the rounding remainder is never
  // lost.
  const int perCoin = amountOfCoinsGiven_ / numCoins_;
  currencies.UpdateCurrencyText(currencyId,
                                currencies.GetAmount(currencyId) - perCoin * stillFlying);
}

void CoinAnimationController::ResetUI() {
  // Routines stop before their coins are destroyed, so none resumes on a coin that is gone.
  for (RoutineId id : routines_) StopCoroutine(id);
  routines_.clear();
  // Read before the list is cleared. Coins cut off in flight leave the text behind the real total,
  // which is then restored below.
  const bool interrupted = !animatingCoins_.empty();
  for (GameObject* coin : animatingCoins_) {
    if (!coin->isDestroyed()) scene().Destroy(*coin);
  }
  animatingCoins_.clear();
  if (interrupted && CurrencyManager::Exists()) {
    CurrencyManager::Instance()->UpdateCurrencyText(currencyId, -1);
  }
}

}  // namespace quorrel
