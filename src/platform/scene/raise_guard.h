#pragma once
// A depth limit on raises nested inside raises. A channel whose responses raise it again (or a
// button whose click clicks itself) would recurse until the stack overflows; past the limit the
// raise is dropped with one message on stderr, and the game goes on. Everything runs on the
// main thread, so the depth is a plain counter.
#include <string_view>

namespace gobble {

class RaiseGuard {
  public:
    static constexpr int kMaxDepth = 64;

    // `kind` and `name` name the raise for the message ("channel", "Score").
    RaiseGuard(const char* kind, std::string_view name) : entered_(depth_ < kMaxDepth) {
        if (entered_) {
            ++depth_;
        } else {
            Refuse(kind, name);
        }
    }
    ~RaiseGuard() {
        if (entered_ && --depth_ == 0) reported_ = false;
    }
    RaiseGuard(const RaiseGuard&) = delete;
    RaiseGuard& operator=(const RaiseGuard&) = delete;

    // False when the raise is too deep and must be dropped.
    explicit operator bool() const { return entered_; }
    static int depth() { return depth_; }

  private:
    static void Refuse(const char* kind, std::string_view name);
    bool entered_;
    static inline int depth_ = 0;
    static inline bool reported_ = false;  // one message per outermost raise
};

}  // namespace gobble
