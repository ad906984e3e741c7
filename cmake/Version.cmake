# The version comes from project() alone; programs include "core/Version.h" by linking
# velorith_version.
set(VELORITH_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/core/Version.h.in ${VELORITH_GENERATED_DIR}/core/Version.h @ONLY)
add_library(velorith_version INTERFACE)
target_include_directories(velorith_version INTERFACE ${VELORITH_GENERATED_DIR})
