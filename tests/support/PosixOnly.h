#pragma once

#include <gtest/gtest.h>

// Marks a case that needs links, FIFOs, file modes or the Linux folder layout, made with POSIX
// calls: the Windows build reports it as skipped, with the reason, instead of leaving it out.
#ifdef _WIN32
#define VELORITH_POSIX_ONLY(why) GTEST_SKIP() << "POSIX only: " << (why)
#else
#define VELORITH_POSIX_ONLY(why) static_cast<void>(0)
#endif
