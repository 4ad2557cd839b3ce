#pragma once
// The writes under way in this process: which partial file each one made and how long it is.
// A chunk that adds to a partial file must find exactly that file, so a save whose partial
// file was removed, replaced or finished already can never end as a success with its first
// chunks lost.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace orveli {

// The file a write made, as the system identifies it, and its length after the last chunk.
struct PartialRecord {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
};

class WriteRegistry {
 public:
  // Takes the partial file for one chunk; false when another chunk holds it. With `fresh`
  // (the write's first chunk) any record of it is dropped first; otherwise the record must
  // exist and is copied into `record`.
  bool claim(const std::string& partial, bool fresh, PartialRecord& record);
  // Gives the partial file back after a chunk, with what it now is.
  void release(const std::string& partial, const PartialRecord& record);
  // The write has ended (renamed, failed or aborted).
  void forget(const std::string& partial);

 private:
  struct Entry {
    PartialRecord record;
    bool known = false;  // a chunk has finished with it
    bool busy = false;
  };
  std::mutex lock_;
  std::map<std::string, Entry> writes_;
};

WriteRegistry& write_registry();

}  // namespace orveli
