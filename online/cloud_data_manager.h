#pragma once
// The game's gateway to its online services: the document store (remote configuration, the
// player's document and the leaderboard, the cross-promotion entries, analytics events), push
// messaging and crash reports. It lives in the game scene and is reached through `_instance()`.
//
// Start-up: the store's dependency check; when available, the crash-report switch, the push
// handlers, then two chains side by side: the remote configuration with its update check, and
// the player's document (made on first run) followed by the player's profile, the top five and
// the promotions (the home picture). Everything completes on the main thread; nothing waits. A
// store that cannot be reached is asked again later (kFirstStoreRetrySeconds, doubling), and the
// start-up goes on from there once it answers.
//
// The three parts live in three files: cloud_data_manager.cpp (start-up, configuration, analytics,
// push), user_profile.cpp (the player's document and the leaderboard), native_ads.cpp (the
// promotions and their pictures).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/event_manager.h"
#include "game/online_requests.h"
#include "online/cloud_data_validation.h"
#include "platform/document_store.h"
#include "platform/renderer.h"
#include "store_schema/game_schema.h"

namespace quorrel {

class Button;
class CrashReporter;
class GameObject;
class HttpClient;
class Image;
class PictureDecoder;
class PushMessaging;
class Text;

// What the manager talks to; each may be null (that service is then absent).
struct CloudServices {
  DocumentStore* store = nullptr;
  HttpClient* http = nullptr;
  PushMessaging* messaging = nullptr;
  CrashReporter* crashReports = nullptr;
  TextureSource* textures = nullptr;   // for promotion pictures (UISystem's when null)
  PictureDecoder* pictures = nullptr;  // decodes downloaded promotion pictures
};

struct UserProfileData {
  std::string userName = "Guest";
  std::int32_t totalStars = 0;
};

struct NativeAdData {
  std::string _game_name;
  std::string _img_url;
  std::string _app_url;
};

inline constexpr std::size_t kLeaderboardSize = 5;
// An unreachable store is asked again after this long, then twice as long each time up to the
// most (game seconds).
inline constexpr float kFirstStoreRetrySeconds = 10;
inline constexpr float kMaxStoreRetrySeconds = 320;
// Promotions read from the store (the first by id): each becomes a button in the level list.
inline constexpr std::size_t kMaxPromotionEntries = 10;

// A leaderboard name fit to show: control and direction characters removed
// (store_schema/user_name.h), at most kMaxUserNameCharacters characters (an ellipsis marks a
// cut), "Guest" when nothing is left. Invalid UTF-8 bytes are dropped.
std::string CleanLeaderboardName(std::string_view name);

class CloudDataManager : public Behaviour, public OnlineRequests {
 public:
  // The latest created in the active scene (none once it is destroyed).
  static CloudDataManager* _instance();

  explicit CloudDataManager(CloudServices services = {});

  // Scene settings.
  GameObject* updatePopup = nullptr;  // switched on when a newer build exists
  std::int32_t bundleCode = 1;        // this build's bundle code
  std::string appVersion;             // the app's version text (the engine's when empty)
  std::vector<Text*> nameFields;      // the leaderboard's rows, best first
  std::vector<Text*> starFields;
  Button* lB_Btn = nullptr;             // made interactable once the leaderboard arrived
  Image* homeNativeImg = nullptr;       // the home promotion picture; its object carries a button
  GameObject* homePromotion = nullptr;  // the picture's frame, shown once there is an entry
  ObjectTemplate adBtnRef;        // one promotion button; picture on its first child's first child
  GameObject* content = nullptr;  // receives the promotion buttons
  GameObject* levelContent = nullptr;  // the level list; its item count bounds the insertion

  // What the manager has learnt: the store's dependency check, the device's id that names the
  // player's document, the remote configuration, the player's document, the leaderboard
  // (user_names and gold_stars parallel, best first).
  DependencyStatus dependencyStatus() const { return dependencyStatus_; }
  const std::string& userID() const { return userID_; }
  const CloudDataValidation& remoteData() const { return remoteData_; }
  const std::string& _userName() const { return userName_; }
  std::int32_t _totalStars() const { return totalStars_; }
  const std::vector<std::string>& user_names() const { return user_names_; }
  const std::vector<std::int32_t>& gold_stars() const { return gold_stars_; }

  // The promotion entries and the buttons made of them in the level list (tests drive the
  // routine that inserts them over entries they choose).
  std::vector<NativeAdData> ad_data;
  std::vector<ObjectRef<GameObject>> adBtns;

  void Awake() override;
  void OnDestroy() override;

  // Remote configuration and the update check.
  void GetVersionCode();
  // Analytics: one document in kAnalyticsCollection ("name", "device_id", "time_ms" and the
  // parameters); no result is awaited.
  void LogAnalyticsEvent(const std::string& eventName,
                         const DocumentFields& parameters = {}) override;
  // Push handlers.
  void TokenRecieved(const std::string& token);
  void MessageRecieved(const std::string& message);

  // The player's document and the leaderboard.
  void PushUserProfileDataOnce();
  void GetUserProfileData();
  void GetScoreboardData();
  void UpdateData(const std::string& key, const std::string& value);
  void UpdateData(const std::string& key, std::int32_t value);
  // Writes the leaderboard lists into nameFields and starFields.
  void ShowLeaderboardRows();

  // Cross-promotion.
  void GetNativeAdData();
  Routine LoadImageFromURL(bool isSingle) override;
  void ChangeChildIndex(GameObject& childToMove, int newIndex);
  void URlAssigner(std::size_t entry);

  // True once the player's document is known to exist (star totals can then be pushed).
  bool profileReady() const { return profileReady_; }

 private:
  void CheckStore();
  Routine CheckStoreAgain(float seconds);
  void OnDependencies(const DependencyReport& report);
  void RunUpdateCheck();
  void OnLevelCompleted();
  void PushStarTotal(std::int32_t stars);
  // Downloads (or loads from the content folder) a promotion picture; an empty handle after
  // logging why not.
  Routine FetchPicture(std::string address, TextureHandle* picture);
  void SetPicture(Image& image, TextureHandle picture);
  TextureSource* Textures() const;
  std::int32_t RandomNumber(std::int32_t startVal, std::int32_t endVal);

  CloudServices services_;
  DocumentStore* db_ = nullptr;
  DependencyStatus dependencyStatus_ = DependencyStatus::UnavailableOther;
  std::string userID_;
  CloudDataValidation remoteData_;
  std::string userName_;
  std::int32_t totalStars_ = 0;
  std::vector<std::string> user_names_;
  std::vector<std::int32_t> gold_stars_;
  float retryDelay_ = 0;  // the last wait before asking the store again; 0 before any
  bool profileReady_ = false;
  std::int32_t pendingStars_ = -1;  // a total to push once the document is known
  std::uint64_t eventCounter_ = 0;
  int levelListRun_ = 0;  // a newer run of the level-list routine ends the older ones
  EventHandlerId completedHandler_ = 0;
  std::vector<TextureHandle> pictures_;  // made from downloads, released with the manager
};

}  // namespace quorrel
