#pragma once
// RtMidi writes its warnings to std::cerr while it constructs, before an error
// callback can be set. Holding a MutedCerr keeps them out of the user's terminal; one
// holder at a time.
#include <iostream>
#include <mutex>
#include <streambuf>

namespace qs {

class MutedCerr {
 public:
  MutedCerr() : lock_(Mutex()), saved_(std::cerr.rdbuf(&sink_)) {}
  ~MutedCerr() { std::cerr.rdbuf(saved_); }
  MutedCerr(const MutedCerr&) = delete;
  MutedCerr& operator=(const MutedCerr&) = delete;

 private:
  struct Sink : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
  };
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock_;
  Sink sink_;
  std::streambuf* saved_;
};

}  // namespace qs
