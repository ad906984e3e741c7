#pragma once

#include <atomic>
#include <functional>

namespace velorith {

// A bar on a 0 to 100 scale that the engine moves; positions outside that range are clamped.
class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
    // Called after every change the engine makes, so percent labels can follow the bar.
    virtual void RefreshPercentLabels() {}
};

// A bar position brought into 0 to 100.
inline int ClampPercent(int position) {
    return position < 0 ? 0 : (position > 100 ? 100 : position);
}

// How a long operation reaches the window that started it.
class ConversionHost {
  public:
    virtual ~ConversionHost() = default;
    // Lets the window handle waiting input, painting and commands, then returns.
    virtual void ProcessPendingEvents() = 0;
    virtual bool StopRequested() const = 0;
    // The bar to move, or null when the caller shows no progress.
    virtual ProgressTarget* Progress() = 0;
    // Whether a long conversion may hand its writing to a thread of its own: not when other
    // conversions already keep every core busy.
    virtual bool MayUseSecondThread() const { return true; }
    // A host whose pump does nothing and whose StopRequested only reads a flag may give that
    // flag: the checkpoints of a long text are then one read each instead of two calls.
    virtual const std::atomic<bool>* PlainStopFlag() const { return nullptr; }
};

// A checkpoint: pump, then say whether a stop was asked for.
inline bool StopAtCheckpoint(ConversionHost& host) {
    host.ProcessPendingEvents();
    return host.StopRequested();
}

// The checkpoints of one host (or none), as cheap as the host allows: where it gives its
// plain stop flag, a checkpoint reads the flag and makes no call.
class Checkpoints {
  public:
    explicit Checkpoints(ConversionHost* host)
        : host_(host), flag_(host ? host->PlainStopFlag() : nullptr) {}

    // False without a host.
    bool StopHere() const {
        if (flag_)
            return flag_->load(std::memory_order_relaxed);
        return host_ && StopAtCheckpoint(*host_);
    }

  private:
    ConversionHost* host_;
    const std::atomic<bool>* flag_;
};

// A plain clamped bar, for callers without a window and for tests.
class ProgressBarState : public ProgressTarget {
  public:
    int Position() const override { return position_; }
    void SetPosition(int position) override { position_ = ClampPercent(position); }

  private:
    int position_ = 0;
};

// A host without a window: the pump calls an optional hook, the stop flag is a plain field.
class BasicConversionHost : public ConversionHost {
  public:
    void ProcessPendingEvents() override {
        if (OnPump)
            OnPump();
    }
    bool StopRequested() const override { return Stop; }
    ProgressTarget* Progress() override { return Target; }

    bool Stop = false;
    ProgressTarget* Target = nullptr;
    std::function<void()> OnPump;
};

}  // namespace velorith
