// The result of every internal operation: success, out of memory, a host result
// code, or a message. Model code only returns it; the export layer
// (common/export_layer.h) shows its message and turns it into the host's code.
#pragma once
#include <cstdint>

namespace ox {

enum StatusKind : int32_t { kKindMessage = 0, kKindOutOfMemory = 1, kKindHostCode = 2 };

// Host result codes.
enum HostResult : int32_t {
  kHostSuccess = 0,
  kHostEndArchive = 10,
  kHostNoMemory = 11,
  kHostBadData = 12,
  kHostBadArchive = 13,
  kHostUnknownFormat = 14,
  kHostEOpen = 15,
  kHostECreate = 16,
  kHostEClose = 17,
  kHostERead = 18,
  kHostEWrite = 19,
  kHostAborted = 21,
  kHostNotSupported = 24,
  kHostMessageFailure = 1,
};

class [[nodiscard]] Status {
 public:
  bool ok() const { return ok_ != 0; }
  bool failed() const { return ok_ == 0; }
  int32_t code() const { return code_; }
  int32_t kind() const { return kind_; }
  const char* message() const { return message_; }  // a constant literal, never owned
  bool shown() const { return show_ != 0; }

  // The only ways to make one, so that a success never carries an error.
  friend constexpr Status Success();
  friend constexpr Status OutOfMemory();
  friend constexpr Status NoSpace();
  friend constexpr Status HostCode(int32_t c);
  friend constexpr Status ShownMessage(const char* m);
  friend constexpr Status SilentMessage(const char* m);
  friend constexpr Status PathTooLongForOpen();

 private:
  constexpr Status(int32_t code, uint8_t ok, int32_t kind, const char* message, uint8_t show)
      : code_(code), ok_(ok), kind_(kind), message_(message), show_(show) {}

  int32_t code_;
  uint8_t ok_;
  int32_t kind_;
  const char* message_;
  uint8_t show_;
};

constexpr Status Success() { return Status{0, 1, kKindMessage, nullptr, 0}; }
constexpr Status OutOfMemory() { return Status{0, 0, kKindOutOfMemory, nullptr, 0}; }
constexpr Status NoSpace() { return Status{0, 0, kKindMessage, "Not enough space in image", 1}; }
constexpr Status HostCode(int32_t c) { return Status{c, 0, kKindHostCode, nullptr, 0}; }
constexpr Status ShownMessage(const char* m) { return Status{0, 0, kKindMessage, m, 1}; }
constexpr Status SilentMessage(const char* m) { return Status{0, 0, kKindMessage, m, 0}; }
// The one mixed form: a shown text that reaches the host as code 15.
constexpr Status PathTooLongForOpen() { return Status{kHostEOpen, 0, kKindHostCode, "Error 291", 1}; }

Status KeepFirstFailure(const Status& current, const Status& next);

}  // namespace ox

// Returns the Status of an expression from the enclosing function when it failed.
#define OX_TRY(expr)                      \
  do {                                    \
    ::ox::Status ox_try_status_ = (expr); \
    if (ox_try_status_.failed()) return ox_try_status_; \
  } while (0)
