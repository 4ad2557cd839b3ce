// The interface pack, pulled into the executable at build time. ORVELI_ASSET_PACK is the
// pack's absolute path, set by CMake.
#include "lib/assets.h"

#define ORVELI_STR2(x) #x
#define ORVELI_STR(x) ORVELI_STR2(x)

#if defined(_WIN32)
#define ORVELI_RODATA ".section .rdata,\"dr\"\n"
#else
#define ORVELI_RODATA ".section .rodata\n"
#endif

__asm__(ORVELI_RODATA
        ".balign 16\n"
        ".globl orveli_asset_pack_begin\n"
        "orveli_asset_pack_begin:\n"
        ".incbin \"" ORVELI_STR(ORVELI_ASSET_PACK) "\"\n"
        ".globl orveli_asset_pack_end\n"
        "orveli_asset_pack_end:\n"
        ".byte 0\n"
        ".text\n");

extern "C" const char orveli_asset_pack_begin[];
extern "C" const char orveli_asset_pack_end[];

namespace orveli {

const AssetTable& AssetTable::embedded() {
  static const AssetTable table =
      parse(std::string_view(orveli_asset_pack_begin, size_t(orveli_asset_pack_end - orveli_asset_pack_begin)));
  return table;
}

}  // namespace orveli
