// Linux has no registry of default programs that the editor writes to: associations are
// left to the desktop's own settings. Reads find nothing, changes are refused.
#include "assoc/registry.h"

namespace orveli {
namespace {

class NoRegistry final : public ClassesRegistry {
 public:
  std::string unavailable_reason() const override {
    return "File associations can only be managed by the desktop app on Windows.";
  }
  std::optional<std::string> read_default(const std::string&) override { return std::nullopt; }
  std::optional<std::string> write_default(const std::string&, const std::string&) override {
    return unavailable_reason();
  }
  std::optional<std::string> clear_default(const std::string&) override { return unavailable_reason(); }
  void delete_tree(const std::string&) override {}
};

}  // namespace

ClassesRegistry& platform_classes_registry() {
  static NoRegistry registry;
  return registry;
}

}  // namespace orveli
