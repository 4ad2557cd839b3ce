#pragma once
// Hands work from the bridge's worker threads to the GTK main thread, in the order it
// was posted: command replies and progress messages share one queue, so a command's
// progress always reaches the page before its answer.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace orveli::gtk {

class MainThreadQueue {
 public:
  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Safe from any thread. The task runs later on the thread of the default main
  // context, never inside this call; after close() it is dropped without running.
  void post(std::function<void()> task);

  // Drops pending tasks and refuses new ones (the window is gone).
  void close();

 private:
  struct Shared {
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
    bool scheduled = false;
    bool closed = false;
  };
  static int drain(void* data);

  std::shared_ptr<Shared> shared_;
};

}  // namespace orveli::gtk
