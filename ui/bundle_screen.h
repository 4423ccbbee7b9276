#pragma once
// The bundle screen ("bundles"): one bundle at a time, its name between arrows to the previous
// and next bundle, and a scrolling list with one row per pack. Bundles change with a sideways
// slide of two list containers that take turns; rows come from one pool per bundle.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "framework/object_pool.h"
#include "ui/screen.h"

namespace quorrel {

struct BundleInfo;
class Button;
class Image;
class PackInfo;
class ScrollRect;
class Text;

class BundleScreen : public Screen {
 public:
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kHeaderFadeSeconds = 0.5f;

  Text* bundleText = nullptr;
  Button* leftBundleButton = nullptr;
  Button* rightBundleButton = nullptr;
  RectTransform* packListContainer = nullptr;
  ScrollRect* packListScrollRect = nullptr;
  Image* leftGroup = nullptr;
  Image* rightGroup = nullptr;
  Color disabledImg = Color::Clear();
  Color activeImg = Color::Clear();

  // The row templates by name (a bundle's packListItemTemplate), and the maker of a list
  // container (called for the first container and for its copy).
  std::map<std::string, ObjectTemplate> rowTemplates;
  ObjectTemplate containerTemplate;

  void Initialize() override;
  void Show(bool back, bool immediate) override;

  void OnLeftButtonClicked();
  void OnRightButtonClicked();
  void SetBundleIndex(int index);
  void UpdateUI(bool animate);
  void UpdateBundleHeader(BundleInfo& bundle, bool animate);
  void OnPackItemSelected(int index, const std::any& data);
  void OnPurchasePackPopupClosed(bool cancelled, const std::vector<std::any>& outData);

  // The bundle shown, and whether the lists are sliding from the last one shown.
  int currentBundleIndex() const { return currentBundleIndex_; }
  bool IsAnimatingContainers() const { return isAnimatingContainers_; }
  // The two list containers the bundles slide between: the one in view, and the copy made of
  // packListContainer (null before Initialize).
  RectTransform* ActivePackListContainer() const { return activePackListContainer_; }
  RectTransform* packListContainerClone() const { return packListContainerClone_; }

 private:
  RectTransform& OtherContainer() const;
  ObjectTemplate TemplateFor(const BundleInfo& bundle) const;
  void Slide(RectTransform& container, float from, float to, bool last);
  void Connect();
  bool connected_ = false;
  std::vector<std::unique_ptr<ObjectPool>> packListPools_;
  int previousBundleIndex_ = -1;
  int currentBundleIndex_ = 0;
  bool isAnimatingContainers_ = false;
  RectTransform* packListContainerClone_ = nullptr;
  RectTransform* activePackListContainer_ = nullptr;
};

}  // namespace quorrel
