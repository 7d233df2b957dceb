#pragma once
#include <signal.h>

#include <string>

namespace quillet::files {

// The hidden files that exist while a batch is written, so that a program
// ended by a signal can remove them. The list is made of fixed slots that are
// reused, never freed, so a signal handler reads it without allocating or
// locking.
class TemporaryFiles {
 public:
  // Holds SIGINT, SIGTERM and SIGHUP back on this thread while a name and its
  // file come or go together, so a handler never finds a file without its
  // name.
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    sigset_t saved_;
  };
  // The slot's number, or -1 when the name is too long to list (a name the
  // system would refuse anyway).
  static int add(const std::string& path);
  static void remove(int slot);
  // Removes every listed file; async-signal-safe.
  static void unlinkAll() noexcept;
};

// From now on SIGINT, SIGTERM and SIGHUP remove the listed files first and
// then end the program as they would have. A signal the program was started
// ignoring stays ignored.
void removeTemporaryFilesOnSignals();

}  // namespace quillet::files
