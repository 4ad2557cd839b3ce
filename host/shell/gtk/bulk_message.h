#pragma once
// The user message of the desktop window's bulk road, as both of its ends write it.
//
// Page to shell: name kBulkMessage, parameters (sss) = command name, JSON arguments,
// percent-encoded "x-qz" arguments; a raw body comes as the message's one descriptor, a
// sealed memory file. Reply: (usb) = status (200 or a refusal/failure), the JSON answer or
// the failure's sentence, and whether the answer is raw bytes, which then come as the
// reply's one descriptor, a sealed memory file.
namespace orveli::gtk {

inline constexpr const char* kBulkMessage = "orveli-bulk";

}  // namespace orveli::gtk
