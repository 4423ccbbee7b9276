#pragma once
// An animator with boolean parameters: each bound parameter moves a progress value from 0 to 1
// while it is true and back to 0 while it is false, over its duration in game time, and hands
// the progress to its apply function (the scene fade binds "isFade" to an opacity group's alpha).

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace quorrel {

class Animator : public Behaviour {
 public:
  // `apply` is called with the progress (0..1) whenever it changes, and once at binding.
  void BindBool(const std::string& name, float duration, std::function<void(float progress)> apply);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  float Progress(const std::string& name) const;
  // Jumps to the end state of every parameter.
  void Finish();

  void Update() override;

 private:
  struct Parameter {
    std::string name;
    bool value = false;
    float progress = 0;
    float duration = 0;
    std::function<void(float)> apply;
  };
  Parameter* Find(const std::string& name);
  const Parameter* Find(const std::string& name) const;
  void Step(Parameter& p, float deltaTime);
  std::vector<Parameter> parameters_;
};

}  // namespace quorrel
