// A sampling profiler for the benchmarks, for machines without perf.
//
// While it runs, SIGPROF interrupts the process after every slice of CPU
// time (the kernel rounds the slice up to its tick: 4 ms on a 250 Hz
// kernel) and the interrupted call stack is kept in a preallocated buffer.
// Write() saves the stacks and the process's memory map;
// bench/support/sample_report.py turns them into inclusive and self
// shares per function (build with -g for names and inlined frames:
// cmake --preset bench -B build/bench-prof -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG -g").
//
// Benchmarks sample their timed loop when HF_BENCH_SAMPLES names a file:
//   HF_BENCH_SAMPLES=/tmp/frame.txt ./build/bench-prof/bench/bench_frame --benchmark_filter=enemies:5000/tuned:1
//   python3 bench/support/sample_report.py /tmp/frame.txt
// Each timed loop appends to the file; unset, nothing is sampled.
//
// Linux and glibc only (backtrace in the handler), as the benchmarks are.
#pragma once

#include <execinfo.h>
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench_support {

class Sampler {
 public:
  static constexpr int kDepth = 48;
  static constexpr size_t kMaxSamples = 200000;

  // A sampler when HF_BENCH_SAMPLES is set, else null.
  static Sampler* FromEnvironment() {
    static Sampler* sampler = std::getenv("HF_BENCH_SAMPLES") ? new Sampler : nullptr;
    return sampler;
  }

  // Samples until Stop; `microseconds` of CPU time between samples.
  void Start(long microseconds = 1000) {
    count_ = 0;
    Active() = this;
    struct sigaction sa{};
    sa.sa_sigaction = &Sampler::OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPROF, &sa, nullptr);
    itimerval t{};
    t.it_interval.tv_usec = microseconds;
    t.it_value.tv_usec = microseconds;
    setitimer(ITIMER_PROF, &t, nullptr);
  }
  void Stop() {
    itimerval t{};
    setitimer(ITIMER_PROF, &t, nullptr);
    Active() = nullptr;
  }
  // Appends the stacks taken since Start, with the memory map, to HF_BENCH_SAMPLES.
  void Write(const char* label) const {
    const char* path = std::getenv("HF_BENCH_SAMPLES");
    if (!path) return;
    FILE* out = std::fopen(path, "a");
    if (!out) return;
    std::fprintf(out, "L %s\n", label);
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
      char line[1024];
      while (std::fgets(line, sizeof line, maps)) std::fprintf(out, "M %s", line);
      std::fclose(maps);
    }
    const size_t n = count_.load();
    for (size_t i = 0; i < n; ++i) {
      std::fputc('S', out);
      for (int k = 0; k < lengths_[i]; ++k)
        std::fprintf(out, " %lx", reinterpret_cast<unsigned long>(stacks_[i * kDepth + static_cast<size_t>(k)]));
      std::fputc('\n', out);
    }
    std::fclose(out);
  }
  size_t samples() const { return count_.load(); }

 private:
  Sampler() : stacks_(kMaxSamples * kDepth), lengths_(kMaxSamples) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the first signal
  }
  static Sampler*& Active() {
    static Sampler* active = nullptr;
    return active;
  }
  static void OnSignal(int, siginfo_t*, void* context) {
    Sampler* s = Active();
    const size_t i = s ? s->count_.load(std::memory_order_relaxed) : kMaxSamples;
    if (i >= kMaxSamples) return;
    void** slot = s->stacks_.data() + i * kDepth;
    int n = backtrace(slot, kDepth);
    // Drop the handler's own frames: the stack starts at the interrupted
    // instruction.
    const auto* uc = static_cast<const ucontext_t*>(context);
    void* pc = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
    int skip = -1;
    for (int k = 0; k < n; ++k)
      if (slot[k] == pc) {
        skip = k;
        break;
      }
    if (skip < 0) {
      if (n < 2) return;
      slot[1] = pc;
      skip = 1;
    }
    std::memmove(slot, slot + skip, sizeof(void*) * static_cast<size_t>(n - skip));
    s->lengths_[i] = static_cast<uint8_t>(n - skip);
    s->count_.store(i + 1, std::memory_order_relaxed);
  }

  std::vector<void*> stacks_;
  std::vector<uint8_t> lengths_;
  std::atomic<size_t> count_{0};  // lock-free: written by the signal handler
};

}  // namespace bench_support
