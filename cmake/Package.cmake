# Installation layout and the Debian package (cpack -G DEB in the build folder).
# The programs go to bin, the network module and the stand-in update tools
# (where built) to lib/meldwerk, and what the program seeds its data folder from to
# share/meldwerk (see workspace/DataDir).
include(GNUInstallDirs)

set(MELDWERK_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/resources/package)
set(MELDWERK_APP_ID org.meldwerk.Meldwerk)
set(MELDWERK_GENERATED ${CMAKE_BINARY_DIR}/package)

install(TARGETS meldwerk meldwerk-cli meldwerk-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# lib/meldwerk as the programs look for it (beside their bin folder), whatever
# library folder the platform would choose for shared libraries.
install(TARGETS meldwerk_http meldwerk_modbus LIBRARY DESTINATION lib/meldwerk)
foreach(tool Lanprog Serprog)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION lib/meldwerk)
  endif()
endforeach()

install(FILES ${MELDWERK_LANGUAGE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/meldwerk/LANGUAGE)
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/resources/MASTER)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/MASTER/ DESTINATION ${CMAKE_INSTALL_DATADIR}/meldwerk/MASTER)
endif()

# Desktop integration.
install(FILES ${MELDWERK_PACKAGE_DIR}/${MELDWERK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${MELDWERK_PACKAGE_DIR}/${MELDWERK_APP_ID}.metainfo.xml ${MELDWERK_GENERATED}/${MELDWERK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${MELDWERK_GENERATED}/${MELDWERK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MELDWERK_PACKAGE_DIR}/${MELDWERK_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${MELDWERK_PACKAGE_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${MELDWERK_APP_ID}.png)
endforeach()

# Manual pages and the package's own documents, compressed as Debian wants
# them (gzip -9n: no name, no time stamp).
find_program(MELDWERK_GZIP gzip REQUIRED)
set(MELDWERK_COMPRESSED)
foreach(doc meldwerk.1 meldwerk-cli.1 meldwerk-sim.1 changelog)
  configure_file(${MELDWERK_PACKAGE_DIR}/${doc} ${MELDWERK_GENERATED}/${doc} @ONLY)
  add_custom_command(OUTPUT ${MELDWERK_GENERATED}/${doc}.gz
    COMMAND ${MELDWERK_GZIP} -9nf -k ${MELDWERK_GENERATED}/${doc}
    DEPENDS ${MELDWERK_GENERATED}/${doc} VERBATIM)
  list(APPEND MELDWERK_COMPRESSED ${MELDWERK_GENERATED}/${doc}.gz)
endforeach()
add_custom_target(meldwerk_package_docs ALL DEPENDS ${MELDWERK_COMPRESSED})
install(FILES ${MELDWERK_GENERATED}/meldwerk.1.gz ${MELDWERK_GENERATED}/meldwerk-cli.1.gz
  ${MELDWERK_GENERATED}/meldwerk-sim.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MELDWERK_GENERATED}/changelog.gz ${MELDWERK_PACKAGE_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/meldwerk) # the package's name, not the project's

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meldwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Meldwerk developers")
set(CPACK_PACKAGE_CONTACT "Meldwerk developers <meldwerk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for the DE41830 CAN / Modbus RTU Slave converter")
# The long description; cpack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Meldwerk configures the DE41830 converter between a CAN bus and a Modbus RTU
line: the device variant and serial line, the CAN frames it receives and
sends, and how their bytes map onto Modbus registers. It builds the device's
configuration images and hands them to the device.
.
The package holds the graphical program meldwerk, the command line
program meldwerk-cli, which builds the same images without a window, and
meldwerk-sim, which runs a configuration as the converter would, as a Modbus
TCP or RTU slave on a CAN bus, to test it without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # meldwerk_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
