# What a desktop application carries around its executable: the launcher
# entry, the icons in the hicolor theme and the software-centre description.
# The scheme handler entry is not here: the shell writes it at run time.

set(QUILLSTONE_APP_ID "app.quillstone.desktop")

# The entry and the description carry their translations: merged in from
# po/ at build time, for every language listed there. Each command makes its
# output folder itself: not every generator makes it for a custom command.
set(packaging_dir "${CMAKE_BINARY_DIR}/packaging")
set(translated_entry "${packaging_dir}/${QUILLSTONE_APP_ID}.desktop.in")
set(translated_metainfo "${packaging_dir}/${QUILLSTONE_APP_ID}.metainfo.xml")
file(GLOB translations CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
find_program(QUILLSTONE_MSGFMT msgfmt REQUIRED)
add_custom_command(
  OUTPUT "${translated_entry}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaging_dir}"
  COMMAND "${QUILLSTONE_MSGFMT}" --desktop "--template=${CMAKE_CURRENT_LIST_DIR}/${QUILLSTONE_APP_ID}.desktop.in"
          -d "${PROJECT_SOURCE_DIR}/po" "--output-file=${translated_entry}"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/${QUILLSTONE_APP_ID}.desktop.in" "${PROJECT_SOURCE_DIR}/po/LINGUAS"
          ${translations}
  COMMENT "Translating the launcher entry"
  VERBATIM)
# The description's release is the project's version, filled in first.
set(versioned_metainfo "${packaging_dir}/${QUILLSTONE_APP_ID}.metainfo.xml.in")
configure_file("${CMAKE_CURRENT_LIST_DIR}/${QUILLSTONE_APP_ID}.metainfo.xml" "${versioned_metainfo}" @ONLY)
add_custom_command(
  OUTPUT "${translated_metainfo}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaging_dir}"
  COMMAND "${QUILLSTONE_MSGFMT}" --xml "--template=${versioned_metainfo}"
          -d "${PROJECT_SOURCE_DIR}/po" "--output-file=${translated_metainfo}"
  DEPENDS "${versioned_metainfo}" "${PROJECT_SOURCE_DIR}/po/LINGUAS"
          ${translations}
  COMMENT "Translating the software-centre description"
  VERBATIM)
add_custom_target(quillstone-launcher-files ALL DEPENDS "${translated_entry}" "${translated_metainfo}")

# The launcher's Exec names the installed executable, so the entry is written
# when the install prefix is known: `cmake --install --prefix` and CPack both
# choose it after configuration.
install(CODE "
  set(QUILLSTONE_ENTRY_TEMPLATE \"${translated_entry}\")
  set(QUILLSTONE_ENTRY_OUTPUT \"${packaging_dir}/${QUILLSTONE_APP_ID}.desktop\")
  set(QUILLSTONE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/WriteDesktopEntry.cmake\")
")
install(FILES "${packaging_dir}/${QUILLSTONE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

install(FILES "${translated_metainfo}"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# hicolor size folder, then the drawn file that has those pixels.
foreach(icon "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png")
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES "${PROJECT_SOURCE_DIR}/icons/${file}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
          RENAME "${QUILLSTONE_APP_ID}.png")
endforeach()

# The AppArmor profile that lets the web content sandbox start where AppArmor
# restricts user namespaces; the Debian package's scripts load it where needed.
install(CODE "
  set(QUILLSTONE_PROFILE_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/apparmor/quillstone-desktop.in\")
  set(QUILLSTONE_PROFILE_OUTPUT \"${packaging_dir}/apparmor/quillstone-desktop\")
  set(QUILLSTONE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/WriteAppArmorProfile.cmake\")
")
install(FILES "${packaging_dir}/apparmor/quillstone-desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/quillstone-desktop/apparmor")
