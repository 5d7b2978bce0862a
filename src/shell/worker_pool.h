// A small pool of worker threads taking tasks in order, behind spawn_task. Workers start as tasks
// need them, up to a maximum, and are never joined: they wait for work until the process ends,
// so their shared state outlives the pool object.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace shell {

class WorkerPool {
 public:
  explicit WorkerPool(int max_workers);

  // Queues `task`; a task that throws is reported and the worker goes on.
  void post(std::function<void()> task);

  int workers() const;
  int idle_workers() const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    int max_workers = 0;
    int workers = 0;
    int idle = 0;
  };
  static void work(State& state);

  std::shared_ptr<State> m_state;
};

}  // namespace shell
