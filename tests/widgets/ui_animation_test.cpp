/*
 * Plays tweens on a single panel in a headless scene, steps a fixed number of frames and compares
 * the animated property with the value worked out by hand for that moment. A tween is a component
 * of the object it moves: a creator attaches or reuses it, Play starts it, and the scene's frames
 * advance it. Tweens that finish are marked destroyed first and leave the object at the end of the
 * frame, so several tests look at both states. The later tests cover operations on groups of
 * tweens by id, starting without a Play call, and the text swap built on a fade.
 */
#include "widgets/ui_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/log.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Four frames make one second, the duration of most tweens here, so Step(2, kDt) lands on the half
// and Step(1, kDt) on the first quarter.
constexpr float kDt = 0.25f;  // exact in binary, so elapsed times add up exactly

// The members are initialised in the order declared, and both references point into what `ui`
// owns, so `ui` has to stay first.
struct TweenScene {
  UIScene ui;
  GameObject& object = ui.Make("panel", nullptr, {0, 0}, {100, 100});
  RectTransform& rect = object.rectTransform();
};

TEST(UIAnimation, DurationZeroJumpsToTheEndOnTheFirstFrame) {
  TweenScene s;
  std::vector<std::string> finished;
  UIAnimation& a = UIAnimation::PositionX(s.rect, 10, 50, 0);
  // Told after the removal mark (the tween's memory goes at the end of the frame).
  a.OnAnimationFinished = [&](GameObject& o) {
    finished.push_back(o.name() + (a.isDestroyed ? " removed" : ""));
  };
  a.Play();
  // Play alone does not write the start value: the position is still 0, not 10. Compare
  // startOnFirstFrame in DelayWithFirstFrameStart.
  EXPECT_EQ(s.rect.anchoredPosition.x, 0) << "nothing moves before a frame";
  s.ui.Step(1, kDt);
  EXPECT_EQ(s.rect.anchoredPosition.x, 50);
  EXPECT_EQ(finished, std::vector<std::string>{"panel removed"}) << "creators set destroyOnFinish";
  EXPECT_EQ(s.object.GetComponent<UIAnimation>(), nullptr) << "removed from the object";
}

TEST(UIAnimation, EasingAtHalfTime) {
  struct Case {
    UIAnimation::Style style;
    float expected;
  };
  // With p = 0.5 the cubic ease-in gives 0.5³ = 0.125, ease-out mirrors it as 1 − 0.5³ = 0.875,
  // and the custom curve gives 0.5² = 0.25.
  const Case cases[] = {{UIAnimation::Style::Linear, 0.5f},
                        {UIAnimation::Style::EaseIn, 0.125f},
                        {UIAnimation::Style::EaseOut, 0.875f},
                        {UIAnimation::Style::Custom, 0.25f}};
  for (const Case& c : cases) {
    TweenScene s;
    UIAnimation& a = UIAnimation::ScaleY(s.rect, 0, 1, 1);
    a.style = c.style;
    // Set for every case, though only Custom may use it: Linear would otherwise give 0.25 instead
    // of 0.5.
    a.animationCurve = [](float p) { return p * p; };
    a.Play();
    s.ui.Step(2, kDt);
    EXPECT_FLOAT_EQ(s.rect.localScale.y, c.expected) << static_cast<int>(c.style);
    EXPECT_EQ(s.rect.localScale.x, 1) << "the other component keeps its value";
  }
}

TEST(UIAnimation, EveryTypeWritesItsProperty) {
  TweenScene s;
  // The colour and draw alpha tweens act on the Image and the alpha tween on the CanvasGroup, so
  // both are added before a tween is played.
  s.object.AddComponent<Image>();
  s.object.AddComponent<CanvasGroup>();
  using T = UIAnimation::Type;
  for (T type : {T::PositionX, T::PositionY, T::ScaleX, T::ScaleY, T::RotationZ, T::Width,
                 T::Height, T::Alpha}) {
    UIAnimation::CreateAnimation(type, s.object, false, 2, 4, 1).Play();
  }
  UIAnimation::CreateColorAnimation(s.object, false, {0, 0, 0, 0}, {1, 0.5f, 0, 1}, 1).Play();
  UIAnimation::CreateAnimation(T::DrawAlpha, s.object, false, 0.2f, 0.6f, 1).Play();
  s.ui.Step(2, kDt);
  EXPECT_EQ(s.rect.anchoredPosition, Vector2(3, 3));
  EXPECT_EQ(s.rect.localScale, Vector2(3, 3));
  EXPECT_EQ(s.rect.localRotation, 3);
  EXPECT_EQ(s.rect.sizeDelta, Vector2(3, 3));
  EXPECT_EQ(s.object.GetComponent<CanvasGroup>()->alpha, 3);
  EXPECT_EQ(s.object.GetComponent<Image>()->color(), (Color{0.5f, 0.25f, 0, 0.5f}));
  // Draw alpha is held apart from the colour's own alpha: halfway from 0.2 to 0.6 is 0.4, while
  // the colour's alpha stands at 0.5.
  EXPECT_FLOAT_EQ(s.object.GetComponent<Image>()->drawAlpha(), 0.4f);
  // Eight from the loop, one colour and one draw alpha tween. They are counted at half time,
  // before finishing could remove them.
  EXPECT_EQ(s.object.GetComponents<UIAnimation>().size(), 10u) << "one tween per type";
}

TEST(UIAnimation, CurrentValueStartAndReuseOfTheSameTween) {
  TweenScene s;
  CanvasGroup& group = s.object.AddComponent<CanvasGroup>();
  group.alpha = 0.2f;
  UIAnimation& first = UIAnimation::Alpha(group, 1, 2);
  UIAnimation& second = UIAnimation::Alpha(group, 0.6f, 1);
  // An object has one tween per type, so the second request returns the first tween with the new
  // target and duration written over the old.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.toValue, 0.6f);
  EXPECT_EQ(second.duration, 1);
  second.Play();
  EXPECT_FLOAT_EQ(second.fromValue, 0.2f) << "read when Play is called";
  s.ui.Step(2, kDt);
  // Halfway from the 0.2 read at Play to the target 0.6.
  EXPECT_FLOAT_EQ(group.alpha, 0.4f);
  s.ui.Step(2, kDt);
  EXPECT_FLOAT_EQ(group.alpha, 0.6f);
  // Finished and removed: the next request makes a new tween with the defaults.
  EXPECT_EQ(s.object.GetComponent<UIAnimation>(), nullptr);
  UIAnimation& third = UIAnimation::Alpha(group, 0, 1);
  EXPECT_FALSE(third.isDestroyed);
  // The third tween has not been played, so it holds the default start and nothing of the 0.2 its
  // predecessor read.
  EXPECT_EQ(third.fromValue, 0);
}

TEST(UIAnimation, ReverseLoopGoesBackAndForth) {
  TweenScene s;
  UIAnimation& a = UIAnimation::PositionY(s.rect, 0.5f, 1, 1);
  a.loopType = UIAnimation::LoopType::Reverse;
  int finishes = 0;
  a.OnAnimationFinished = [&](GameObject&) { ++finishes; };
  a.Play();
  // Each entry is one leg of four frames: up to 1, back to 0.5, up again.
  const float expected[] = {1, 0.5f, 1};
  for (float e : expected) {
    s.ui.Step(4, kDt);
    EXPECT_FLOAT_EQ(s.rect.anchoredPosition.y, e);
  }
  s.ui.Step(1, kDt);
  // A quarter into the next way down: 1 − 0.25 × 0.5 = 0.875.
  EXPECT_FLOAT_EQ(s.rect.anchoredPosition.y, 0.875f);
  EXPECT_EQ(finishes, 0) << "a loop never ends";
  EXPECT_FALSE(a.isDestroyed);
}

TEST(UIAnimation, RepeatStartsOverFromTheSameStart) {
  TweenScene s;
  UIAnimation& a = UIAnimation::Width(s.rect, 0, 100, 1);
  a.loopType = UIAnimation::LoopType::Repeat;
  a.Play();
  s.ui.Step(4, kDt);
  EXPECT_EQ(s.rect.sizeDelta.x, 100);
  s.ui.Step(1, kDt);
  // The end value is shown for one frame, then the new round counts from 0, so the fifth frame
  // stands at 25.
  EXPECT_EQ(s.rect.sizeDelta.x, 25);
}

TEST(UIAnimation, DelayWithFirstFrameStart) {
  TweenScene s;
  UIAnimation& a = UIAnimation::RotationZ(s.rect, 30, 90, 1);
  a.startDelay = 1;
  a.startOnFirstFrame = true;
  a.Play();
  EXPECT_EQ(s.rect.localRotation, 30) << "the start value shows at once";
  s.ui.Step(4, kDt);
  EXPECT_EQ(s.rect.localRotation, 30) << "still waiting after one second";
  EXPECT_TRUE(a.IsPlaying());
  s.ui.Step(2, kDt);
  // The movement is timed from the end of the delay: two frames are half of the way from 30 to 90.
  EXPECT_EQ(s.rect.localRotation, 60);
}

TEST(UIAnimation, StandsStillAtTimeScaleZeroAndStopCancelsADelayedStart) {
  TweenScene s;
  UIAnimation& a = UIAnimation::PositionX(s.rect, 0, 100, 1);
  a.Play();
  s.ui.Step(1, kDt);
  s.ui.engine().clock().SetTimeScale(0);
  s.ui.Step(20, kDt);
  // Twenty frames would be five seconds of real steps, but tweens advance by scaled time, so the
  // value stays at the 25 of the first frame.
  EXPECT_EQ(s.rect.anchoredPosition.x, 25);
  s.ui.engine().clock().SetTimeScale(1);
  s.ui.Step(1, kDt);
  EXPECT_EQ(s.rect.anchoredPosition.x, 50);
  a.Stop();
  s.ui.Step(4, kDt);
  EXPECT_EQ(s.rect.anchoredPosition.x, 50) << "stopped where it was";

  // Stop leaves the tween on the object, so it can be set up and played again.
  a.startDelay = 0.5f;
  a.Play();
  a.Stop();
  // Two seconds, longer than the 0.5 s delay and the 1 s movement together, so a start that
  // survived Stop would show in the position.
  s.ui.Step(8, kDt);
  EXPECT_FALSE(a.IsPlaying()) << "the delayed start does not outlive the stop";
  EXPECT_EQ(s.rect.anchoredPosition.x, 50);
}

TEST(UIAnimation, MissingComponentLogsOnceAndDoesNotRun) {
  TweenScene s;
  // The capture has to exist before the tween is played, or the error would not be recorded.
  ScopedLogCapture capture;
  UIAnimation& a = UIAnimation::CreateColorAnimation(s.object, true, {}, {0, 0, 0, 1}, 1);
  a.Play();
  EXPECT_FALSE(a.IsPlaying());
  // Comparing the whole list also proves that the message is logged exactly once.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error),
            std::vector<std::string>{
                "[UIAnimation] Cannot play Color animation on panel: it has no Graphic"});
}

TEST(UIAnimation, ByIdOperations) {
  TweenScene s;
  UIAnimation& x =
      UIAnimation::CreateAnimation(UIAnimation::Type::PositionX, s.object, false, 0, 8, 1);
  UIAnimation& y =
      UIAnimation::CreateAnimation(UIAnimation::Type::PositionY, s.object, false, 0, 8, 1);
  UIAnimation& w = UIAnimation::CreateAnimation(UIAnimation::Type::Width, s.object, false, 0, 8, 1);
  x.id = y.id = "slide";
  w.id = "grow";
  EXPECT_EQ(UIAnimation::GetAnimationsById(s.object, "slide"), (std::vector<UIAnimation*>{&x, &y}));
  EXPECT_EQ(UIAnimation::GetAnimation(s.object, UIAnimation::Type::Width), &w);
  UIAnimation::PlayAllById(s.object, "slide");
  EXPECT_TRUE(x.IsPlaying());
  EXPECT_TRUE(y.IsPlaying());
  EXPECT_FALSE(w.IsPlaying());
  UIAnimation::StopAllById(s.object, "slide");
  EXPECT_FALSE(x.IsPlaying());
  UIAnimation::DestroyAllAnimations(s.object);
  EXPECT_TRUE(x.isDestroyed && y.isDestroyed && w.isDestroyed);
  // A tween marked destroyed is not handed out again, even though it stays in memory until the
  // frame ends; reading isDestroyed above relies on that.
  EXPECT_NE(&UIAnimation::GetUIAnimation(s.object, UIAnimation::Type::PositionX), &x);
  s.ui.Step();
  // The frame clears away the three marked tweens and leaves the one just requested.
  EXPECT_EQ(s.object.GetComponents<UIAnimation>().size(), 1u);
}

TEST(UIAnimation, PlayOnStart) {
  TweenScene s;
  UIAnimation& a = UIAnimation::GetUIAnimation(s.object, UIAnimation::Type::ScaleX);
  a.fromValue = 1;
  a.toValue = 2;
  a.duration = 1;
  a.playOnStart = true;
  s.ui.Step(3, kDt);  // started in the first frame, then two frames of movement
  // Three frames are 0.75 s of a one-second tween, so the scale is 1 + 0.75 × 1 = 1.75: the frame
  // that starts the tween already moves it.
  EXPECT_FLOAT_EQ(s.rect.localScale.x, 1.75f);
}

TEST(UIAnimation, SwapTextFadesOutChangesAndFadesIn) {
  TweenScene s;
  Text& label = s.object.AddComponent<Text>();
  label.SetText("BUNDLES");
  label.SetColor({1, 0.5f, 0, 1});
  // The 0.5 s is the length of each fade, not of the whole swap: two frames out, two frames in.
  UIAnimation::SwapText(label, "LEVEL 3", 0.5f);
  s.ui.Step(1, kDt);
  EXPECT_EQ(label.text(), "BUNDLES");
  EXPECT_FLOAT_EQ(label.color().a, 0.5f);
  s.ui.Step(1, kDt);
  EXPECT_EQ(label.text(), "LEVEL 3") << "the text changes at the middle";
  EXPECT_FLOAT_EQ(label.color().a, 0);
  s.ui.Step(1, kDt);
  EXPECT_FLOAT_EQ(label.color().a, 0.5f);
  s.ui.Step(1, kDt);
  EXPECT_FLOAT_EQ(label.color().a, 1);
  EXPECT_EQ(label.color().g, 0.5f) << "the colour is kept";
  s.ui.Step(4, kDt);
  EXPECT_EQ(label.text(), "LEVEL 3");
  EXPECT_FLOAT_EQ(label.color().a, 1) << "the swap ends there";
}

TEST(UIAnimation, SwapTextOnALabelWhoseColourTweenLoopedStillSwaps) {
  TweenScene s;
  Text& label = s.object.AddComponent<Text>();
  label.SetText("BUNDLES");
  UIAnimation& pulse = UIAnimation::Color(label, {1, 1, 1, 0.5f}, {1, 1, 1, 1}, 1);
  pulse.loopType = UIAnimation::LoopType::Reverse;
  // The swap must not take over the pulse's settings: a delay of one frame carried along would
  // push the text change past the two frames stepped below.
  pulse.startDelay = 0.25f;
  pulse.Play();
  s.ui.Step(3, kDt);
  UIAnimation::SwapText(label, "LEVEL 3", 0.5f);
  s.ui.Step(2, kDt);
  EXPECT_EQ(label.text(), "LEVEL 3");
  s.ui.Step(2, kDt);
  EXPECT_FLOAT_EQ(label.color().a, 1);
  s.ui.Step(4, kDt);
  EXPECT_FLOAT_EQ(label.color().a, 1) << "no loop is left running";
}

}  // namespace
}  // namespace quorrel
