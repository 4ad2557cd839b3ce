/*
 * Brings an extension as typed to the one form used for keys and lookups, and says why a form
 * cannot be used. Normalising trims Unicode white space, drops leading dots and lowers the case
 * through a built-in table, so the result does not depend on the system's locale. It does not
 * reject anything itself; extension_refusal is meant to be run on its result. Text is walked as
 * UTF-8, one decoded character at a time.
 */
#include "assoc/extension.h"

#include "lib/utf8.h"

#include <cstdint>

namespace orveli {
namespace {

// The White_Space property of Unicode.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A run of upper-case letters and the distance to their lower-case forms. `step` 2 marks
// the alternating upper/lower pairs of the Latin, Cyrillic and Coptic extensions, where
// only the first of each pair (counted from `first`) is upper case.
struct CaseRange {
  // Both ends belong to the range. The distance is signed because some lower-case forms lie below
  // their capitals: U+0178 with -121 gives U+00FF.
  char32_t first, last;
  int32_t delta;
  int step;
};

// The first range that holds a code decides, so ranges must not overlap. U+0130 falls in the gap
// after U+012F because append_lower handles it before the search.
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, 1},     {0x00C0, 0x00D6, 32, 1},     {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012F, 1, 2},      {0x0132, 0x0137, 1, 2},      {0x0139, 0x0148, 1, 2},
    {0x014A, 0x0177, 1, 2},      {0x0178, 0x0178, -121, 1},   {0x0179, 0x017E, 1, 2},
    {0x0181, 0x0181, 210, 1},    {0x0186, 0x0186, 206, 1},    {0x0189, 0x018A, 205, 1},
    {0x018E, 0x018E, 79, 1},     {0x018F, 0x018F, 202, 1},    {0x0190, 0x0190, 203, 1},
    {0x0193, 0x0193, 205, 1},    {0x0194, 0x0194, 207, 1},    {0x0196, 0x0196, 211, 1},
    {0x0197, 0x0197, 209, 1},    {0x019C, 0x019C, 211, 1},    {0x019D, 0x019D, 213, 1},
    {0x019F, 0x019F, 214, 1},    {0x01A0, 0x01A5, 1, 2},      {0x01C4, 0x01C4, 2, 1},
    {0x01C5, 0x01C5, 1, 1},      {0x01C7, 0x01C7, 2, 1},      {0x01C8, 0x01C8, 1, 1},
    {0x01CA, 0x01CA, 2, 1},      {0x01CB, 0x01DC, 1, 2},      {0x01DE, 0x01EF, 1, 2},
    {0x01F1, 0x01F1, 2, 1},      {0x01F2, 0x01F4, 1, 2},      {0x01F8, 0x021F, 1, 2},
    {0x0222, 0x0233, 1, 2},      {0x0246, 0x024F, 1, 2},      {0x0370, 0x0373, 1, 2},
    {0x0376, 0x0376, 1, 1},      {0x037F, 0x037F, 116, 1},    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},     {0x038C, 0x038C, 64, 1},     {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},     {0x03A3, 0x03AB, 32, 1},     {0x03D8, 0x03EF, 1, 2},
    {0x03F4, 0x03F4, -60, 1},    {0x03F7, 0x03F7, 1, 1},      {0x03F9, 0x03F9, -7, 1},
    {0x03FA, 0x03FA, 1, 1},      {0x03FD, 0x03FF, -130, 1},   {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},     {0x0460, 0x0481, 1, 2},      {0x048A, 0x04BF, 1, 2},
    {0x04C0, 0x04C0, 15, 1},     {0x04C1, 0x04CE, 1, 2},      {0x04D0, 0x052F, 1, 2},
    {0x0531, 0x0556, 48, 1},     {0x10A0, 0x10C5, 7264, 1},   {0x10C7, 0x10C7, 7264, 1},
    {0x10CD, 0x10CD, 7264, 1},   {0x13A0, 0x13EF, 38864, 1},  {0x13F0, 0x13F5, 8, 1},
    {0x1C90, 0x1CBA, -3008, 1},  {0x1CBD, 0x1CBF, -3008, 1},  {0x1E00, 0x1E95, 1, 2},
    {0x1E9E, 0x1E9E, -7615, 1},  {0x1EA0, 0x1EFF, 1, 2},      {0x1F08, 0x1F0F, -8, 1},
    {0x1F18, 0x1F1D, -8, 1},     {0x1F28, 0x1F2F, -8, 1},     {0x1F38, 0x1F3F, -8, 1},
    {0x1F48, 0x1F4D, -8, 1},     {0x1F59, 0x1F5F, -8, 2},     {0x1F68, 0x1F6F, -8, 1},
    {0x1F88, 0x1F8F, -8, 1},     {0x1F98, 0x1F9F, -8, 1},     {0x1FA8, 0x1FAF, -8, 1},
    {0x1FB8, 0x1FB9, -8, 1},     {0x1FBA, 0x1FBB, -74, 1},    {0x1FBC, 0x1FBC, -9, 1},
    {0x1FC8, 0x1FCB, -86, 1},    {0x1FCC, 0x1FCC, -9, 1},     {0x1FD8, 0x1FD9, -8, 1},
    {0x1FDA, 0x1FDB, -100, 1},   {0x1FE8, 0x1FE9, -8, 1},     {0x1FEA, 0x1FEB, -112, 1},
    {0x1FEC, 0x1FEC, -7, 1},     {0x1FF8, 0x1FF9, -128, 1},   {0x1FFA, 0x1FFB, -126, 1},
    {0x1FFC, 0x1FFC, -9, 1},     {0x2126, 0x2126, -7517, 1},  {0x212A, 0x212A, -8383, 1},
    {0x212B, 0x212B, -8262, 1},  {0x2132, 0x2132, 28, 1},     {0x2160, 0x216F, 16, 1},
    {0x2183, 0x2183, 1, 1},      {0x24B6, 0x24CF, 26, 1},     {0x2C00, 0x2C2F, 48, 1},
    {0x2C60, 0x2C60, 1, 1},      {0x2C67, 0x2C6C, 1, 2},      {0x2C80, 0x2CE3, 1, 2},
    {0xA640, 0xA66D, 1, 2},      {0xA680, 0xA69B, 1, 2},      {0xA722, 0xA72F, 1, 2},
    {0xA732, 0xA76F, 1, 2},      {0xA779, 0xA77C, 1, 2},      {0xA77E, 0xA787, 1, 2},
    {0xA790, 0xA793, 1, 2},      {0xA796, 0xA7A9, 1, 2},      {0xFF21, 0xFF3A, 32, 1},
    {0x10400, 0x10427, 40, 1},   {0x104B0, 0x104D3, 40, 1},   {0x10C80, 0x10CB2, 64, 1},
    {0x118A0, 0x118BF, 32, 1},   {0x1E900, 0x1E921, 34, 1},
};

// Appends the lower-case form of one character; a code in no range is appended unchanged.
void append_lower(char32_t code, std::string& out) {
  // The one letter whose full lower case is two characters: capital I with a dot above.
  if (code == 0x0130) {
    // The two bytes are U+0307, the combining dot above, in UTF-8.
    out += "i\xCC\x87";
    return;
  }
  for (const CaseRange& range : kCaseRanges) {
    if (code < range.first || code > range.last) continue;
    // An odd distance from `first` is the lower-case half of a pair. In the range from U+0100,
    // U+0100 becomes U+0101, while U+0101 leaves the loop and is appended as it is.
    if (range.step == 2 && (code - range.first) % 2 != 0) break;
    // The sum is made in signed arithmetic for the negative distances: U+212A is 8490, and 8490 -
    // 8383 = 107, the letter "k".
    append_utf8(char32_t(int32_t(code) + range.delta), out);
    return;
  }
  append_utf8(code, out);
}

}  // namespace

std::string lower_text(std::string_view text) {
  std::string out;
  // Only a first estimate, since lowering can lengthen the text: U+0130 takes two bytes and its
  // replacement three.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Utf8Char decoded = decode_utf8_at(text, at);
    if (decoded.code) {
      append_lower(*decoded.code, out);
    } else {
      // A byte that does not decode is kept rather than dropped. The loop relies on decode_utf8_at
      // giving a length above zero in this case too, or it would not advance.
      out.push_back(text[at]);
    }
    at += decoded.length;
  }
  return out;
}

// Changes only the bytes of a to z, so the bytes of a multi-byte character pass through untouched.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// The limit counts bytes, not characters, so an extension in a non-Latin script reaches it with
// fewer letters.
std::optional<std::string> extension_refusal(std::string_view ext) {
  if (ext.empty()) return "an extension cannot be empty";
  if (ext.size() > kMaxExtensionBytes)
    return "an extension can be at most " + std::to_string(kMaxExtensionBytes) + " bytes long";
  // Checking single bytes is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above and cannot be mistaken for a dot or a slash.
  for (char c : ext) {
    // A separator or dot would make the key name another key, or another extension's.
    if (c == '.' || c == '/' || c == '\\') return "an extension cannot hold a dot, a slash or a backslash";
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "an extension cannot hold control characters";
  }
  return std::nullopt;
}

// "  ..TXT " is trimmed to "..TXT", loses its dots and becomes "txt". Inner dots stay, so "tar.gz"
// comes out whole and is left to extension_refusal. Text of nothing but white space or dots gives
// "".
std::string normalise_extension(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end) {
    const Utf8Char decoded = decode_utf8_at(text, begin);
    if (!decoded.code || !is_white_space(*decoded.code)) break;
    begin += decoded.length;
  }
  // Trailing white space: step back over continuation bytes to each character's start.
  while (end > begin) {
    // Continuation bytes have the form 10xxxxxx. For a trailing U+3000, bytes E3 80 80, `start`
    // moves back from the last byte to E3.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const Utf8Char decoded = decode_utf8_at(text, start);
    // The character must end exactly at `end`. For a space followed by a stray 0x80, `start` lands
    // on the space, whose length of 1 falls short, so the stray byte is not cut off with it.
    if (!decoded.code || start + decoded.length != end || !is_white_space(*decoded.code)) break;
    end = start;
  }
  // Dots are dropped after trimming, as white space in front would otherwise hide them.
  std::string_view trimmed = text.substr(begin, end - begin);
  while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
  return lower_text(trimmed);
}

}  // namespace orveli
