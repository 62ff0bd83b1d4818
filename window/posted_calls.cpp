#include "window/posted_calls.h"

namespace tc {

void PostedCalls::push(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void PostedCalls::run_all() {
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (calls_.empty()) return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();  // outside the lock: the call may post again
  }
}

}  // namespace tc
