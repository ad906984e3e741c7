# The Windows build (scripts/build-windows) run under Wine, when both are there: its test suite
# and command-line tool as Windows programs, and its outputs against this build's.
