#include "files/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace quillet::files {

namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { kFree, kFilling, kListed };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

constexpr int kSlotsPerBlock = 16;

// Blocks are added as a batch grows and kept for the program's life: a
// handler may be walking them.
struct Block {
  Slot slots[kSlotsPerBlock];
  std::atomic<Block*> next{nullptr};
};

Block firstBlock;
// Between threads adding names; the handler never takes it.
std::mutex adding;

Slot* slotAt(int index) {
  Block* block = &firstBlock;
  for (; index >= kSlotsPerBlock; index -= kSlotsPerBlock) block = block->next.load();
  return &block->slots[index];
}

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void removeAndEnd(int signal) {
  const int savedErrno = errno;
  TemporaryFiles::unlinkAll();
  // SA_RESETHAND has put the default action back: once this handler returns,
  // the signal ends the program as it would have, and its parent sees why.
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

TemporaryFiles::Held::Held() {
  const sigset_t set = handledSet();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

TemporaryFiles::Held::~Held() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

int TemporaryFiles::add(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  const std::lock_guard lock(adding);
  int index = 0;
  for (Block* block = &firstBlock;; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      int expected = kFree;
      if (slot.state.compare_exchange_strong(expected, kFilling)) {
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kListed);
        return index;
      }
      ++index;
    }
    if (!block->next.load()) block->next.store(new Block);
  }
}

void TemporaryFiles::remove(int slot) {
  if (slot >= 0) slotAt(slot)->state.store(kFree);
}

void TemporaryFiles::unlinkAll() noexcept {
  for (Block* block = &firstBlock; block; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      if (slot.state.load() == kListed) ::unlink(slot.path);
    }
  }
}

void removeTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  action.sa_mask = handledSet();
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kHandledSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace quillet::files
