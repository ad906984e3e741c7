# The installed layout (bin/, share/velorith/, the desktop files) for `cmake --install` and the
# .deb, and the portable layout (everything in one folder) as the component "portable", which
# only the archive asks for.
include(GNUInstallDirs)

set(VELORITH_APP_ID example.tamberlin.Velorith)
set(VELORITH_DESKTOP_SOURCE_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
set(VELORITH_DESKTOP_BUILD_DIR ${CMAKE_BINARY_DIR}/desktop)

set(VELORITH_PROGRAMS velorith-cli)
if(TARGET velorith)
  list(PREPEND VELORITH_PROGRAMS velorith)
endif()

install(TARGETS ${VELORITH_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velorith)

install(FILES ${VELORITH_DESKTOP_SOURCE_DIR}/${VELORITH_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/velorith.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELORITH_APP_ID}.svg)

# The release date is the one line to change with the version in project().
set(VELORITH_RELEASE_DATE 2025-06-01)
configure_file(${VELORITH_DESKTOP_SOURCE_DIR}/${VELORITH_APP_ID}.metainfo.xml.in
  ${VELORITH_DESKTOP_BUILD_DIR}/${VELORITH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${VELORITH_DESKTOP_BUILD_DIR}/${VELORITH_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(page ${VELORITH_PROGRAMS})
  configure_file(${VELORITH_DESKTOP_SOURCE_DIR}/${page}.1.in
    ${VELORITH_DESKTOP_BUILD_DIR}/${page}.1 @ONLY)
  install(FILES ${VELORITH_DESKTOP_BUILD_DIR}/${page}.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Shell completion for velorith-cli, where each shell looks under the prefix (zsh: Debian's
# folder for packages, which its default $fpath holds).
set(VELORITH_COMPLETIONS_DIR ${CMAKE_SOURCE_DIR}/resources/completions)
install(FILES ${VELORITH_COMPLETIONS_DIR}/velorith-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velorith-cli)
install(FILES ${VELORITH_COMPLETIONS_DIR}/_velorith-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${VELORITH_COMPLETIONS_DIR}/velorith-cli.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The user manual, one HTML page with the screenshots it shows in a folder beside it; the
# program looks for it in ../share/doc/velorith/manual/ from its own folder.
set(VELORITH_MANUAL_DIR ${CMAKE_INSTALL_DATADIR}/doc/velorith/manual)
install(FILES ${CMAKE_SOURCE_DIR}/docs/manual.html DESTINATION ${VELORITH_MANUAL_DIR}
  RENAME index.html)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots DESTINATION ${VELORITH_MANUAL_DIR})

# Bitmap icons for menus and docks that do not draw SVG, rendered from the one SVG.
find_program(VELORITH_RSVG_CONVERT rsvg-convert)
if(VELORITH_RSVG_CONVERT)
  set(VELORITH_ICON_PNGS)
  foreach(size 48 64 128 256)
    set(png ${VELORITH_DESKTOP_BUILD_DIR}/icons/${size}/${VELORITH_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELORITH_DESKTOP_BUILD_DIR}/icons/${size}
      COMMAND ${VELORITH_RSVG_CONVERT} -w ${size} -h ${size}
              -o ${png} ${CMAKE_SOURCE_DIR}/resources/velorith.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/resources/velorith.svg
      COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND VELORITH_ICON_PNGS ${png})
    install(FILES ${png}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(velorith_icons ALL DEPENDS ${VELORITH_ICON_PNGS})
else()
  message(WARNING "rsvg-convert (Debian: librsvg2-bin) not found: only the SVG icon is installed")
endif()

# The portable layout: the executables with the shipped data beside them.
install(TARGETS ${VELORITH_PROGRAMS} RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/manual.html DESTINATION manual RENAME index.html
  COMPONENT portable EXCLUDE_FROM_ALL)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots DESTINATION manual
  COMPONENT portable EXCLUDE_FROM_ALL)
