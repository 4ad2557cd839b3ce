#include "shell/gtk/main_thread.h"

#include <glib.h>

namespace orveli::gtk {

MainThreadQueue::MainThreadQueue() : shared_(std::make_shared<Shared>()) {}

MainThreadQueue::~MainThreadQueue() {
  close();
}

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard guard(shared_->lock);
  if (shared_->closed) return;
  shared_->tasks.push_back(std::move(task));
  if (shared_->scheduled) return;
  shared_->scheduled = true;
  // Default priority, not idle: replies must not wait behind redraws.
  g_idle_add_full(G_PRIORITY_DEFAULT, reinterpret_cast<GSourceFunc>(&MainThreadQueue::drain),
                  new std::shared_ptr<Shared>(shared_),
                  [](gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); });
}

void MainThreadQueue::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(shared_->lock);
    shared_->closed = true;
    dropped.swap(shared_->tasks);
  }
  // The tasks' captures (pending requests) are released here, outside the lock.
}

// Runs every task queued so far; tasks posted meanwhile schedule the next round.
int MainThreadQueue::drain(void* data) {
  auto& shared = *static_cast<std::shared_ptr<Shared>*>(data);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(shared->lock);
    shared->scheduled = false;
    if (shared->closed) return G_SOURCE_REMOVE;
    batch.swap(shared->tasks);
  }
  for (auto& task : batch) {
    {
      std::lock_guard guard(shared->lock);
      if (shared->closed) break;
    }
    task();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace orveli::gtk
