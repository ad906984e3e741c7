# CPack: a .deb of the installed layout and a .tar.gz of the portable layout (the generator
# picks its install component in PackagingProject.cmake).
set(CPACK_PACKAGE_NAME velorith)
set(CPACK_PACKAGE_VENDOR "Tamberlin")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turns HTML into script source code")
set(CPACK_PACKAGE_DESCRIPTION
  "Velorith turns HTML files, folder trees of them and pasted text blocks into the source code \
of a programming language (C, C++, Go, JavaScript, Lua, PHP, Perl, Python, Ruby, Rust, \
shell, Tcl), one print statement per line, \
following small editable script templates. It also builds an HTML fragment that hides an \
e-mail address from address harvesters. The package holds the desktop program and the \
command-line tool velorith-cli.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.tamberlin.example/velorith/")
set(CPACK_PACKAGE_CONTACT "Tamberlin <velorith@tamberlin.example>")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tamberlin <velorith@tamberlin.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every picture of the window is SVG, read by Qt's SVG image and icon plugins, which the
# program loads at run time: the library scan cannot see them, so their package is named here.
# So is the package of Qt's own translations (buttons, file dialogs, key names), which the
# window loads for its interface language.
if(TARGET velorith)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingProject.cmake)

include(CPack)
