// The start-up of the cloud data manager: the dependency check, the remote configuration and its
// update check, the push handlers, analytics events and the crash-report switch.

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_initializer.h"
#include "engine/game_object.h"
#include "store_schema/game_schema.h"
#include "tests/online/online_fixture.h"

namespace quorrel {
namespace {

using testing::Backend;
using testing::OnlineTest;

DocumentFields Config(DocumentValue testFlight, double version, std::int64_t bundle) {
  return {{"test_flight", testFlight},
          {"global_version_code", DocumentValue::Float(version)},
          {"bundle_code", DocumentValue::Integer(bundle)},
          {"bannerAd_ID", DocumentValue::Text("banner")},
          {"isShowAds", DocumentValue::Boolean(true)}};
}

class RemoteConfig : public OnlineTest {};

TEST_P(RemoteConfig, UpdateCheckComparesVersionAndBundleCode) {
  struct Case {
    const char* what;
    DocumentValue testFlight;
    double remoteVersion;
    std::int64_t remoteBundle;
    const char* appVersion;
    bool popup;
    // Whether the ads component was told that the configuration is there: true in each row but the
    // two in test flight.
    bool adsTold;
  };
  const DocumentValue no = DocumentValue::Boolean(false);
  // The app's bundle code is 3 throughout. A greater remote version or a greater remote bundle is
  // enough for the popup, so version 1.0 with bundle 4 still shows it to an app at 1.5. Versions
  // compare as decimals: 1.10 is 1.1 and thus below 1.9.
  const Case cases[] = {
      {"test flight ignores the document", DocumentValue::Boolean(true), 9.9, 9, "1.5", false,
       false},
      {"test flight as text in any case", DocumentValue::Text("TRUE"), 9.9, 9, "1.5", false, false},
      {"a newer version", no, 1.6, 3, "1.5", true, true},
      {"equal version and bundle", no, 1.5, 3, "1.5", false, true},
      {"a newer bundle with an older version", no, 1.0, 4, "1.5", true, true},
      {"1.10 reads as 1.1", no, 1.9, 3, "1.10", true, true},
      {"false as text", DocumentValue::Text("false"), 1.6, 3, "1.5", true, true},
      {"a three-part app version compares bundles only", no, 9.0, 3, "1.2.3", false, true},
      {"a three-part app version and a newer bundle", no, 0.1, 4, "1.2.3", true, true},
      // An empty text stands for the app's own version, which is a plain decimal.
      {"the app's own version against a newer one", no, 1.6, 3, "", true, true},
      {"the app's own version against the seeded one", no, 0.1, 3, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.sink().Clear();
    Put("remote_data", "android_data", Config(c.testFlight, c.remoteVersion, c.remoteBundle));
    AdsInitializer& ads = scene->CreateObject("ads").AddComponent<AdsInitializer>();
    GameObject& popup = scene->CreateObject("update_panel");
    popup.SetActive(false);
    Make([&](CloudDataManager& m) {
      m.bundleCode = 3;
      m.appVersion = c.appVersion;
      m.updatePopup = &popup;
    });
    Frames(5);
    EXPECT_EQ(popup.activeSelf(), c.popup);
    EXPECT_EQ(Count(LogLevel::Info, "Update available..."), c.popup ? 1 : 0);
    EXPECT_EQ(ads.isDataFetched(), c.adsTold);
    // Due when the app version is not a plain decimal, provided test flight has not ended the
    // check first. The conversion to std::string makes this compare text and not pointers.
    EXPECT_EQ(Mentions(LogLevel::Warning, "only the bundle codes are compared"),
              std::string(c.appVersion) == "1.2.3" && c.adsTold);
  }
}

TEST_P(RemoteConfig, ADocumentThatCannotBeUsedStopsTheCheck) {
  GameObject& popup = scene->CreateObject("update_panel");
  popup.SetActive(false);
  // Bundle code 0 is below the 5 in both documents, so accepting either one would show the popup,
  // which the three runs share.
  const auto run = [&] {
    log.sink().Clear();
    Make([&](CloudDataManager& m) {
      m.bundleCode = 0;
      m.updatePopup = &popup;
    });
    Frames(5);
    EXPECT_FALSE(popup.activeSelf());
  };
  // No document: nothing at all.
  run();
  EXPECT_FALSE(Mentions(LogLevel::Info, "Field does not exist"));
  DocumentFields fields = Config(DocumentValue::Boolean(false), 5, 5);
  fields.erase("test_flight");
  Put("remote_data", "android_data", fields);
  run();
  EXPECT_EQ(Count(LogLevel::Info, "Field does not exist in the document."), 1);
  // Text is accepted as a switch if it says true or false; anything else stops the check with a
  // warning of its own.
  Put("remote_data", "android_data", Config(DocumentValue::Text("yes"), 5, 5));
  run();
  EXPECT_TRUE(Mentions(LogLevel::Warning, "\"test_flight\" is not true or false"));
}

TEST_P(RemoteConfig, AnUnavailableStoreIsNeverReadOrWritten) {
  store->SetReport({DependencyStatus::Unreachable, "the file cannot be opened"});
  // This document would call for an update if it were read, which makes an unwanted read visible.
  Put("remote_data", "android_data", Config(DocumentValue::Boolean(false), 9, 9));
  CloudDataManager& manager = Make();
  Frames(5);
  EXPECT_EQ(manager.dependencyStatus(), DependencyStatus::Unreachable);
  EXPECT_EQ(store->calls(), std::vector<std::string>{"CheckDependencies"});
  EXPECT_TRUE(Mentions(LogLevel::Error, "Could not resolve all cloud dependencies: Unreachable"));
  EXPECT_EQ(messaging.subscriptionCount(), 0);
  EXPECT_EQ(crash.switchedOn, 0);
  manager.LogAnalyticsEvent("level_btn");
  Frames(2);
  EXPECT_FALSE(Called("Write"));
}

TEST_P(RemoteConfig, AnUnreachableStoreIsAskedAgainLessOftenUntilItAnswers) {
  store->SetReport({DependencyStatus::Unreachable, "the document store is locked"});
  Put("remote_data", "android_data", Config(DocumentValue::Boolean(false), 9, 9));
  CloudDataManager& manager = Make([](CloudDataManager& m) { m.bundleCode = 1; });
  // Begin and end come from two calls, so calls() has to return a reference to one list and not a
  // copy.
  const auto checks = [&] {
    return std::count(store->calls().begin(), store->calls().end(), "CheckDependencies");
  };
  Frames(5);
  EXPECT_EQ(checks(), 1);
  // There are 50 frames to a second and each wait is double the last, so checks fall near 0, 10,
  // 30 and 70 s. The steps stop at 505 frames or 10.1 s, 1455 or 29.1 s, and 1515 or 30.3 s.
  Frames(500);  // 10 s: the first retry
  EXPECT_EQ(checks(), 2);
  Frames(950);  // 19 s more: the second waits 20 s
  EXPECT_EQ(checks(), 2);
  Frames(60);
  EXPECT_EQ(checks(), 3);
  EXPECT_EQ(Count(LogLevel::Error,
                  "Could not resolve all cloud dependencies: Unreachable (the document store is "
                  "locked)"),
            1)
      << "logged as an error once, not at every retry";
  EXPECT_FALSE(Called("Read"));

  // The lock goes; the next retry (40 s later) finds the store and the start-up runs.
  store->ClearReport();
  // These 40 s fall due in time because the clock already stands about 0.3 s past the third check.
  Frames(2000);
  EXPECT_EQ(checks(), 4);
  EXPECT_EQ(manager.dependencyStatus(), DependencyStatus::Available);
  // A late answer must start everything that an early one would: the configuration, the top users
  // and the update check.
  EXPECT_TRUE(Called("Read remote_data/android_data"));
  EXPECT_TRUE(Called("QueryTop users totalStars 5"));
  EXPECT_EQ(Count(LogLevel::Info, "Update available..."), 1);
  Frames(20000);
  EXPECT_EQ(checks(), 4) << "no more checks once it answered";
}

TEST_P(RemoteConfig, AStoreThatIsNotSetUpIsNotAskedAgain) {
  store->SetReport({DependencyStatus::NotSetUp, "made by a newer version"});
  Make();
  // In these 400 s an unreachable store would have been asked again at about 10, 30, 70, 150 and
  // 310 s.
  Frames(20000);
  EXPECT_EQ(store->calls(), std::vector<std::string>{"CheckDependencies"});
}

TEST_P(RemoteConfig, PushHandlersLogTheMessageButNeverTheToken) {
  Make();
  Frames(3);
  ASSERT_EQ(messaging.subscriptionCount(), 1);
  messaging.DeliverToken("secret-registration-token");
  messaging.DeliverMessage("{\"title\":\"New pack\"}");
  Frames(2);
  EXPECT_EQ(Count(LogLevel::Info, "****:- Token recieved:-  "), 1);
  EXPECT_EQ(Count(LogLevel::Info, "ZQ Debug N:- notification recieved {\"title\":\"New pack\"}"),
            1);
  // Lines of every level are searched, since a token is as exposed in an info line as in an error.
  for (const LogLine& line : log.sink().Lines())
    EXPECT_EQ(line.text.find("secret-registration-token"), std::string::npos) << line.text;
}

TEST_P(RemoteConfig, PushAfterTheSceneEndedReachesNobody) {
  Make();
  // The subscription is made in these frames; without them there would be no handler to drop and
  // the test would prove nothing.
  Frames(3);
  engine.LoadEmptyScene("next");
  messaging.DeliverMessage("late");
  Frames(2);
  EXPECT_FALSE(Mentions(LogLevel::Info, "notification recieved"));
}

TEST_P(RemoteConfig, AnalyticsEventsAreStoredWithTimeAndDevice) {
  CloudDataManager& manager = Make();
  Frames(3);
  manager.LogAnalyticsEvent("level_btn");
  manager.LogAnalyticsEvent("level_btn");
  manager.LogAnalyticsEvent("category_btn");
  Frames(2);
  const auto events = store->engine().ReadAll(kAnalyticsCollection);
  ASSERT_TRUE(events.ok());
  // Both level_btn events must survive, so an event's name cannot serve as its document id.
  ASSERT_EQ(events.value().size(), 3u);
  std::map<std::string, int> byName;
  for (const DocumentSnapshot& e : events.value()) {
    ++byName[e.Field("name").ToText()];
    EXPECT_EQ(e.Field("device_id").ToText(), manager.userID());
    EXPECT_EQ(e.Field("time_ms").kind(), DocumentValue::Kind::Integer);
    // Tells milliseconds from seconds: a present-day time in seconds is about a thousand times
    // smaller and would fail.
    EXPECT_GT(e.Field("time_ms").integer(), 1600000000000);
  }
  EXPECT_EQ(byName, (std::map<std::string, int>{{"category_btn", 1}, {"level_btn", 2}}));

  // Parameters are stored beside them; the name, device and time stay the manager's own.
  manager.LogAnalyticsEvent("level_complete", {{"level_id", DocumentValue::Text("b1_p1_0")},
                                               {"seconds", DocumentValue::Float(12.5)},
                                               {"name", DocumentValue::Text("spoofed")}});
  Frames(2);
  const auto all = store->engine().ReadAll(kAnalyticsCollection);
  ASSERT_TRUE(all.ok());
  int completions = 0;
  for (const DocumentSnapshot& e : all.value()) {
    // Had the spoofed name won, no document would match and completions would stay 0.
    if (e.Field("name").ToText() != "level_complete") continue;
    ++completions;
    EXPECT_EQ(e.Field("level_id"), DocumentValue::Text("b1_p1_0"));
    EXPECT_EQ(e.Field("seconds"), DocumentValue::Float(12.5));
    EXPECT_EQ(e.Field("device_id").ToText(), manager.userID());
  }
  EXPECT_EQ(completions, 1);
}

TEST_P(RemoteConfig, TheCrashSwitchSaysWhereAnEarlierReportIs) {
  crash.previousReport = "/data/crash_report_1.txt";
  Make();
  Frames(3);
  EXPECT_EQ(crash.switchedOn, 1);
  EXPECT_TRUE(log.sink().Contains(
      LogLevel::Warning, "A crash report of an earlier run is at /data/crash_report_1.txt"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RemoteConfig, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         testing::BackendName);

}  // namespace
}  // namespace quorrel
