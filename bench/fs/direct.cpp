// The file commands' own cost, without a transport: fs_read of a file and fs_write of it in
// 8 MiB chunks through Bridge::run_now, in milliseconds. Built and run by hand:
//   g++ -O2 -std=c++20 -Ihost bench/fs/direct.cpp build/liborveli_core.a build/liborveli_assets.a \
//       $(pkg-config --libs gio-2.0) -lcrypto -lz -lpthread -o /tmp/fs-direct
//   ORVELI_DRIVES=D=/folder/with/big.bin /tmp/fs-direct big.bin
#include <chrono>
#include <cstdio>
#include <string>

#include "lib/bridge.h"
#include "lib/command_table.h"

int main(int argc, char** argv) {
  using namespace orveli;
  if (argc < 2) return 2;
  AppState state;
  Bridge bridge(state, build_command_table(), nullptr, 1);
  auto now = [] { return std::chrono::steady_clock::now(); };
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  auto start = now();
  BridgeReply read = bridge.run_now({"fs_read", Json{{"drive", "D"}, {"path", {argv[1]}}, {"limit", nullptr}}.dump(), ""});
  double read_ms = ms(now() - start);
  const size_t chunk = 8u << 20;
  start = now();
  for (size_t at = 0; at < read.body.size(); at += chunk) {
    Json header{{"drive", "D"}, {"path", {"direct-copy.bin"}}, {"tag", "direct"}, {"append", at > 0},
                {"last", at + chunk >= read.body.size()}, {"mtime", 0}};
    std::string qz;
    for (unsigned char c : header.dump()) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      qz += escaped;
    }
    BridgeReply reply = bridge.run_now({"fs_write", read.body.substr(at, chunk), qz});
    if (reply.status != 200) return std::printf("%s\n", reply.body.c_str()), 1;
  }
  std::printf("fs_read %.0f ms (%zu bytes), fs_write %.0f ms\n", read_ms, read.body.size(), ms(now() - start));
}
