// The bridge refuses bad requests with a sentence before any command runs.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "lib/bridge.h"

namespace orveli {
namespace {

// Counts the runs of the probe and chunk handlers, so a test can tell a refused request from one
// that reached its command.
struct Probe {
  std::atomic<int> runs{0};
};

// The handlers keep a reference to the probe, so it must outlive the bridge that holds the table.
// The tests declare it first, which destroys it last.
CommandTable probe_table(Probe& probe) {
  CommandTable table;
  // One argument of each type in use, so a single command can exercise every type check.
  table.add(Command{"probe",
                    RunMode::Sync,
                    ArgSource::JsonBody,
                    {{"name", ArgType::Text},
                     {"path", ArgType::TextList},
                     {"flag", ArgType::Bool},
                     {"when", ArgType::Number},
                     {"limit", ArgType::NumberOrNull},
                     {"op", ArgType::Unsigned32}},
                    [&probe](CommandContext& context) {
                      ++probe.runs;
                      return CommandResult::json(context.args.at("name"));
                    }});
  // The arguments come from the request's header field here, which leaves the body free for raw
  // bytes; the reply gives their count.
  table.add(Command{"chunk", RunMode::Sync, ArgSource::QzHeader, {{"tag", ArgType::Text}},
                    [&probe](CommandContext& context) {
                      ++probe.runs;
                      return CommandResult::json(Json{{"tag", context.args.at("tag")}, {"bytes", context.body.size()}});
                    }});
  // Declares no arguments and throws on a pooled run, to show that an exception becomes a reply.
  table.add(Command{"boom", RunMode::Pooled, ArgSource::JsonBody, {},
                    [](CommandContext&) -> CommandResult { throw std::logic_error("Something broke inside"); }});
  return table;
}

// Valid at the edges: limit may be null, and 4294967295 is the largest value that op takes.
const char* kGood = R"({"name":"a","path":["x","y"],"flag":true,"when":1.5,"limit":null,"op":4294967295})";

TEST(ArgumentCheck, RefusesEveryMalformedRequestWithASentenceAndRunsNothing) {
  Probe probe;
  AppState state;
  Bridge bridge(state, probe_table(probe), nullptr, 1);
  struct Case {
    std::string command;
    std::string body;
    std::string sentence;
  };
  // Each probe case with an object body breaks one argument and keeps the others valid, so the
  // expected sentence can only come from that one. For op the cases are just below the range at
  // -1, just above it at 4294967296, and inside it but not whole at 1.5.
  const std::vector<Case> cases = {
      {"nope", "{}", "Unknown command: nope"},
      {"probe", "not json", "The arguments of probe are not a JSON object"},
      {"probe", "[1,2]", "The arguments of probe are not a JSON object"},
      {"probe", R"({"path":[],"flag":true,"when":1,"limit":1,"op":1})", "The command probe is missing its argument name"},
      {"probe", R"({"name":1,"path":[],"flag":true,"when":1,"limit":1,"op":1})", "The argument name of probe must be a text"},
      {"probe", R"({"name":"a","path":["a",2],"flag":true,"when":1,"limit":1,"op":1})", "The argument path of probe must be a list of texts"},
      {"probe", R"({"name":"a","path":"a","flag":true,"when":1,"limit":1,"op":1})", "The argument path of probe must be a list of texts"},
      {"probe", R"({"name":"a","path":[],"flag":"yes","when":1,"limit":1,"op":1})", "The argument flag of probe must be true or false"},
      {"probe", R"({"name":"a","path":[],"flag":true,"when":"1","limit":1,"op":1})", "The argument when of probe must be a number"},
      {"probe", R"({"name":"a","path":[],"flag":true,"when":1,"limit":-1,"op":1})", "The argument limit of probe must be a non-negative number or null"},
      {"probe", R"({"name":"a","path":[],"flag":true,"when":1,"limit":1,"op":-1})", "The argument op of probe must be a whole number from 0 to 4294967295"},
      {"probe", R"({"name":"a","path":[],"flag":true,"when":1,"limit":1,"op":4294967296})", "The argument op of probe must be a whole number from 0 to 4294967295"},
      {"probe", R"({"name":"a","path":[],"flag":true,"when":1,"limit":1,"op":1.5})", "The argument op of probe must be a whole number from 0 to 4294967295"},
  };
  for (const auto& c : cases) {
    BridgeReply reply = bridge.run_now({c.command, c.body, ""});
    EXPECT_EQ(reply.status, 400) << c.body;
    EXPECT_EQ(reply.content_type, "text/plain; charset=utf-8");
    EXPECT_EQ(reply.body, c.sentence) << c.body;
  }
  // Still zero after all the refusals, so the checks come before the handler.
  EXPECT_EQ(probe.runs, 0);

  // The same bridge accepts good arguments, which shows that the refusals above were not due to
  // the table or its set-up.
  BridgeReply ok = bridge.run_now({"probe", kGood, ""});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.content_type, "application/json");
  // The reply is JSON text, so the quotes are part of the body.
  EXPECT_EQ(ok.body, "\"a\"");
  EXPECT_EQ(probe.runs, 1);
}

TEST(ArgumentCheck, ReadsHeaderArgumentsAndKeepsTheRawBody) {
  Probe probe;
  AppState state;
  Bridge bridge(state, probe_table(probe), nullptr, 1);
  // The length is given because the bytes start with a zero, where a plain literal would end and
  // leave an empty body. The header decodes to {"tag":"k3j9"}.
  BridgeReply ok = bridge.run_now({"chunk", std::string("\0\1\2", 3), "%7B%22tag%22%3A%22k3j9%22%7D"});
  ASSERT_EQ(ok.status, 200) << ok.body;
  // Both sides are parsed, so key order and spacing do not matter.
  EXPECT_EQ(Json::parse(ok.body), Json::parse(R"({"tag":"k3j9","bytes":3})"));

  // No header, JSON cut short, an escape that is not hex, an escape cut short, a tag that is a
  // number, and bytes outside ASCII.
  for (const char* header : {"", "%7B%22tag", "%ZZ", "%7", "{\"tag\":1}", "caf\xc3\xa9"}) {
    BridgeReply refused = bridge.run_now({"chunk", "", header});
    EXPECT_EQ(refused.status, 400) << header;
    EXPECT_FALSE(refused.body.empty());
  }
  // The one run is the good request above; none of the refused headers reached the handler.
  EXPECT_EQ(probe.runs, 1);
}

TEST(Bridge, TurnsAFaultInsideACommandIntoItsSentence) {
  Probe probe;
  AppState state;
  Bridge bridge(state, probe_table(probe), nullptr, 2);
  std::promise<BridgeReply> answer;
  // The reply arrives through a callback, so the promise carries it back and get() waits for it.
  // The empty body is accepted for a command without arguments: the reply holds the handler's own
  // exception text.
  bridge.handle({"boom", "", ""}, [&](BridgeReply reply) { answer.set_value(std::move(reply)); });
  BridgeReply reply = answer.get_future().get();
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, "Something broke inside");
}

TEST(PercentDecode, DecodesEscapesAndRejectsBrokenOnes) {
  // Hex digits count in either case, and the last three escapes are the UTF-8 bytes of one
  // character, the euro sign.
  EXPECT_EQ(percent_decode("a%20b%2F%e2%82%ac"), "a b/\xe2\x82\xac");
  EXPECT_EQ(percent_decode("plain"), "plain");
  // A percent sign needs two hex digits after it; with none, with one, or with a letter such as g
  // there is no result at all, not a partly decoded text.
  EXPECT_FALSE(percent_decode("%"));
  EXPECT_FALSE(percent_decode("%4"));
  EXPECT_FALSE(percent_decode("%g0"));
}

}  // namespace
}  // namespace orveli
