// The player's document in "users" (made on first run), the player's profile, the top five and
// the star total pushed after a completion.
#include <algorithm>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "online/cloud_data_manager.h"
#include "platform/log.h"
#include "store_schema/game_schema.h"
#include "store_schema/user_name.h"

namespace quorrel {

namespace {

// Creates the player's stored document on first run, then keeps the profile, leaderboard rows and
// star total in step with it. PushUserProfileDataOnce sets db_, which the other store calls need
// and without which they return at once, and starts the reads once the document is known to exist
// or its creation has been answered. Results arrive in later callbacks, which write the manager's
// members only after checking that it still exists. A new star total is written first and the
// leaderboard is then queried again.
DocumentFields ProfileFields(const UserProfileData& profile) {
  return {{kUserNameField, DocumentValue::Text(profile.userName)},
          {kTotalStarsField, DocumentValue::Integer(profile.totalStars)}};
}

// Appends one UTF-8 character of `text` at `i` to `out` (advancing `i`); false for a byte that
// starts no valid character, which is skipped.
bool TakeCharacter(std::string_view text, std::size_t& i, std::string& out) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  // The limits 0xC2 and 0xF4 shut out leads that could only begin an overlong two-byte form or a
  // value above U+10FFFF. For example, 0xC3 gives length 2, while a stray continuation byte such
  // as 0xA9 leaves length at 0.
  if (lead < 0x80)
    length = 1;
  else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return false;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
      // Only the lead is skipped, so a good character right after a broken sequence survives: in
      // E2 41, E2 is dropped and the next call takes 41 as "A".
      ++i;
      return false;
    }
  }
  out.append(text.substr(i, length));
  i += length;
  return true;
}

// One whole character, as TakeCharacter gives it.
bool IsHiddenOrTurning(std::string_view character) {
  std::size_t i = 0;
  const char32_t c = NextCodePoint(character, i);
  return IsControlCharacter(c) || IsDirectionCharacter(c);
}

}  // namespace

// Filters first, then counts, then trims, so dropped bytes and hidden characters use up none of
// the limit, but leading blanks do.
std::string CleanLeaderboardName(std::string_view name) {
  std::string cleaned;
  std::size_t characters = 0;
  bool cut = false;
  for (std::size_t i = 0; i < name.size();) {
    std::string character;
    if (!TakeCharacter(name, i, character) || IsHiddenOrTurning(character)) continue;
    // Tested only when another visible character has turned up, so a name of exactly
    // kMaxUserNameCharacters gets no ellipsis; a cut one can end up one character longer than the
    // limit.
    if (characters == kMaxUserNameCharacters) {
      cut = true;
      break;
    }
    cleaned += character;
    ++characters;
  }
  // Leading and trailing blanks would only shift the name in its field.
  const std::size_t first = cleaned.find_first_not_of(' ');
  // Also covers a name that was empty or lost every character to the filter.
  if (first == std::string::npos) return "Guest";
  cleaned = cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
  if (cut) cleaned += "\xE2\x80\xA6";  // an ellipsis
  return cleaned;
}

void CloudDataManager::PushUserProfileDataOnce() {
  db_ = services_.store;
  if (db_ == nullptr) return;
  const UserProfileData fresh;
  ObjectRef<CloudDataManager> self(this);
  db_->Read(kUsersCollection, userID_).Then([self, fresh](const Result<DocumentSnapshot>& read) {
    CloudDataManager* manager = self.Get();
    if (manager == nullptr) return;
    if (!read.ok()) {
      log::Error("Error fetching document: " + read.error());
      return;
    }
    // Takes its own reference and checks it again, because on the creation path it runs in a
    // second, later callback.
    auto readAll = [self] {
      CloudDataManager* m = self.Get();
      if (m == nullptr) return;
      m->GetUserProfileData();
      m->GetScoreboardData();
      m->GetNativeAdData();
    };
    if (read.value().exists) {
      readAll();
      return;
    }
    manager->db_->Write(kUsersCollection, manager->userID_, ProfileFields(fresh))
        .Then([readAll](const Result<void>& written) {
          if (!written.ok()) log::Error("Error creating the user document: " + written.error());
          // Runs even after a failed write, since the leaderboard and the native ad do not depend
          // on this player's document.
          readAll();
        });
  });
}

void CloudDataManager::GetUserProfileData() {
  if (db_ == nullptr) return;
  ObjectRef<CloudDataManager> self(this);
  db_->Read(kUsersCollection, userID_).Then([self](const Result<DocumentSnapshot>& read) {
    CloudDataManager* manager = self.Get();
    if (manager == nullptr) return;
    if (!read.ok()) {
      log::Error("Data was not retrieved from the database: " + read.error());
      return;
    }
    if (!read.value().exists) {
      log::Info("Document does not exist.");
      return;
    }
    manager->userName_ = read.value().Field(kUserNameField).ToText();
    manager->totalStars_ = read.value().Field(kTotalStarsField).ToInt32();
    manager->profileReady_ = true;
    // A pending total of 0 or more replaces the stored one if they differ: 12 pending over 9
    // stored pushes 12, while 9 over 9 writes nothing. -1 means none is waiting.
    if (manager->pendingStars_ >= 0 && manager->pendingStars_ != manager->totalStars_)
      manager->PushStarTotal(manager->pendingStars_);
    manager->pendingStars_ = -1;
  });
}

void CloudDataManager::GetScoreboardData() {
  if (db_ == nullptr) return;
  ObjectRef<CloudDataManager> self(this);
  db_->QueryTop(kUsersCollection, kTotalStarsField, kLeaderboardSize)
      .Then([self](const Result<std::vector<DocumentSnapshot>>& top) {
        CloudDataManager* manager = self.Get();
        if (manager == nullptr) return;
        if (!top.ok()) {
          log::Error("Failed to fetch documents: " + top.error());
          return;
        }
        for (const DocumentSnapshot& user : top.value()) {
          // Both lists grow by one per user, so the same index gives a name and its stars.
          manager->user_names_.push_back(CleanLeaderboardName(
              user.HasField(kUserNameField) ? user.Field(kUserNameField).ToText() : "Guest"));
          manager->gold_stars_.push_back(user.Field(kTotalStarsField).ToInt32());
        }
        manager->ShowLeaderboardRows();
        // Enabled only after the rows are filled; a failed query leaves the button as it was.
        if (manager->lB_Btn != nullptr) manager->lB_Btn->SetInteractable(true);
      });
}

void CloudDataManager::ShowLeaderboardRows() {
  // Runs over the fields, not the users, so spare rows are overwritten too: with three users and
  // five fields, the last two show "-".
  for (std::size_t i = 0; i < nameFields.size(); ++i) {
    if (nameFields[i] != nullptr)
      nameFields[i]->SetText(i < user_names_.size() ? user_names_[i] : std::string("-"));
  }
  for (std::size_t i = 0; i < starFields.size(); ++i) {
    if (starFields[i] != nullptr)
      starFields[i]->SetText(i < gold_stars_.size() ? std::to_string(gold_stars_[i])
                                                    : std::string("-"));
  }
}

void CloudDataManager::UpdateData(const std::string& key, const std::string& value) {
  if (db_ == nullptr) return;
  db_->Update(kUsersCollection, userID_, {{key, DocumentValue::Text(value)}})
      .Then([](const Result<void>&) { log::Info("Updated Counter"); });
}

void CloudDataManager::UpdateData(const std::string& key, std::int32_t value) {
  if (db_ == nullptr) return;
  db_->Update(kUsersCollection, userID_, {{key, DocumentValue::Integer(value)}})
      .Then([](const Result<void>&) { log::Info("Updated Counter"); });
}

void CloudDataManager::PushStarTotal(std::int32_t stars) {
  if (db_ == nullptr) return;
  totalStars_ = stars;
  UpdateData(kTotalStarsField, stars);
  // The store answers in order, so this query sees the new total: the shown leaderboard
  // follows the player.
  user_names_.clear();
  // The query's handler appends, and rows are shown from index 0, so old entries left here would
  // hide the new ones.
  gold_stars_.clear();
  GetScoreboardData();
}

}  // namespace quorrel
