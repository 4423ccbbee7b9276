// quorrel-online: the operator's tool for the document store the game reads its online data
// from (remote configuration, cross-promotion entries, users, analytics events). It works on the
// store directly, as its owner, one synchronous call at a time.
//
// Exit codes: 0 done; 1 the store could not be reached or refused the work (or, for "promo
// remove", no such entry); 2 usage error or an unreadable input file.

#include <CLI/CLI.hpp>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

#include "platform/document_seed.h"
#include "platform/document_store.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "platform/version.h"
#include "store_schema/game_schema.h"
#include "store_schema/user_name.h"
#include "tools/command_line_errors.h"
#include "tools/online/event_summary.h"
#include "tools/online/report_format.h"

namespace quorrel::online_tool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The whole file, or false with `why` ("cannot open F: No such file or directory"; a folder or
// FIFO is refused without blocking on it).
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  Result<std::string> read = files::ReadText(path);
  if (!read) {
    why = read.error();
    return false;
  }
  text = std::move(read).value();
  return true;
}

// The store named by --store, else by QUORREL_DOCUMENT_STORE.
struct StoreChoice {
  // Empty means that --store was not given, and OpenStore then turns to the environment variable.
  std::string address;
  ReportFormat format = ReportFormat::Table;
  std::string serviceRole;  // create: the game service's PostgreSQL role
  // Set by the create command alone. It makes WithStore migrate the store and lets a missing
  // SQLite file be made.
  bool create = false;
  // Filled from the seed file before the store is opened, since a SQLite engine takes it among its
  // options.
  std::vector<SeedDocument> seed;
};

// Picks the engine by the kind of address. A null result means the address was missing or
// unreadable, and exitCode then holds the usage code; otherwise exitCode is left as it was.
std::unique_ptr<DocumentEngine> OpenStore(const StoreChoice& choice, int& exitCode) {
  std::string text = choice.address;
  if (text.empty()) {
    const char* variable = std::getenv(kDocumentStoreVariable);
    // getenv gives null for an unset variable, and a string must not be assigned from null.
    if (variable != nullptr) text = variable;
  }
  if (text.empty()) {
    std::cerr << "quorrel-online: name the store with --store sqlite:PATH or --store "
                 "postgresql://... (or set "
              << kDocumentStoreVariable << ")\n";
    exitCode = kExitUsage;
    return nullptr;
  }
  const Result<StoreAddress> address = ParseStoreAddress(text);
  if (!address.ok()) {
    std::cerr << "quorrel-online: " << address.error() << "\n";
    exitCode = kExitUsage;
    return nullptr;
  }
  if (address.value().kind == StoreAddress::Kind::Sqlite) {
    SqliteStoreOptions options;
    options.path = address.value().location;
    // Commands other than create pass false here, so a mistyped path is not a request for a new
    // store.
    options.createIfMissing = choice.create;
    options.seed = choice.seed;
    return MakeSqliteDocumentEngine(std::move(options));
  }
  // The seed is not among these options; for PostgreSQL the loop in AddCreate writes the seed
  // documents.
  PostgresStoreOptions options;
  options.connection = address.value().location;
  options.schema = GameStoreSchema();
  return MakePostgresDocumentEngine(std::move(options));
}

// Returns the exit code as well as printing, so that a command can report an error and end in one
// return statement.
int Failed(const std::string& error) {
  std::cerr << "quorrel-online: " << error << "\n";
  return kExitFailed;
}

// Goes through JSON text and back to get a node that can be nested in a larger object, as the user
// export does. Text that does not parse gives a default node.
JsonNode FieldsAsJson(const DocumentFields& fields) {
  return ParseJson(DocumentFieldsToJson(fields)).ValueOr({});
}

// Runs `work` on the opened store, after making sure the store is there.
template <typename Work>
int WithStore(const StoreChoice& choice, Work work) {
  int exitCode = kExitOk;
  std::unique_ptr<DocumentEngine> engine = OpenStore(choice, exitCode);
  // Without an engine, OpenStore has already printed the reason and chosen the exit code.
  if (!engine) return exitCode;
  // Migration comes before the dependency check, so that the check judges the store as create
  // leaves it and not as it was found.
  if (choice.create) {
    const Result<void> migrated = engine->Migrate();
    if (!migrated.ok()) return Failed(migrated.error());
  }
  const DependencyReport report = engine->CheckDependencies();
  if (report.status != DependencyStatus::Available)
    return Failed(std::string(DependencyStatusName(report.status)) + ": " + report.detail);
  // The result of the work is the exit code of the program. The engine is destroyed when this
  // function returns, so the work must not keep a reference to it.
  return work(*engine);
}

void AddStoreOption(CLI::App& command, StoreChoice& choice) {
  command.add_option("--store", choice.address,
                     "sqlite:PATH or postgresql://... (default: $QUORREL_DOCUMENT_STORE)");
}

// The membership check limits the text to the three names that the callback is meant to parse. The
// result lands in the shared choice, where PrintReport finds it.
void AddFormatOption(CLI::App& command, StoreChoice& choice) {
  command
      .add_option_function<std::string>(
          "--format",
          [&choice](const std::string& text) { ParseReportFormat(text, choice.format); },
          "table (the default), json or csv")
      ->check(CLI::IsMember({"table", "json", "csv"}));
}

int PrintReport(const Report& report, const StoreChoice& choice) {
  std::cout << RenderReport(report, choice.format);
  return kExitOk;
}

// Shows the pattern that the other Add functions follow: the parser's callback does no work but
// stores a function in `run`, which main calls once parsing is over. The lambdas capture by
// reference. What they refer to are variables of main, passed in by reference, so they are still
// alive when `run` is called. A local of this function captured the same way would not be.
void AddCreate(CLI::App& app, StoreChoice& choice, std::string& seedFile,
               std::function<int()>& run) {
  CLI::App* create = app.add_subcommand(
      "create", "create the store's tables or bring them up to date (safe to repeat)");
  AddStoreOption(*create, choice);
  create->add_option("--seed", seedFile,
                     "documents to add where missing (e.g. content/online/seed.json)");
  create->add_option("--service-role", choice.serviceRole,
                     "PostgreSQL: the game service's login role to grant its share (no DDL, no "
                     "temporary tables)");
  create->callback([&] {
    run = [&]() -> int {
      // Must be set before WithStore, which reads it both when opening the store and when deciding
      // whether to migrate.
      choice.create = true;
      if (!seedFile.empty()) {
        std::string text;
        // The seed is read and parsed before the store is opened, so a bad file ends with a usage
        // error and leaves the store untouched.
        if (std::string why; !ReadFile(seedFile, text, why)) {
          std::cerr << "quorrel-online: " << why << "\n";
          return kExitUsage;
        }
        Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(text);
        if (!seed.ok()) {
          std::cerr << "quorrel-online: " << seedFile << ": " << seed.error() << "\n";
          return kExitUsage;
        }
        choice.seed = std::move(seed.value());
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        // A new SQLite store took the seed when it was made; elsewhere the missing documents
        // are added now. Documents already there are never overwritten.
        int added = 0;
        for (const SeedDocument& document : choice.seed) {
          // Each document is looked up first. With a SQLite store that has just taken the seed,
          // the lookups find them all, `added` stays 0 and the closing message gives no count.
          const Result<DocumentSnapshot> there = engine.Read(document.collection, document.id);
          if (!there.ok()) return Failed(there.error());
          if (there.value().exists) continue;
          const Result<void> written =
              engine.Write(document.collection, document.id, document.fields);
          // A failure here leaves the documents written so far in place. Running create again
          // passes over those and goes on with the rest.
          if (!written.ok()) return Failed(written.error());
          ++added;
        }
        // The role is set up last, after migration and seeding, and only when one was named.
        if (!choice.serviceRole.empty()) {
          const Result<void> role = PostgresSetUpServiceRole(engine, choice.serviceRole);
          if (!role.ok()) return Failed(role.error());
        }
        std::cout << "the store is ready";
        if (added > 0) std::cout << " (" << added << " seed documents added)";
        std::cout << "\n";
        return kExitOk;
      });
    };
  });
}

// The game takes the remote configuration only while its "test_flight" reads false (as text,
// in any case); otherwise it passes over the whole document, update check and ad settings alike.
std::string TestFlightNote(const DocumentFields& fields) {
  // The answer is the reason why the game would pass over the configuration, or an empty string
  // when it would read it. Callers test for emptiness and put the reason into their own messages.
  const auto flag = fields.find("test_flight");
  if (flag == fields.end()) return "it has no \"test_flight\", so the game will not read it";
  // Comparing as text lets "False" and "FALSE" pass as well as "false".
  std::string text = flag->second.ToText();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes beyond ASCII can have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "false") return "";
  if (text == "true") return "\"test_flight\" is true, so the game will not read it";
  return "\"test_flight\" is neither true nor false, so the game will not read it";
}

// Earlier configurations (kConfigHistoryCollection), one document each ("json": the fields as
// JSON text, "replaced_ms": when a newer one took its place), numbered from 1 with ids that sort
// in order.

std::string HistoryId(std::int64_t number) {
  // Pads with zeros to eight digits: 12 becomes "00000012". Without the padding "10" would sort
  // before "2". A number of more than eight digits is left as it is, since the subtraction would
  // otherwise wrap around.
  std::string digits = std::to_string(number);
  return std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
}

// Keeps the configuration in place (if any) as the next version of the history, then writes
// `fields` in its place.
Result<void> ReplaceConfig(DocumentEngine& engine, const DocumentFields& fields) {
  // Both config set and config rollback write through here, so either way the configuration in
  // place is kept first.
  const Result<DocumentSnapshot> current =
      engine.Read(kRemoteDataCollection, kRemoteConfigDocument);
  if (!current.ok()) return Error{current.error()};
  if (current.value().exists) {
    // The next number is the count of kept versions plus one: with three in the history the new
    // one is 00000004. This holds as long as the history has no gaps, so its documents must not be
    // deleted one by one.
    const Result<std::vector<DocumentSnapshot>> history = engine.ReadAll(kConfigHistoryCollection);
    if (!history.ok()) return Error{history.error()};
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const Result<void> kept = engine.Write(
        kConfigHistoryCollection, HistoryId(static_cast<std::int64_t>(history.value().size()) + 1),
        {{"json", DocumentValue::Text(DocumentFieldsToJson(current.value().fields))},
         {"replaced_ms", DocumentValue::Integer(now)}});
    // Stops before the configuration is touched: if the old one could not be kept, it stays in
    // place.
    if (!kept.ok()) return kept;
  }
  // Comes last. Should this write fail, the old configuration is still in place and the history
  // holds a copy of it.
  return engine.Write(kRemoteDataCollection, kRemoteConfigDocument, fields);
}

// Shared by the config subcommands. One run of the program carries out one of them, so set and
// rollback can both use `force`.
struct ConfigInput {
  std::string file;
  bool force = false;
  std::int64_t version = 0;  // rollback: 0 for the newest kept
};

// Adds set, show, history and rollback. The first and last replace the configuration through
// ReplaceConfig; the other two only read.
void AddConfig(CLI::App& app, StoreChoice& choice, ConfigInput& input, std::function<int()>& run) {
  CLI::App* config =
      app.add_subcommand("config", "the remote configuration (remote_data/android_data)");
  // Makes "config" without a subcommand an error of the command line, so `run` is not left empty
  // by it.
  config->require_subcommand(1);
  CLI::App* set = config->add_subcommand(
      "set", "replace it with the JSON object of FILE (the one it replaces is kept)");
  AddStoreOption(*set, choice);
  set->add_option("FILE", input.file, "a JSON object of fields")->required();
  set->add_flag("--force", input.force, "store a configuration the game would pass over");
  set->callback([&] {
    run = [&]() -> int {
      std::string text;
      if (std::string why; !ReadFile(input.file, text, why)) {
        std::cerr << "quorrel-online: " << why << "\n";
        return kExitUsage;
      }
      const Result<JsonNode> parsed = ParseJson(text);
      // Joins two steps that can fail, reading the JSON and turning it into fields, into one
      // result, so a single check reports either error. The second branch names its type because
      // both branches must have the same one.
      Result<DocumentFields> fields = parsed.ok() ? DocumentFieldsFromJson(parsed.value())
                                                  : Result<DocumentFields>(Error{parsed.error()});
      if (!fields.ok()) {
        std::cerr << "quorrel-online: " << input.file << ": " << fields.error() << "\n";
        return kExitUsage;
      }
      // Worked out before the store is opened, so a refusal costs no connection, and kept for the
      // reminder after a forced write.
      const std::string note = TestFlightNote(fields.value());
      if (!note.empty() && !input.force) {
        std::cerr << "quorrel-online: " << input.file << ": " << note
                  << "; set \"test_flight\": false, or give --force to store it all the same\n";
        return kExitUsage;
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<void> written = ReplaceConfig(engine, fields.value());
        if (!written.ok()) return Failed(written.error());
        std::cout << "remote configuration set (" << fields.value().size() << " fields)\n";
        // Reached with a note only under --force. The reminder goes to standard error and the exit
        // code stays 0, because the configuration was stored.
        if (!note.empty())
          std::cerr << "quorrel-online: note: " << note << " (set \"test_flight\": false)\n";
        return kExitOk;
      });
    };
  });
  CLI::App* show = config->add_subcommand("show", "print it as JSON");
  AddStoreOption(*show, choice);
  show->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [](DocumentEngine& engine) {
        const Result<DocumentSnapshot> read =
            engine.Read(kRemoteDataCollection, kRemoteConfigDocument);
        if (!read.ok()) return Failed(read.error());
        // A store without a configuration counts as a failure, with exit code 1 and nothing on
        // standard output.
        if (!read.value().exists) return Failed("there is no remote configuration");
        std::cout << FieldsAsJson(read.value().fields).ToJson() << "\n";
        return kExitOk;
      });
    };
  });
  CLI::App* history = config->add_subcommand(
      "history", "the configurations it replaced: version, when replaced (ms since 1970), JSON");
  AddStoreOption(*history, choice);
  AddFormatOption(*history, choice);
  history->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kConfigHistoryCollection);
        if (!all.ok()) return Failed(all.error());
        Report report{"history", {"version", "replaced_ms", "json"}, {}};
        // The id is turned back into a plain number, "00000012" into 12, which is the form
        // rollback takes. Base 10 is given so that the leading zeros do not make it octal.
        for (const DocumentSnapshot& version : all.value())
          report.rows.push_back({JsonNode::MakeInt(std::strtoll(version.id.c_str(), nullptr, 10)),
                                 JsonNode::MakeInt(version.Field("replaced_ms").integer()),
                                 JsonNode::MakeString(version.Field("json").ToText())});
        return PrintReport(report, choice);
      });
    };
  });
  CLI::App* rollback = config->add_subcommand(
      "rollback",
      "put back version N of the history (default: the newest); the one in place is "
      "kept in turn");
  AddStoreOption(*rollback, choice);
  // The check keeps 0 out, because 0 stands for "no version given".
  rollback->add_option("N", input.version, "a version that config history lists")
      ->check(CLI::PositiveNumber);
  rollback->add_flag("--force", input.force, "put back a configuration the game would pass over");
  rollback->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kConfigHistoryCollection);
        if (!all.ok()) return Failed(all.error());
        if (all.value().empty()) return Failed("the configuration has no earlier versions");
        // Versions are numbered from 1 without gaps, so the count is also the number of the
        // newest: with three kept, rollback alone takes version 3.
        const std::int64_t wanted =
            input.version > 0 ? input.version : static_cast<std::int64_t>(all.value().size());
        // A number beyond the newest passes the command line's check and is found missing only by
        // this lookup.
        const Result<DocumentSnapshot> kept =
            engine.Read(kConfigHistoryCollection, HistoryId(wanted));
        if (!kept.ok()) return Failed(kept.error());
        if (!kept.value().exists) return Failed(Format("no version {0} in the history", wanted));
        const Result<JsonNode> parsed = ParseJson(kept.value().Field("json").ToText());
        Result<DocumentFields> fields = parsed.ok() ? DocumentFieldsFromJson(parsed.value())
                                                    : Result<DocumentFields>(Error{parsed.error()});
        if (!fields.ok()) return Failed(Format("version {0}: {1}", wanted, fields.error()));
        // A kept version may itself have been stored with --force, so it is tested again before it
        // goes back.
        if (const std::string note = TestFlightNote(fields.value());
            !note.empty() && !input.force) {
          std::cerr << "quorrel-online: version " << wanted << ": " << note
                    << "; give --force to put it back all the same\n";
          return kExitUsage;
        }
        // Rolling back adds to the history and removes nothing. With versions 1 to 3 kept, a plain
        // rollback puts back 3 and keeps the configuration it replaces as 4. A second plain
        // rollback takes 4, and so undoes the first.
        const Result<void> written = ReplaceConfig(engine, fields.value());
        if (!written.ok()) return Failed(written.error());
        std::cout << "remote configuration rolled back to version " << wanted << "\n";
        return kExitOk;
      });
    };
  });
}

// Shared by promo add, which uses all four, and promo remove, which uses the id alone.
struct PromoInput {
  std::string id, gameName, imgUrl, appUrl;
};

void AddPromo(CLI::App& app, StoreChoice& choice, PromoInput& promo, std::function<int()>& run) {
  CLI::App* group = app.add_subcommand("promo", "cross-promotion entries (native_ads_data)");
  group->require_subcommand(1);

  CLI::App* add = group->add_subcommand("add", "add or replace an entry");
  AddStoreOption(*add, choice);
  add->add_option("ID", promo.id, "the entry's document id")->required();
  add->add_option("--game-name", promo.gameName, "the promoted game's name")->required();
  add->add_option("--img-url", promo.imgUrl,
                  "its picture: an http(s) address or a file in the content folder")
      ->required();
  add->add_option("--app-url", promo.appUrl, "the http(s) link a press opens")->required();
  add->callback([&] {
    run = [&]() -> int {
      // Parsed only to see whether it is usable; the text stored below is the one given on the
      // command line. Both addresses are tested before the store is opened.
      const Result<PictureAddress> picture = ParsePictureAddress(promo.imgUrl);
      if (!picture.ok()) {
        std::cerr << "quorrel-online: --img-url: " << picture.error() << "\n";
        return kExitUsage;
      }
      if (const Result<void> usable = CheckWebAddress(promo.appUrl); !usable) {
        std::cerr << "quorrel-online: --app-url: " << usable.error() << "\n";
        return kExitUsage;
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        // The id given is the document's id, so adding under an id already in use replaces that
        // entry.
        const Result<void> written =
            engine.Write(kPromotionsCollection, promo.id,
                         {{"game_name", DocumentValue::Text(promo.gameName)},
                          {"img_url", DocumentValue::Text(promo.imgUrl)},
                          {"app_url", DocumentValue::Text(promo.appUrl)}});
        if (!written.ok()) return Failed(written.error());
        std::cout << "promotion " << Printable(promo.id) << " stored\n";
        return kExitOk;
      });
    };
  });

  CLI::App* list = group->add_subcommand("list", "one line per entry: id, name, picture, link");
  AddStoreOption(*list, choice);
  AddFormatOption(*list, choice);
  list->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kPromotionsCollection);
        if (!all.ok()) return Failed(all.error());
        Report report{"promotions", {"id", "game_name", "img_url", "app_url"}, {}};
        // The cells of a row must stand in the order of the column names above.
        for (const DocumentSnapshot& entry : all.value())
          report.rows.push_back({JsonNode::MakeString(entry.id),
                                 JsonNode::MakeString(entry.Field("game_name").ToText()),
                                 JsonNode::MakeString(entry.Field("img_url").ToText()),
                                 JsonNode::MakeString(entry.Field("app_url").ToText())});
        return PrintReport(report, choice);
      });
    };
  });

  CLI::App* remove = group->add_subcommand("remove", "remove an entry");
  AddStoreOption(*remove, choice);
  remove->add_option("ID", promo.id, "the entry's document id")->required();
  remove->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<bool> removed = engine.Delete(kPromotionsCollection, promo.id);
        if (!removed.ok()) return Failed(removed.error());
        // Delete tells a missing entry apart from a store error. Both end with exit code 1, but
        // with different messages.
        if (!removed.value()) return Failed("no promotion " + Printable(promo.id));
        std::cout << "promotion " << Printable(promo.id) << " removed\n";
        return kExitOk;
      });
    };
  });
}

// A star total as stored: a number stays one in JSON.
JsonNode StarsCell(const DocumentValue& stars) {
  // Integers and floating values are kept apart so that a whole total is not turned into a double.
  // Values of other kinds are shown as text.
  if (stars.kind() == DocumentValue::Kind::Integer) return JsonNode::MakeInt(stars.integer());
  if (stars.kind() == DocumentValue::Kind::Float) return JsonNode::MakeDouble(stars.floating());
  return JsonNode::MakeString(stars.ToText());
}

void AddLeaderboard(CLI::App& app, StoreChoice& choice, std::size_t& limit,
                    std::function<int()>& run) {
  CLI::App* board =
      app.add_subcommand("leaderboard", "the users with the most stars, as the game shows them");
  AddStoreOption(*board, choice);
  // When the option is absent, `limit` keeps the 5 that main gave it.
  board->add_option("--limit", limit, "how many (default 5)")->check(CLI::Range(1, 1000));
  AddFormatOption(*board, choice);
  board->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> top =
            engine.QueryTop(kUsersCollection, kTotalStarsField, limit);
        if (!top.ok()) return Failed(top.error());
        Report report{"leaderboard", {"rank", "userName", "totalStars", "id"}, {}};
        // The rank is the position in the store's answer, counted from 1, so two users with equal
        // stars get different ranks.
        std::int64_t rank = 0;
        for (const DocumentSnapshot& user : top.value())
          report.rows.push_back(
              {JsonNode::MakeInt(++rank), JsonNode::MakeString(user.Field(kUserNameField).ToText()),
               StarsCell(user.Field(kTotalStarsField)), JsonNode::MakeString(user.id)});
        return PrintReport(report, choice);
      });
    };
  });
}

// A name the game would show as it is: not empty, at most kMaxUserNameCharacters, no control or
// direction-changing characters.
std::string CheckUserName(std::string_view name) {
  // Returns the first problem found, and an empty string for a name that passes.
  if (name.empty()) return "the name is empty";
  std::size_t characters = 0;
  // NextCodePoint moves `i` past the character it reads, so the loop itself only counts. The limit
  // is thus in code points, not bytes: "é" as one code point takes two bytes and counts once.
  for (std::size_t i = 0; i < name.size(); ++characters) {
    const char32_t c = NextCodePoint(name, i);  // invalid UTF-8 is refused below
    if (IsControlCharacter(c)) return "the name holds a control character";
    if (IsDirectionCharacter(c)) return "the name holds a direction-changing character";
  }
  // Tested after the loop, so a forbidden character is reported ahead of the length. A name of
  // exactly the maximum length passes.
  if (characters > kMaxUserNameCharacters)
    return Format("the name is longer than {0} characters", kMaxUserNameCharacters);
  return CheckDocumentFields({{kUserNameField, DocumentValue::Text(std::string(name))}}).error();
}

struct UserInput {
  std::string id, name;
};

// Adds export, remove and rename. The last two share the id in `user`.
void AddUsers(CLI::App& app, StoreChoice& choice, UserInput& user, std::function<int()>& run) {
  CLI::App* users = app.add_subcommand("users", "user documents");
  users->require_subcommand(1);
  CLI::App* exported = users->add_subcommand(
      "export", "print every user: as JSON {\"users\": {ID: {...}}} (the default), a table or CSV");
  AddStoreOption(*exported, choice);
  // Does not use AddFormatOption, because its help text would name the table as the default, and
  // here that is JSON.
  exported
      ->add_option_function<std::string>(
          "--format",
          [&choice](const std::string& text) { ParseReportFormat(text, choice.format); },
          "json (the default), table or csv")
      ->check(CLI::IsMember({"table", "json", "csv"}));
  exported->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kUsersCollection);
        if (!all.ok()) return Failed(all.error());
        // The table and CSV forms hold three columns; the JSON form below carries the whole
        // document of each user.
        if (choice.format != ReportFormat::Json) {
          Report report{"users", {"id", "userName", "totalStars"}, {}};
          for (const DocumentSnapshot& entry : all.value())
            report.rows.push_back({JsonNode::MakeString(entry.id),
                                   JsonNode::MakeString(entry.Field(kUserNameField).ToText()),
                                   StarsCell(entry.Field(kTotalStarsField))});
          return PrintReport(report, choice);
        }
        std::vector<JsonNode::Member> members;
        for (const DocumentSnapshot& entry : all.value())
          members.emplace_back(entry.id, FieldsAsJson(entry.fields));
        std::cout
            << JsonNode::MakeObject({{"users", JsonNode::MakeObject(std::move(members))}}).ToJson()
            << "\n";
        return kExitOk;
      });
    };
  });
  // Exported as JSON unless asked otherwise.
  exported->preparse_callback([&choice](std::size_t) { choice.format = ReportFormat::Json; });

  CLI::App* remove = users->add_subcommand(
      "remove", "remove a player's data: the user document and the device's analytics events");
  AddStoreOption(*remove, choice);
  remove->add_option("ID", user.id, "the device id (as the leaderboard shows it)")->required();
  remove->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        // The user document goes first. If a later step fails, it is already gone, and running the
        // command again clears what is left.
        const Result<bool> removed = engine.Delete(kUsersCollection, user.id);
        if (!removed.ok()) return Failed(removed.error());
        // The device's events and service registrations name it in their fields.
        int others = 0;
        // Each collection is read in full and filtered here by the device id in the field, since
        // these documents have ids of their own.
        for (const char* collection : {kAnalyticsCollection, kDevicesCollection}) {
          const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(collection);
          if (!all.ok()) return Failed(all.error());
          for (const DocumentSnapshot& document : all.value()) {
            if (document.Field("device_id").ToText() != user.id) continue;
            const Result<bool> gone = engine.Delete(collection, document.id);
            if (!gone.ok()) return Failed(gone.error());
            ++others;
          }
        }
        // Finding no user document is not enough to fail: a second run after an interrupted one
        // may find only events left, and that counts as done.
        if (!removed.value() && others == 0) return Failed("no user " + Printable(user.id));
        std::cout << "user " << Printable(user.id) << " removed (" << others
                  << " analytics events and device registrations with it)\n";
        return kExitOk;
      });
    };
  });

  CLI::App* rename = users->add_subcommand("rename", "set a player's name");
  AddStoreOption(*rename, choice);
  rename->add_option("ID", user.id, "the device id")->required();
  rename
      ->add_option("NAME", user.name,
                   Format("the new name (at most {0} characters)", kMaxUserNameCharacters))
      ->required();
  rename->callback([&] {
    run = [&]() -> int {
      // Checked before the store is opened, so a refused name is a usage error and changes
      // nothing.
      if (std::string problem = CheckUserName(user.name); !problem.empty()) {
        std::cerr << "quorrel-online: " << problem << "\n";
        return kExitUsage;
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        // Only the name field is handed over, not a whole user document.
        const Result<void> updated = engine.Update(
            kUsersCollection, user.id, {{kUserNameField, DocumentValue::Text(user.name)}});
        if (!updated.ok()) return Failed(updated.error());
        std::cout << "user " << Printable(user.id) << " is now " << Printable(user.name) << "\n";
        return kExitOk;
      });
    };
  });
}

struct EventsInput {
  // An empty `since` means no limit in time.
  std::string since, by = "name";
};

void AddEvents(CLI::App& app, StoreChoice& choice, EventsInput& input, std::function<int()>& run) {
  CLI::App* events = app.add_subcommand(
      "events", "analytics events counted by name, or per level (starts, completions, time)");
  AddStoreOption(*events, choice);
  AddFormatOption(*events, choice);
  events->add_option("--since", input.since,
                     "only events from then on: 2027-01-31, 2027-01-31T18:30:00Z (UTC) or "
                     "milliseconds since 1970");
  events->add_option("--by", input.by, "name (the default) or level")
      ->check(CLI::IsMember({"name", "level"}));
  events->callback([&] {
    run = [&]() -> int {
      // Stays without a value when --since is absent, and SummariseEvents then counts all events.
      std::optional<std::int64_t> since;
      if (!input.since.empty()) {
        since = ParseSinceTime(input.since);
        if (!since) {
          std::cerr << "quorrel-online: --since: \"" << Printable(input.since)
                    << "\" is not a date, a UTC time or milliseconds\n";
          return kExitUsage;
        }
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        // The whole collection is read, and the limit in time is applied afterwards in memory, so
        // --since shortens the report but not the reading.
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kAnalyticsCollection);
        if (!all.ok()) return Failed(all.error());
        return PrintReport(
            SummariseEvents(all.value(),
                            input.by == "level" ? EventGrouping::ByLevel : EventGrouping::ByName,
                            since),
            choice);
      });
    };
  });
}

}  // namespace
}  // namespace quorrel::online_tool

// Parsing and working are two stages: the parser fills the variables below and a subcommand's
// callback sets `run`, which is then called outside the try block.
int main(int argc, char** argv) {
  using namespace quorrel::online_tool;
  CLI::App app{"quorrel-online: set up and inspect the document store of the game's online data"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "quorrel-online " + std::string(quorrel::ProjectVersion()));
  // This and the variables after it are captured by reference in `run`, so they must live in main
  // until `run` has finished.
  StoreChoice choice;
  // Before the command too (quorrel-online --store ... leaderboard); the command's own wins.
  app.add_option("--store", choice.address,
                 "sqlite:PATH or postgresql://... (default: $QUORREL_DOCUMENT_STORE)");
  std::string seedFile;
  ConfigInput configInput;
  PromoInput promo;
  UserInput user;
  EventsInput eventsInput;
  std::size_t limit = 5;
  // Empty until the callback of the chosen subcommand fills it.
  std::function<int()> run;
  AddCreate(app, choice, seedFile, run);
  AddConfig(app, choice, configInput, run);
  AddPromo(app, choice, promo, run);
  AddLeaderboard(app, choice, limit, run);
  AddUsers(app, choice, user, run);
  AddEvents(app, choice, eventsInput, run);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = quorrel::tools::ReportCommandLineError(app, e, "quorrel-online");
    // Asking for help or the version also arrives as an exception, with code 0, and counts as
    // success. The parser's other codes are folded into the one usage code this tool promises.
    return code == 0 ? kExitOk : kExitUsage;
  }
  // The test guards against calling an empty function, which would throw.
  return run ? run() : kExitUsage;
}
