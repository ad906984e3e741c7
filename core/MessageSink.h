#pragma once

#include <string>

namespace velorith {

// The few messages to the user: the window shows each in a modal box titled "Velorith" with an
// error icon; tests record them.
class ErrorMessageSink {
  public:
    virtual ~ErrorMessageSink() = default;
    virtual void ShowErrorMessage(const std::string& text) = 0;
};

}  // namespace velorith
