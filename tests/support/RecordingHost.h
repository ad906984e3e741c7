#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ConversionHost.h"

namespace velorith::testing {

// Records every pump, stop test and progress report of a conversion, in order, and can set
// the stop flag from inside a chosen pump (counted from 1).
class RecordingHost : public ConversionHost, public ProgressTarget {
  public:
    explicit RecordingHost(bool withTarget = true) : withTarget_(withTarget) {}

    void ProcessPendingEvents() override {
        ++pumps_;
        Events.push_back("P");
        if (pumps_ == StopAtPump)
            Stop = true;
    }
    bool StopRequested() const override {
        Events.push_back("S");
        return Stop;
    }
    ProgressTarget* Progress() override { return withTarget_ ? this : nullptr; }

    int Position() const override { return position_; }
    void SetPosition(int position) override {
        position_ = ClampPercent(position);
        Events.push_back("R" + std::to_string(position));
        if (OnReport)
            OnReport(position);
    }
    void RefreshPercentLabels() override { ++Refreshes; }

    // Only the progress reports, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        for (const auto& e : Events)
            if (e[0] == 'R')
                reports.push_back(e);
        return reports;
    }
    int Pumps() const { return pumps_; }

    mutable std::vector<std::string> Events;
    bool Stop = false;
    int StopAtPump = 0;
    int Refreshes = 0;
    // Called after each progress report with its position.
    std::function<void(int)> OnReport;

  private:
    bool withTarget_;
    int pumps_ = 0;
    int position_ = 0;
};

}  // namespace velorith::testing
