// Start-up, the remote configuration with its update check, analytics and the push handlers.
#include "online/cloud_data_manager.h"

#include <algorithm>
#include <chrono>

#include "ads/ads_initializer.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "framework/currency_manager.h"
#include "game/game_context.h"
#include "game/game_event_manager.h"
#include "platform/crash_reports.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/messaging.h"
#include "store_schema/game_schema.h"

namespace quorrel {

// Looks the manager up in the active game context, so callers must expect null when no context is
// active.
CloudDataManager* CloudDataManager::_instance() {
  const GameContext* context = GameContext::Active();
  return context != nullptr ? context->Instance<CloudDataManager>() : nullptr;
}

CloudDataManager::CloudDataManager(CloudServices services) : services_(services) {}

// Registers with the context, takes the device id and starts the dependency check. The id is set
// before the check because the analytics documents that follow are named by it.
void CloudDataManager::Awake() {
  if (GameContext* context = GameContext::Of(*this)) {
    context->TakeInstance(*this);
    context->online = this;
  }
  userID_ = Engine::Get().DeviceUniqueIdentifier();
  if (GameEventManager::Exists()) {
    // The handler captures a bare `this`, unlike the store callbacks with their ObjectRef, so
    // OnDestroy must unregister it before the manager goes away.
    completedHandler_ = GameEventManager::Instance()->RegisterEventHandler(
        GameEventManager::ActiveLevelCompletedEventId,
        [this](const std::string&, const EventData&) { OnLevelCompleted(); });
  }
  if (services_.store == nullptr) {
    // With no store the failure goes through the same path as a failed check. UnavailableOther is
    // not retried, so crash reports and push handlers are not set up either.
    OnDependencies({DependencyStatus::UnavailableOther, "no document store"});
    return;
  }
  CheckStore();
}

void CloudDataManager::CheckStore() {
  // The answer may come after the manager is destroyed; the ObjectRef then yields null and the
  // report is dropped.
  ObjectRef<CloudDataManager> self(this);
  services_.store->CheckDependencies().Then([self](const DependencyReport& report) {
    if (CloudDataManager* manager = self.Get()) manager->OnDependencies(report);
  });
}

Routine CloudDataManager::CheckStoreAgain(float seconds) {
  co_await WaitForSeconds{seconds};
  CheckStore();
}

void CloudDataManager::OnDestroy() {
  if (GameContext* context = GameContext::Of(*this)) {
    context->LeaveInstance(*this);
    // A newer manager may have put itself here in its own Awake, so the pointer is cleared only
    // while it still names this one.
    if (context->online == this) context->online = nullptr;
  }
  if (completedHandler_ != 0 && GameEventManager::Exists()) {
    GameEventManager::Instance()->UnRegisterEventHandler(
        GameEventManager::ActiveLevelCompletedEventId, completedHandler_);
  }
  if (TextureSource* textures = Textures()) {
    // Only textures made from downloads are in this list; FetchPicture does not add the ones it
    // loads from content files.
    for (TextureHandle picture : pictures_) textures->ReleaseTexture(picture);
  }
  pictures_.clear();
}

// Receives the result of every check, first or repeated. Only Available gets past the first block,
// and no further check is scheduled after that, so the subscriptions and both loading chains below
// start once.
void CloudDataManager::OnDependencies(const DependencyReport& report) {
  dependencyStatus_ = report.status;
  if (report.status != DependencyStatus::Available) {
    std::string line = "Could not resolve all cloud dependencies: ";
    line += DependencyStatusName(report.status);
    if (!report.detail.empty()) line += " (" + report.detail + ")";
    // The delay is still 0 only on the first failure, so repeated failures do not log the error
    // again.
    if (retryDelay_ == 0) log::Error(line);
    // A store that cannot be reached now (a file another program holds locked, a server down)
    // may answer later: it is asked again, less often each time. One that answers but is not
    // set up for this build will not change by itself.
    if (report.status != DependencyStatus::Unreachable) return;
    // The waits run 10, 20, 40, 80, 160 and 320 seconds, then stay at 320.
    retryDelay_ = retryDelay_ == 0 ? kFirstStoreRetrySeconds
                                   : std::min(2 * retryDelay_, kMaxStoreRetrySeconds);
    log::Info(Format("[CloudDataManager] The document store is asked again in {0} s", retryDelay_));
    StartCoroutine(CheckStoreAgain(retryDelay_));
    return;
  }
  if (retryDelay_ != 0) log::Info("[CloudDataManager] The document store answers now");
  if (services_.crashReports != nullptr) {
    if (auto earlier = services_.crashReports->ReportUncaughtExceptionsAsFatal())
      log::Warning("A crash report of an earlier run is at " + *earlier);
  }
  if (services_.messaging != nullptr) {
    // The subscriptions outlive the scene; they reach the manager only while it lives.
    ObjectRef<CloudDataManager> self(this);
    services_.messaging->Subscribe(
        [self](const std::string& token) {
          if (CloudDataManager* manager = self.Get()) manager->TokenRecieved(token);
        },
        [self](const std::string& message) {
          if (CloudDataManager* manager = self.Get()) manager->MessageRecieved(message);
        });
  }
  // Neither call waits for the other's answer, so the configuration and the player's document may
  // arrive in either order.
  GetVersionCode();
  PushUserProfileDataOnce();
}

void CloudDataManager::TokenRecieved(const std::string& /*token*/) {
  // The token names this installation to the push service: it stays out of the log.
  log::Info("****:- Token recieved:-  ");
}

void CloudDataManager::MessageRecieved(const std::string& message) {
  log::Info("ZQ Debug N:- notification recieved " + message);
}

// Reads the configuration document and acts on it only when "test_flight" is present and reads as
// false. On every other outcome remoteData_ keeps its earlier contents, the ads get no ids and no
// update check runs.
void CloudDataManager::GetVersionCode() {
  if (services_.store == nullptr) return;
  ObjectRef<CloudDataManager> self(this);
  services_.store->Read(kRemoteDataCollection, kRemoteConfigDocument)
      .Then([self](const Result<DocumentSnapshot>& read) {
        CloudDataManager* manager = self.Get();
        if (manager == nullptr) return;
        if (!read.ok()) {
          log::Info("Failed to retrieve document snapshot: " + read.error());
          return;
        }
        const DocumentSnapshot& document = read.value();
        if (!document.exists) return;
        if (!document.HasField("test_flight")) {
          log::Info("Field does not exist in the document.");
          return;
        }
        // Going through text lets a stored boolean ("True") and a stored string ("true") both pass
        // the same parser.
        const std::string flag = document.Field("test_flight").ToText();
        const std::optional<bool> testFlight = ParseBooleanText(flag);
        if (!testFlight) {
          log::Warning("The remote configuration's \"test_flight\" is not true or false (\"" +
                       flag + "\"): the configuration is ignored");
          return;
        }
        if (*testFlight) return;
        manager->remoteData_ = ReadCloudDataValidation(document);
        if (AdsInitializer* ads = AdsInitializer::_instance()) {
          const CloudDataValidation& data = manager->remoteData_;
          ads->GetData(data.bannerAd_ID, data.interAd_ID, data.rewardAd_ID, data.isShowAds);
        }
        manager->RunUpdateCheck();
      });
}

// Shows the popup when either the remote version or the remote bundle code is strictly greater
// than this build's; equal values do not count. With bundleCode 1, a remote bundle_code of 2 is
// enough, even if the version text is "1.2.3" and cannot be parsed.
void CloudDataManager::RunUpdateCheck() {
  const std::string version = appVersion.empty() ? Engine::Get().app().version : appVersion;
  const std::optional<float> number = ParsePlainDecimal(version);
  if (!number) {
    log::Warning("The app version \"" + version +
                 "\" is not a plain decimal number: only the bundle codes are compared");
  }
  // An unparsed version makes this false before the number is dereferenced.
  const bool newerVersion = number && remoteData_.global_version_code > *number;
  const bool newerBundle = remoteData_.bundle_code > bundleCode;
  if (!newerVersion && !newerBundle) return;
  log::Info("Update available...");
  if (updatePopup != nullptr) updatePopup->SetActive(true);
}

void CloudDataManager::LogAnalyticsEvent(const std::string& eventName,
                                         const DocumentFields& parameters) {
  // Events logged before the store has reported Available are dropped, not queued.
  if (services_.store == nullptr || dependencyStatus_ != DependencyStatus::Available) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The counter separates events that fall in the same millisecond: the first two of a run end in
  // "-1" and "-2".
  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  // Unique per installation and run: the device, the time and a counter.
  const std::string id = userID_ + "-" + std::to_string(ms) + "-" + std::to_string(++eventCounter_);
  DocumentFields fields = parameters;
  // Set after the caller's parameters are copied, so these three names win over parameters called
  // the same.
  fields["name"] = DocumentValue::Text(eventName);
  fields["device_id"] = DocumentValue::Text(userID_);
  fields["time_ms"] = DocumentValue::Integer(ms);
  services_.store->Write(kAnalyticsCollection, id, std::move(fields))
      .Then([eventName](const Result<void>& written) {
        if (!written.ok())
          log::Warning("The analytics event " + eventName + " was not stored: " + written.error());
      });
}

// Takes the current star total rather than a gain. Until the player's document is known to exist
// the total is parked in pendingStars_, where a later level simply replaces it. After that it is
// pushed only if it differs from the last known total, which saves a write when nothing changed.
void CloudDataManager::OnLevelCompleted() {
  if (!CurrencyManager::Exists()) return;
  const std::int32_t stars = CurrencyManager::Instance()->GetAmount("stars");
  if (!profileReady_) {
    pendingStars_ = stars;
    return;
  }
  if (stars != totalStars_) PushStarTotal(stars);
}

}  // namespace quorrel
