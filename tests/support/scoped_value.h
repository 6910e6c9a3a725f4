// Keeps a copy of a process-wide value (a plugin's module-wide settings, say) and puts
// it back when it goes out of scope. Restore() puts it back early, for a test that goes
// on with the original.
#pragma once

namespace oxtest {

template <class T>
class ScopedValue {
 public:
  explicit ScopedValue(T& value) : value_(value), saved_(value) {}
  ~ScopedValue() { Restore(); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  void Restore() { value_ = saved_; }

 private:
  T& value_;
  T saved_;
};

}  // namespace oxtest
