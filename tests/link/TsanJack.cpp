// libjack's ring buffers are lock-free and not built for ThreadSanitizer, which cannot
// see how they order their reads and writes: their accesses are not reported.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjack.so\nrace:jack_ringbuffer_\n";
}
