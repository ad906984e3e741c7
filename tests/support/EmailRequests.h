#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "core/EmailScript.h"

namespace velorith::testing {

// A request as the e-mail page makes it, its optional boxes left at their placeholder.
inline EmailScriptRequest Request(std::string address, std::string linkText = "[optional]",
                                  std::string subject = "[optional]", bool noScript = false) {
    return EmailScriptRequest{std::move(address), std::move(linkText), std::move(subject),
                              noScript};
}

// An address of exactly length characters.
inline std::string AddressOfLength(std::size_t length) {
    const std::string domain = "@example.com";
    return std::string(length - domain.size(), 'a') + domain;
}

}  // namespace velorith::testing
