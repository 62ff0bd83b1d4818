// Calls posted from any thread and run, in the order posted, by the window thread
// when its binding's loop gets to them: what Binding::post queues.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace tc {

class PostedCalls {
 public:
  void push(std::function<void()> call);  // any thread
  // Runs every queued call, and the ones they post meanwhile; window thread.
  void run_all();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace tc
