// quorrel-online: the operator's tool for the document store the game reads its online data
// from (remote configuration, cross-promotion entries, users, analytics events). It works on the
// store directly, as its owner, one synchronous call at a time.
//
// Exit codes: 0 done; 1 the store could not be reached or refused the work (or, for "promo
// remove", no such entry); 2 usage error or an unreadable input file.

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

#include "platform/document_seed.h"
#include "platform/document_store.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "platform/version.h"
#include "tools/command_line_errors.h"

namespace quorrel::online_tool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Text from the store shown on a terminal: control characters could move the cursor or rewrite
// the screen, so they are shown as \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The whole file, or false with `why` ("cannot open F: No such file or directory"; a folder or
// FIFO is refused without blocking on it).
bool ReadFile(const std::string& path, std::string& text, std::string& why) {
  std::optional<std::string> read = files::ReadText(path, &why);
  if (!read) return false;
  text = std::move(*read);
  return true;
}

// The store named by --store, else by QUORREL_DOCUMENT_STORE.
struct StoreChoice {
  std::string address;
  bool create = false;
  std::vector<SeedDocument> seed;
};

std::unique_ptr<DocumentEngine> OpenStore(const StoreChoice& choice, int& exitCode) {
  std::string text = choice.address;
  if (text.empty()) {
    const char* variable = std::getenv(kDocumentStoreVariable);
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
    options.createIfMissing = choice.create;
    options.seed = choice.seed;
    return MakeSqliteDocumentEngine(std::move(options));
  }
  PostgresStoreOptions options;
  options.connection = address.value().location;
  return MakePostgresDocumentEngine(std::move(options));
}

int Failed(const std::string& error) {
  std::cerr << "quorrel-online: " << error << "\n";
  return kExitFailed;
}

JsonNode FieldsAsJson(const DocumentFields& fields) {
  return ParseJson(DocumentFieldsToJson(fields)).root;
}

// Runs `work` on the opened store, after making sure the store is there.
template <typename Work>
int WithStore(const StoreChoice& choice, Work work) {
  int exitCode = kExitOk;
  std::unique_ptr<DocumentEngine> engine = OpenStore(choice, exitCode);
  if (!engine) return exitCode;
  if (choice.create) {
    const Result<void> migrated = engine->Migrate();
    if (!migrated.ok()) return Failed(migrated.error());
  }
  const DependencyReport report = engine->CheckDependencies();
  if (report.status != DependencyStatus::Available)
    return Failed(std::string(DependencyStatusName(report.status)) + ": " + report.detail);
  return work(*engine);
}

void AddStoreOption(CLI::App& command, StoreChoice& choice) {
  command.add_option("--store", choice.address,
                     "sqlite:PATH or postgresql://... (default: $QUORREL_DOCUMENT_STORE)");
}

void AddCreate(CLI::App& app, StoreChoice& choice, std::string& seedFile,
               std::function<int()>& run) {
  CLI::App* create = app.add_subcommand(
      "create", "create the store's tables or bring them up to date (safe to repeat)");
  AddStoreOption(*create, choice);
  create->add_option("--seed", seedFile,
                     "documents to add where missing (e.g. content/online/seed.json)");
  create->callback([&] {
    run = [&]() -> int {
      choice.create = true;
      if (!seedFile.empty()) {
        std::string text;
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
          const Result<DocumentSnapshot> there = engine.Read(document.collection, document.id);
          if (!there.ok()) return Failed(there.error());
          if (there.value().exists) continue;
          const Result<void> written =
              engine.Write(document.collection, document.id, document.fields);
          if (!written.ok()) return Failed(written.error());
          ++added;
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
  const auto flag = fields.find("test_flight");
  if (flag == fields.end()) return "it has no \"test_flight\", so the game will not read it";
  std::string text = flag->second.ToText();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "false") return "";
  if (text == "true") return "\"test_flight\" is true, so the game will not read it";
  return "\"test_flight\" is neither true nor false, so the game will not read it";
}

void AddConfig(CLI::App& app, StoreChoice& choice, std::string& file, std::function<int()>& run) {
  CLI::App* config =
      app.add_subcommand("config", "the remote configuration (remote_data/android_data)");
  config->require_subcommand(1);
  CLI::App* set = config->add_subcommand("set", "replace it with the JSON object of FILE");
  AddStoreOption(*set, choice);
  set->add_option("FILE", file, "a JSON object of fields")->required();
  set->callback([&] {
    run = [&]() -> int {
      std::string text;
      if (std::string why; !ReadFile(file, text, why)) {
        std::cerr << "quorrel-online: " << why << "\n";
        return kExitUsage;
      }
      const JsonParseResult parsed = ParseJson(text);
      Result<DocumentFields> fields = parsed.ok() ? DocumentFieldsFromJson(parsed.root)
                                                  : Result<DocumentFields>(Error{parsed.error});
      if (!fields.ok()) {
        std::cerr << "quorrel-online: " << file << ": " << fields.error() << "\n";
        return kExitUsage;
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<void> written = engine.Write("remote_data", "android_data", fields.value());
        if (!written.ok()) return Failed(written.error());
        std::cout << "remote configuration set (" << fields.value().size() << " fields)\n";
        if (const std::string note = TestFlightNote(fields.value()); !note.empty())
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
        const Result<DocumentSnapshot> read = engine.Read("remote_data", "android_data");
        if (!read.ok()) return Failed(read.error());
        if (!read.value().exists) return Failed("there is no remote configuration");
        std::cout << FieldsAsJson(read.value().fields).ToJson() << "\n";
        return kExitOk;
      });
    };
  });
}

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
      const Result<PictureAddress> picture = ParsePictureAddress(promo.imgUrl);
      if (!picture.ok()) {
        std::cerr << "quorrel-online: --img-url: " << picture.error() << "\n";
        return kExitUsage;
      }
      if (std::string problem = CheckWebAddress(promo.appUrl); !problem.empty()) {
        std::cerr << "quorrel-online: --app-url: " << problem << "\n";
        return kExitUsage;
      }
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<void> written =
            engine.Write("native_ads_data", promo.id,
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
  list->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll("native_ads_data");
        if (!all.ok()) return Failed(all.error());
        for (const DocumentSnapshot& entry : all.value())
          std::cout << Printable(entry.id) << "\t" << Printable(entry.Field("game_name").ToText())
                    << "\t" << Printable(entry.Field("img_url").ToText()) << "\t"
                    << Printable(entry.Field("app_url").ToText()) << "\n";
        return kExitOk;
      });
    };
  });

  CLI::App* remove = group->add_subcommand("remove", "remove an entry");
  AddStoreOption(*remove, choice);
  remove->add_option("ID", promo.id, "the entry's document id")->required();
  remove->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<bool> removed = engine.Delete("native_ads_data", promo.id);
        if (!removed.ok()) return Failed(removed.error());
        if (!removed.value()) return Failed("no promotion " + Printable(promo.id));
        std::cout << "promotion " << Printable(promo.id) << " removed\n";
        return kExitOk;
      });
    };
  });
}

void AddLeaderboard(CLI::App& app, StoreChoice& choice, std::size_t& limit,
                    std::function<int()>& run) {
  CLI::App* board =
      app.add_subcommand("leaderboard", "the users with the most stars, as the game shows them");
  AddStoreOption(*board, choice);
  board->add_option("--limit", limit, "how many (default 5)")->check(CLI::Range(1, 1000));
  board->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [&](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> top =
            engine.QueryTop("users", "totalStars", limit);
        if (!top.ok()) return Failed(top.error());
        int rank = 0;
        for (const DocumentSnapshot& user : top.value())
          std::cout << ++rank << "\t" << Printable(user.Field("userName").ToText()) << "\t"
                    << user.Field("totalStars").ToText() << "\t" << Printable(user.id) << "\n";
        return kExitOk;
      });
    };
  });
}

void AddUsers(CLI::App& app, StoreChoice& choice, std::function<int()>& run) {
  CLI::App* users = app.add_subcommand("users", "user documents");
  users->require_subcommand(1);
  CLI::App* exported =
      users->add_subcommand("export", "print every user as JSON: {\"users\": {ID: {...}}}");
  AddStoreOption(*exported, choice);
  exported->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll("users");
        if (!all.ok()) return Failed(all.error());
        std::vector<JsonNode::Member> members;
        for (const DocumentSnapshot& user : all.value())
          members.emplace_back(user.id, FieldsAsJson(user.fields));
        std::cout
            << JsonNode::MakeObject({{"users", JsonNode::MakeObject(std::move(members))}}).ToJson()
            << "\n";
        return kExitOk;
      });
    };
  });
}

void AddEvents(CLI::App& app, StoreChoice& choice, std::function<int()>& run) {
  CLI::App* events = app.add_subcommand("events", "analytics events counted by name");
  AddStoreOption(*events, choice);
  events->callback([&] {
    run = [&]() -> int {
      return WithStore(choice, [](DocumentEngine& engine) {
        const Result<std::vector<DocumentSnapshot>> all = engine.ReadAll(kAnalyticsCollection);
        if (!all.ok()) return Failed(all.error());
        std::map<std::string, int> counts;
        for (const DocumentSnapshot& event : all.value()) ++counts[event.Field("name").ToText()];
        for (const auto& [name, count] : counts)
          std::cout << Printable(name) << "\t" << count << "\n";
        return kExitOk;
      });
    };
  });
}

}  // namespace
}  // namespace quorrel::online_tool

int main(int argc, char** argv) {
  using namespace quorrel::online_tool;
  CLI::App app{"quorrel-online: set up and inspect the document store of the game's online data"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "quorrel-online " + std::string(quorrel::ProjectVersion()));
  StoreChoice choice;
  std::string seedFile, configFile;
  PromoInput promo;
  std::size_t limit = 5;
  std::function<int()> run;
  AddCreate(app, choice, seedFile, run);
  AddConfig(app, choice, configFile, run);
  AddPromo(app, choice, promo, run);
  AddLeaderboard(app, choice, limit, run);
  AddUsers(app, choice, run);
  AddEvents(app, choice, run);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = quorrel::tools::ReportCommandLineError(app, e, "quorrel-online");
    return code == 0 ? kExitOk : kExitUsage;
  }
  return run ? run() : kExitUsage;
}
