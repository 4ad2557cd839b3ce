/*
 * Answers fs_grep by walking a folder tree with an explicit stack instead of recursion. Files that
 * pass the name filter and the size limit are read whole, turned into text and given to one
 * TextMatcher. Their hits go to Batches, which sends them as progress messages, so the final
 * answer holds only totals. The line count kept in Batches is also the search's budget: it limits
 * what the matcher may still add and ends the walk at 20000 lines. The matcher shares the cancel
 * flag, so a cancel can also stop the search inside a file.
 */
#include "fsops/grep_command.h"

#include <algorithm>
#include <chrono>

#include "fsops/entry.h"
#include "fsops/long_commands.h"
#include "fsops/text_search.h"
#include "path/address.h"
#include "path/path_rules.h"

namespace orveli {

namespace {

constexpr size_t kMaxLines = 20000;             // lines with matches in one search
constexpr uint64_t kContentLimit = 8ull << 20;  // larger files are not read
constexpr size_t kBatchLines = 256;
constexpr auto kBatchTime = std::chrono::milliseconds(50);

// Drops the operation's entry from the state when the scope ends, by return or by exception.
// Copying is deleted because a copy would call forget a second time.
class ForgetOp {
 public:
  ForgetOp(AppState& state, uint32_t op) : state_(state), op_(op) {}
  ~ForgetOp() { state_.forget(op_); }
  ForgetOp(const ForgetOp&) = delete;
  ForgetOp& operator=(const ForgetOp&) = delete;

 private:
  AppState& state_;
  uint32_t op_;
};

// A folder still to be listed: `path` is what the system opens, `names` the same place as the page
// addresses it, carried along so a hit's address need not be worked out from a system path.
struct Folder {
  std::string path;
  std::vector<std::string> names;
};

// Reads a whole file below the limit into `content`, as large as it was listed: once that
// many bytes are in, no further read asks whether it grew since. False when it cannot be
// read or grew past the limit.
bool read_small_file(const std::string& path, uint64_t size, std::string& content) {
  platform::FileHandle file;
  if (platform::open_file(path, platform::OpenMode::ReadListed, file)) return false;
  // One byte more than listed, so an empty file still gets one read and growth can show. A file
  // listed at 8,388,607 bytes that fills the 8,388,608 byte buffer has reached kContentLimit and
  // is refused.
  content.resize(size_t(size) + 1);
  size_t filled = 0, got = 0;
  while (filled < content.size()) {
    if (platform::read_some(file, content.data() + filled, content.size() - filled, got)) return false;
    if (got == 0) break;
    filled += got;
    if (filled == size) break;
  }
  if (filled >= kContentLimit) return false;
  content.resize(filled);
  return true;
}

Json line_json(const LineHit& hit) {
  Json marks = Json::array();
  for (const auto& [s, e] : hit.marks) marks.push_back(Json::array({s, e}));
  return Json{{"line", hit.line}, {"text", hit.text}, {"at", hit.at}, {"matches", hit.matches}, {"marks", std::move(marks)}};
}

// Streams the files with matches to the page in batches: at once for the first, then every
// 50 ms or 256 lines, so a large tree shows its first results early without a message per file.
class Batches {
 public:
  explicit Batches(const ProgressSender& send) : send_(send), last_(std::chrono::steady_clock::now()) {}

  void add(Json file, size_t lines) {
    pending_.push_back(std::move(file));
    pending_lines_ += lines;
    lines_ += lines;
  }
  void tick(uint64_t searched, bool force = false) {
    auto now = std::chrono::steady_clock::now();
    // The clock is only looked at when a file is done; no timer runs. The first hit goes out at
    // once, a hit 10 ms later waits until a tick finds 50 ms passed or 256 lines gathered.
    bool due = now - last_ >= kBatchTime || pending_lines_ >= kBatchLines || (!sent_any_ && !pending_.empty());
    if (!force && !due) return;
    // With no hits waiting, a bare count of searched files goes out at most every 200 ms.
    if (pending_.empty() && !force && now - last_ < 4 * kBatchTime) return;
    send_(Json{{"searched", searched}, {"lines", lines_}, {"files", std::move(pending_)}});
    pending_ = Json::array();
    // Only a message with lines uses up the immediate first send; bare counts before it do not.
    sent_any_ = sent_any_ || pending_lines_ > 0;
    pending_lines_ = 0;
    last_ = now;
  }
  size_t lines() const { return lines_; }

 private:
  const ProgressSender& send_;
  Json pending_ = Json::array();
  size_t pending_lines_ = 0, lines_ = 0;
  bool sent_any_ = false;
  std::chrono::steady_clock::time_point last_;
};

CommandResult grep_command(CommandContext& context) {
  const uint32_t op = context.args.at("op").get<uint32_t>();
  CancelFlag flag = context.state.cancel_flag(op);
  std::string start = resolve_args(context);
  ForgetOp forget(context.state, op);
  TextQuery query;
  query.needle = context.args.at("needle").get<std::string>();
  if (query.needle.empty()) throw CommandFailure("The argument needle of fs_grep must not be empty");
  query.case_sensitive = context.args.at("caseSensitive").get<bool>();
  query.whole_word = context.args.at("wholeWord").get<bool>();
  query.regex = context.args.at("regex").get<bool>();
  const TextMatcher matcher(query, flag);
  const auto patterns = search_patterns(context.args.at("filter").get<std::string>());
  const bool match_all = std::any_of(patterns.begin(), patterns.end(), [](const auto& p) { return p == U"*"; });

  platform::ItemInfo top;
  // Checked here because the walk skips folders it cannot list: a missing start would otherwise be
  // answered as a search with no hits.
  if (platform::SysCode code = platform::stat_item(start, false, top)) fail_with(code);
  if (!top.is_dir) throw CommandFailure("Not a folder");

  const char sep = platform::path_rules().sep;
  Batches batches(context.progress);
  uint64_t searched = 0, files_with_hits = 0, matches = 0, too_large = 0, slow_lines = 0;
  bool capped = false;
  std::vector<Folder> stack;
  {
    Folder first{start, {}};
    for (const auto& name : context.args.at("path"))
      if (name.get<std::string>() != ".") first.names.push_back(name.get<std::string>());
    stack.push_back(std::move(first));
  }
  std::vector<platform::ListedItem> items;
  std::string content, decoded;
  std::vector<LineHit> hits;
  try {
    while (!stack.empty() && !capped && !flag->load()) {
      Folder folder = std::move(stack.back());
      stack.pop_back();
      items.clear();
      if (platform::list_folder(folder.path, false, items)) continue;
      std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
      std::string prefix = folder.path;
      if (prefix.back() != sep) prefix.push_back(sep);
      std::vector<Folder> below;
      for (const platform::ListedItem& item : items) {
        if (flag->load() || capped) break;
        if (!item.readable) continue;
        // Taken before the name filter, which applies to files only: with *.txt, a folder named
        // docs is still entered.
        if (item.info.is_dir) {
          Folder child{prefix + item.name, folder.names};
          child.names.push_back(item.name);
          below.push_back(std::move(child));
          continue;
        }
        // Links are not followed and pipes or devices never read, as in the name search.
        if (item.info.is_link || item.info.special) continue;
        if (!match_all) {
          std::u32string name = code_points(fold_case(item.name));
          if (!std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return glob_match(p, name); })) continue;
        }
        // Exactly 8 MiB counts as too large. Such a file adds to tooLarge and not to searched.
        if (item.info.size >= kContentLimit) {
          ++too_large;
          continue;
        }
        ++searched;
        if (!read_small_file(prefix + item.name, item.info.size, content)) {
          batches.tick(searched);
          continue;
        }
        // `text` is a view, so both buffers must stay unchanged until the matcher is done with it.
        // Without a value the file gives no hits but still counts as searched.
        std::optional<std::string_view> text = text_of_file(content, decoded);
        if (text) {
          hits.clear();
          // The matcher gets what is left of the budget: after 19990 lines, 10 more. The
          // subtraction cannot wrap, since reaching kMaxLines sets `capped` and no further file is
          // read.
          slow_lines += matcher.search(*text, kMaxLines - batches.lines(), hits);
        }
        if (text && !hits.empty()) {
          ++files_with_hits;
          Json lines = Json::array();
          for (const LineHit& hit : hits) {
            matches += hit.matches;
            lines.push_back(line_json(hit));
          }
          std::vector<std::string> names = folder.names;
          names.push_back(item.name);
          batches.add(Json{{"path", names}, {"size", item.info.size}, {"mtime", whole_milliseconds(item.info.mtime_ns)},
                           {"lines", std::move(lines)}},
                      hits.size());
          if (batches.lines() >= kMaxLines) capped = true;
        }
        batches.tick(searched);
      }
      // Folders in name order: the last pushed is taken first.
      for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(std::move(*it));
    }
  } catch (const SearchCancelled&) {
    // The flag is set; the answer below says so.
  }
  // Forced, so hits still held back go out before the answer, after a cancel too. A file cancelled
  // midway never reached add and is absent.
  batches.tick(searched, true);
  return CommandResult::json(Json{{"searched", searched},
                                  {"files", files_with_hits},
                                  {"lines", batches.lines()},
                                  {"matches", matches},
                                  {"capped", capped},
                                  {"maxLines", kMaxLines},
                                  {"tooLarge", too_large},
                                  {"slowLines", slow_lines},
                                  {"sizeLimit", kContentLimit},
                                  {"cancelled", flag->load()}});
}

}  // namespace

// grep_command reads these arguments with at and get and checks no types itself, so a name or type
// changed there must change here.
void add_grep_commands(CommandTable& table) {
  table.add(Command{"fs_grep",
                    RunMode::Long,
                    ArgSource::JsonBody,
                    {{"drive", ArgType::Text},
                     {"path", ArgType::TextList},
                     {"needle", ArgType::Text},
                     {"caseSensitive", ArgType::Bool},
                     {"wholeWord", ArgType::Bool},
                     {"regex", ArgType::Bool},
                     {"filter", ArgType::Text},
                     {"op", ArgType::Unsigned32},
                     {"progress", ArgType::Unsigned32}},
                    grep_command});
}

}  // namespace orveli
