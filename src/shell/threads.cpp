// Threads of the host: named threads with a chosen stack, and the small worker pool behind
// spawn_task. Workers are never joined: the process ends while they wait for work.
#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "shell/guard.h"
#include "shell/shell.h"
#include "shell/worker_pool.h"

namespace shell {

struct ThreadHandle::Impl {
  pthread_t thread{};
  std::string name;
  std::function<void()> body;
  std::string failure;  // set by the thread when its body threw
  bool failed = false;
};

ThreadHandle::ThreadHandle(ThreadHandle&&) noexcept = default;
ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) {
    if (m_impl) pthread_detach(m_impl->thread);
    m_impl = std::move(other.m_impl);
  }
  return *this;
}

ThreadHandle::~ThreadHandle() {
  if (m_impl) pthread_detach(m_impl->thread);
}

namespace {

// The thread shares its record with the handle, so either may go first.
void* thread_main(void* arg) {
  std::unique_ptr<std::shared_ptr<ThreadHandle::Impl>> owner(
      static_cast<std::shared_ptr<ThreadHandle::Impl>*>(arg));
  ThreadHandle::Impl* impl = owner->get();
  if (!impl->name.empty()) {
    // The kernel keeps at most 15 bytes of a thread's name.
    pthread_setname_np(pthread_self(), impl->name.substr(0, 15).c_str());
  }
  try {
    impl->body();
  } catch (const std::exception& e) {
    impl->failed = true;
    impl->failure = e.what();
  } catch (...) {
    impl->failed = true;
    impl->failure = "unknown failure";
  }
  impl->body = nullptr;
  return nullptr;
}

}  // namespace

platform::Result<ThreadHandle> spawn_thread(std::string name, std::size_t stack_size,
                                            std::function<void()> body) {
  auto impl = std::make_shared<ThreadHandle::Impl>();
  impl->name = std::move(name);
  impl->body = std::move(body);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = stack_size ? pthread_attr_setstacksize(&attr, stack_size) : 0;
  auto* thread_ref = new std::shared_ptr<ThreadHandle::Impl>(impl);
  if (rc == 0) rc = pthread_create(&impl->thread, &attr, thread_main, thread_ref);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete thread_ref;
    return platform::Error{platform::os_error_text(rc)};
  }
  ThreadHandle handle;
  handle.m_impl = std::move(impl);
  return handle;
}

platform::Status join_thread(ThreadHandle handle) {
  std::shared_ptr<ThreadHandle::Impl> impl = std::move(handle.m_impl);
  if (!impl) return platform::Error{"no thread to join"};
  int rc = pthread_join(impl->thread, nullptr);
  if (rc != 0) return platform::Error{platform::os_error_text(rc)};
  if (impl->failed) return platform::Error{impl->failure};
  return platform::Ok{};
}

WorkerPool::WorkerPool(int max_workers) : m_state(std::make_shared<State>()) {
  m_state->max_workers = max_workers;
}

void WorkerPool::post(std::function<void()> task) {
  State& state = *m_state;
  {
    std::lock_guard lock(state.mutex);
    state.tasks.push_back(std::move(task));
    // A worker counts as idle until it wakes up and takes a task, so every queued task needs an
    // idle worker of its own; otherwise this one would wait behind a task already taken.
    if (state.tasks.size() > static_cast<std::size_t>(state.idle) &&
        state.workers < state.max_workers) {
      ++state.workers;
      std::thread([state = m_state] { work(*state); }).detach();
    }
  }
  state.wake.notify_one();
}

int WorkerPool::workers() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->workers;
}

int WorkerPool::idle_workers() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->idle;
}

void WorkerPool::work(State& state) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(state.mutex);
      ++state.idle;
      state.wake.wait(lock, [&state] { return !state.tasks.empty(); });
      --state.idle;
      task = std::move(state.tasks.front());
      state.tasks.pop_front();
    }
    // A failing task must not take the worker down.
    guard_entry("task", task);
  }
}

void spawn_task(std::function<void()> task) {
  // Never destroyed: workers may still run tasks while the process ends.
  static WorkerPool* pool = new WorkerPool(4);
  pool->post(std::move(task));
}

}  // namespace shell
